/*
 * Gives automation clients four transfer methods and forwards each to the matching virtual Create
 * operation, which the concrete table implements. The methods keep no state of their own.
 */
#include "corvhw/core/objects/DeviceTable.h"

#include "shared/TableDispids.h"

namespace corvane::corvhw {

// The LONG that the Create call answers is dropped here and in the three methods below, because
// the automation methods are declared VT_EMPTY; a client has only its sink and id to follow the
// transfer by.
void CCorvaneDeviceTable::DownloadOther(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    CreateDownloadOtherOperation(configurationTable, sink, id);
}

void CCorvaneDeviceTable::UploadOther(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    CreateUploadOtherOperation(configurationTable, sink, id);
}

void CCorvaneDeviceTable::DownloadLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    CreateDownloadLockoutOperation(configurationTable, sink, id);
}

void CCorvaneDeviceTable::UploadLockout(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
{
    CreateUploadLockoutOperation(configurationTable, sink, id);
}

// Members not listed here, such as Count and Item, are found through the map of CCorvaneTable.
BEGIN_DISPATCH_MAP(CCorvaneDeviceTable, CCorvaneTable)
    DISP_FUNCTION_ID(CCorvaneDeviceTable, "DownloadOther", TableDispid::DownloadOther, DownloadOther, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneDeviceTable, "UploadOther", TableDispid::UploadOther, UploadOther, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneDeviceTable, "DownloadLockout", TableDispid::DownloadLockout, DownloadLockout, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CCorvaneDeviceTable, "UploadLockout", TableDispid::UploadLockout, UploadLockout, VT_EMPTY,
                     VTS_DISPATCH VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
