// CSinkWrapper, CAdviseRecord and CAdviseList: the configuration server's names for the
// sinks advised on its objects (shared/automation/AdvisedSinks.h). The same (sink, id)
// advised twice is recorded twice and then notified twice, and a sink whose wrapper cannot be
// registered is advised all the same.
//
// UI thread only (calls from other processes arrive there).
#pragma once

#include "shared/automation/AdvisedSinks.h"

namespace corvane::corv {

// The one wrapper of a sink in this process.
using CSinkWrapper = CAdvisedSink;

// The wrapper of sink with a reference for the caller (GetAdvisedSink); null for a null sink
// or when memory is exhausted.
inline CSinkWrapper* GetSinkWrapper(LPDISPATCH sink)
{
    return GetAdvisedSink(sink, UnregisteredSink::Keep);
}

// One advise on a configuration object.
using CAdviseRecord = CAdviseEntry;

class CAdviseList : public CAdvisedSinks {
public:
    // An empty list of owner (may be null).
    explicit CAdviseList(CCmdTarget* owner) : CAdvisedSinks(owner, kRules) {}

private:
    static constexpr CAdviseRules kRules{TRUE, UnregisteredSink::Keep};
};

}  // namespace corvane::corv
