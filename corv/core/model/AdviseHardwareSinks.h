// AddAdviseListToBatch, AdviseHardwareSinks: how a configuration document gives its
// recorded sinks to its objects' twins in the hardware server, or withdraws them, one
// vector call per sink (CAdviseBatch, shared/automation/AdviseBatch.h).
//
// UI thread only.
#pragma once

#include "platform/ole/Dispatch.h"

namespace corvane {
class CAdviseBatch;
class CHardwareDispatch;
}  // namespace corvane

namespace corvane::corv {

class CAdviseList;

// Adds every (sink, id) recorded on list with the twin cookie.
void AddAdviseListToBatch(CAdviseBatch& batch, CAdviseList& list, LONG cookie);
// Gives (advise) or withdraws every sink recorded on lists[i] to or from the twin
// cookies[i], i below count, one call per sink, through a handle on the hardware server's
// dispatcher. FALSE when any call failed; exceptions but CThreadExitCode give FALSE.
BOOL AdviseHardwareSinks(CAdviseList* const* lists, UINT count, const CHardwareDispatch& handle, const LONG* cookies,
                         BOOL advise);

}  // namespace corvane::corv
