// COwnedTarget<T>: the sole owner of a command target made with new. Its end releases the
// creation reference (InternalRelease): the target ends then unless clients still hold it.
// UI thread only.
#pragma once

#include "platform/mfc/CmdTarget.h"

#include <memory>

namespace corvane::corv {

struct CReleaseTarget {
    void operator()(CCmdTarget* target) const { target->InternalRelease(); }
};

template <class T>
using COwnedTarget = std::unique_ptr<T, CReleaseTarget>;

}  // namespace corvane::corv
