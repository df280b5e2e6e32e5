// The bases of the proxies of the hardware server's tables.
//
// CHardwareTableProxy: a table's transfer pair. The table object passed to a transfer is the
// configuration table itself (its own IDispatch): the hardware server reads the records from
// it for a download and writes them into it for an upload, and reports progress and the
// result later on the sink under the transfer's DISPID. A failed transfer raises nothing
// here; it reaches the sink as an error status.
//
// CHardwareCollectionProxy: a table whose rows have twins: their count, each row's cookie,
// and the enumeration of their cookies with which the document binds the row proxies.
//
// CHardwareDeviceTableProxy: adds the further transfers of the device tables (cameras,
// monitors, keyboards).
//
// UI thread only.
#pragma once

#include "corv/core/proxies/HardwareTwinProxy.h"

namespace corvane::corv {

class CHardwareTableProxy : public CHardwareCommonProxy {
public:
    void Download(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void Upload(LPDISPATCH table, LPDISPATCH sink, LONG id);

protected:
    // A transfer of dispid between the hardware server and table.
    void Transfer(DISPID dispid, LPDISPATCH table, LPDISPATCH sink, LONG id);
};

class CHardwareCollectionProxy : public CHardwareTableProxy {
public:
    // The number of rows the twin table has.
    LONG GetCount();
    // The cookie of row number.
    LONG Item(LONG number);
    // An IEnumVARIANT of the rows' cookies (VT_I4) in row order, with a reference for the
    // caller.
    LPUNKNOWN _NewEnum() override;
};

class CHardwareDeviceTableProxy : public CHardwareCollectionProxy {
public:
    void DownloadOther(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadOther(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void DownloadLockout(LPDISPATCH table, LPDISPATCH sink, LONG id);
    void UploadLockout(LPDISPATCH table, LPDISPATCH sink, LONG id);
};

}  // namespace corvane::corv
