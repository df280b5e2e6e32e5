// CDeviceTable<Row, Proxy>: what the device tables (cameras, monitors, keyboards) add to
// CTableCollection: the transfers of their other data and of their lockouts through the
// table's twin, Proxy being a CHardwareDeviceTableProxy. A device table's Download and Upload
// are the other data's.
//
// UI thread only.
#pragma once

#include "corv/core/model/TableCollection.h"

namespace corvane::corv {

template <class Row, class Proxy>
class CDeviceTable : public CTableCollection<Row, Proxy> {
public:
    using CTableCollection<Row, Proxy>::CTableCollection;

    void Download(LPDISPATCH sink, LONG id) override { DownloadOther(sink, id); }
    void Upload(LPDISPATCH sink, LONG id) override { UploadOther(sink, id); }
    // Each a TransferThroughTwin of the twin's member of the same name.
    void DownloadOther(LPDISPATCH sink, LONG id) { TransferThroughTwin(&Proxy::DownloadOther, sink, id); }
    void UploadOther(LPDISPATCH sink, LONG id) { TransferThroughTwin(&Proxy::UploadOther, sink, id); }
    void DownloadLockout(LPDISPATCH sink, LONG id) { TransferThroughTwin(&Proxy::DownloadLockout, sink, id); }
    void UploadLockout(LPDISPATCH sink, LONG id) { TransferThroughTwin(&Proxy::UploadLockout, sink, id); }

protected:
    using TwinTransfer = void (Proxy::*)(LPDISPATCH table, LPDISPATCH sink, LONG id);

    // On line: begins the view's busy period and calls the twin's member transfer with (the
    // table, sink or the document's transfer sink when sink is null, id). Off line nothing
    // happens. The twin's errors go to the caller and end the busy period.
    void TransferThroughTwin(TwinTransfer transfer, LPDISPATCH sink, LONG id)
    {
        table_collection::Transfer(*this, sink, [this, transfer, id](LPDISPATCH to) {
            (this->m_twinProxy.*transfer)(this->GetIDispatch(FALSE), to, id);
        });
    }
};

}  // namespace corvane::corv
