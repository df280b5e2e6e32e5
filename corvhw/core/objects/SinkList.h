// CSinkHolder, CSinkEntry and CSinkList: the hardware server's names for the sinks advised on
// its objects (shared/automation/AdvisedSinks.h). A sink advised again with the same id keeps
// its one entry, and a sink whose holder cannot be registered is not advised. The list also
// gives the counts by which a notification skips a pass with no entries.
//
// Main thread only.
#pragma once

#include "shared/automation/AdvisedSinks.h"

namespace corvane::corvhw {

// The one holder of a client's sink in this process.
using CSinkHolder = CAdvisedSink;

// The holder of sink with a reference for the caller (GetAdvisedSink); null for a null sink
// and when no holder can be made or registered.
inline CSinkHolder* GetSinkHolder(LPDISPATCH sink)
{
    return GetAdvisedSink(sink, UnregisteredSink::Refuse);
}

// One advise on a hardware object.
using CSinkEntry = CAdviseEntry;

class CSinkList : public CAdvisedSinks {
public:
    // An empty list of owner (may be null in tests).
    explicit CSinkList(CCmdTarget* owner) : CAdvisedSinks(owner, kRules) {}

    // The entries reached by Invoke; the entries with a direct event ring, which none has
    // until rings can be registered.
    LONG GetInvokeCount() const { return GetCount(); }
    LONG GetRingCount() const { return 0; }

private:
    static constexpr CAdviseRules kRules{FALSE, UnregisteredSink::Refuse};
};

}  // namespace corvane::corvhw
