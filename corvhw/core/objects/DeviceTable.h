// CCorvaneDeviceTable: the base of the device tables (cameras, monitors, keyboards), which
// transfer two more parts of their configuration besides their records: "other" and
// "lockout", each down and up. What each part carries is the concrete table's. Main
// thread only.
#pragma once

#include "corvhw/core/objects/CorvaneTable.h"

namespace corvane::corvhw {

class CCorvaneDeviceTable : public CCorvaneTable {
public:
    using CCorvaneTable::CCorvaneTable;

    // Build and submit the part's operation, as CreateDownloadOperation does for the records.
    virtual LONG CreateDownloadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) = 0;
    virtual LONG CreateUploadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) = 0;
    virtual LONG CreateDownloadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) = 0;
    virtual LONG CreateUploadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) = 0;

protected:
    void DownloadOther(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void UploadOther(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void DownloadLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);
    void UploadLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id);

    DECLARE_DISPATCH_MAP()
};

}  // namespace corvane::corvhw
