// CTableEntry: the base of every entry object of a hardware table (alarms, cameras, time
// events, and through CCorvaneUserError monitors and keyboards). It adds the entry's number,
// 1-based and fixed for the entry's life, answered as the read-only Number; the entry's
// parent is its table. Main thread only.
#pragma once

#include "corvhw/core/objects/CorvaneObject.h"

namespace corvane::corvhw {

class CTableEntry : public CCorvaneObject {
public:
    // table (the entry's parent) is not owned and outlives the entry.
    CTableEntry(IObjectDocument* document, CCmdTarget* table, LONG number);

    LONG GetNumber() { return m_nNumber; }

protected:
    DECLARE_DISPATCH_MAP()

private:
    LONG m_nNumber;
};

}  // namespace corvane::corvhw
