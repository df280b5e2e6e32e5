/*
 * Keeps planned faults in a queue and hands out the first one that fits a frame's class, using up
 * one of its hits each time.
 */
#include "tools/switchersim/FaultPlan.h"

#include <algorithm>

namespace switchersim {

void FaultPlan::Add(const FrameFault& fault)
{
    // A fault entered with count 0 would drop to -1 on its first hit and miss the removal at 0.
    if (fault.count > 0) {
        faults_.push_back(fault);
    }
}

std::optional<FrameFault> FaultPlan::TakeFor(FrameClass frameClass)
{
    const auto hit = std::find_if(faults_.begin(), faults_.end(),
                                  [&](const FrameFault& f) { return !f.onlyClass || *f.onlyClass == frameClass; });
    if (hit == faults_.end()) {
        return std::nullopt;
    }
    // Copied before the countdown, because erasing the entry invalidates the iterator.
    FrameFault taken = *hit;
    if (--hit->count == 0) {
        faults_.erase(hit);
    }
    return taken;
}

}  // namespace switchersim
