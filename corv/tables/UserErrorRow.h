// CUserErrorRow<Table, Proxy>: a table row of a device whose twin reports the errors its
// users meet (monitors, keyboards): the row's twin proxy (Proxy, a CHardwareUserErrorProxy)
// and the live user-error members, on top of CTableRow.
//
// The row owns its twin proxy. UI thread only.
#pragma once

#include "corv/tables/TableRow.h"

#include "corv/core/model/NamedObject.h"
#include "corv/core/proxies/HardwareRowProxy.h"

namespace corvane::corv {

template <class Table, class Proxy>
class CUserErrorRow : public CTableRow<CNamedObject, Table> {
public:
    // The twin's member of the same name while it is on line (OnLiveTwin); 0 otherwise.
    SHORT GetDisplayingError() { return LiveGet(&Proxy::GetDisplayingError); }
    SHORT GetErrorDisplay() { return LiveGet(&Proxy::GetErrorDisplay); }
    SHORT GetErrorCode() { return LiveGet(&Proxy::GetErrorCode); }
    LONG GetLockingUser() { return LiveGet(&Proxy::GetLockingUser); }

protected:
    // As CTableRow's; the twin proxy is the row's from the start.
    CUserErrorRow(CConfigurationDocument* document, Table* table, LONG position)
        : CTableRow<CNamedObject, Table>(document, table, position)
    {
        this->m_pTwinProxy = &m_twinProxy;
    }

    Proxy m_twinProxy;

private:
    template <class Result>
    Result LiveGet(Result (CHardwareUserErrorProxy::*get)())
    {
        return this->OnLiveTwin(m_twinProxy, [get](Proxy& twin) { return (twin.*get)(); });
    }
};

}  // namespace corvane::corv
