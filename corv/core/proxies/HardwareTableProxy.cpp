/*
 * Turns each table transfer into one method call with table, sink and id, all through Transfer, so
 * that only the DISPID tells one transfer from another. The transfers return nothing themselves.
 * The collection members differ: they return the twin's answer to the caller directly.
 */
#include "corv/core/proxies/HardwareTableProxy.h"

#include "shared/TableDispids.h"

namespace corvane::corv {

void CHardwareTableProxy::Download(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(TableDispid::Download, table, sink, id);
}

void CHardwareTableProxy::Upload(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(TableDispid::Upload, table, sink, id);
}

void CHardwareTableProxy::Transfer(DISPID dispid, LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Call(dispid, VTS_DISPATCH VTS_DISPATCH VTS_I4, table, sink, id);
}

LONG CHardwareCollectionProxy::GetCount()
{
    // Count is read as a property, while Item and _NewEnum are method calls.
    return GetLong(TableDispid::Count);
}

LONG CHardwareCollectionProxy::Item(LONG number)
{
    // VT_DISPATCH stores the row object as its cookie, so the result fits a LONG.
    return CallFor<LONG>(TableDispid::Item, VT_DISPATCH, VTS_I4, number);
}

LPUNKNOWN CHardwareCollectionProxy::_NewEnum()
{
    return CallFor<LPUNKNOWN>(TableDispid::NewEnum, VT_UNKNOWN, VTS_NONE);
}

void CHardwareDeviceTableProxy::DownloadOther(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(TableDispid::DownloadOther, table, sink, id);
}

void CHardwareDeviceTableProxy::UploadOther(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(TableDispid::UploadOther, table, sink, id);
}

void CHardwareDeviceTableProxy::DownloadLockout(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(TableDispid::DownloadLockout, table, sink, id);
}

void CHardwareDeviceTableProxy::UploadLockout(LPDISPATCH table, LPDISPATCH sink, LONG id)
{
    Transfer(TableDispid::UploadLockout, table, sink, id);
}

}  // namespace corvane::corv
