// CHardwareBindingTable: while its document is on line, the bound configuration objects: for
// each, its advise list and its twin's cookie in the hardware server, so that the sinks
// recorded on them can be given to the twins (and taken back) in one batch.
//
// UI thread only.
#pragma once

#include "platform/win32/Types.h"

#include <vector>

namespace corvane::corv {

class CAdviseList;

class CHardwareBindingTable {
public:
    // count entries, all empty (no list, cookie 0).
    explicit CHardwareBindingTable(UINT count) : m_adviseLists(count, nullptr), m_cookies(count, 0) {}

    // Entry index (below GetCount) := (list, cookie).
    void SetAt(UINT index, CAdviseList* list, LONG cookie)
    {
        m_adviseLists.at(index) = list;
        m_cookies.at(index) = cookie;
    }

    UINT GetCount() const { return static_cast<UINT>(m_cookies.size()); }
    CAdviseList* const* GetAdviseLists() const { return m_adviseLists.data(); }
    const LONG* GetCookies() const { return m_cookies.data(); }

private:
    std::vector<CAdviseList*> m_adviseLists;
    std::vector<LONG> m_cookies;
};

}  // namespace corvane::corv
