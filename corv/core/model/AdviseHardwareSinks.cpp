/*
 * Gathers the sinks recorded on several lists into one batch, each with its list's cookie, and
 * then advises or unadvises them on the hardware server. The lists are all walked before the first
 * call goes out.
 */
#include "corv/core/model/AdviseHardwareSinks.h"

#include "corv/core/model/AdviseList.h"

#include "shared/ObjectDispids.h"
#include "shared/SwallowedException.h"
#include "shared/automation/AdviseBatch.h"
#include "shared/automation/HardwareDispatch.h"

namespace corvane::corv {

void AddAdviseListToBatch(CAdviseBatch& batch, CAdviseList& list, LONG cookie)
{
    list.Walk([&](CAdviseRecord& record) { batch.Add(record.GetSink(), record.GetId(), cookie); });
}

BOOL AdviseHardwareSinks(CAdviseList* const* lists, UINT count, const CHardwareDispatch& handle, const LONG* cookies,
                         BOOL advise)
{
    // Stays FALSE when a swallowed exception cuts the work short.
    BOOL done = FALSE;
    CallSwallowingExceptions(LogCategory::Automation, "advising sinks on the hardware server", [&] {
        CAdviseBatch batch;
        for (UINT i = 0; i < count; ++i) {
            // lists and cookies run in parallel, and a null list skips its cookie: with lists {A,
            // null, B} and cookies {7, 0, 9}, A's sinks go with 7 and B's with 9.
            if (lists[i] != nullptr)
                AddAdviseListToBatch(batch, *lists[i], cookies[i]);
        }
        CHardwareDispatch batchHandle(handle);
        done = InvokeForEachSink(batchHandle, advise ? ObjectDispid::Advise : ObjectDispid::Unadvise, batch);
    });
    return done;
}

}  // namespace corvane::corv
