// CCameraTransferLayout: the camera table's transfers of one code (the whole record, the
// other data, the lock sets, the remote-function lock sets or the video-loss flags) as the
// table transfer operations see them: camera numbers in the table's format, records of the
// configuration's camera record set written and read by CCameraTransferRecords. A record
// cut short, or one whose installation byte names no installation, is illegal data.
//
// A member of the camera table; the table sets the record layout of the controller in use
// and of the document's SystemVersion before each operation it creates. Main thread only.
#pragma once

#include "corvhw/core/records/CameraTransferRecords.h"
#include "corvhw/core/transfers/DeviceTransferLayout.h"

#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

// The camera records' side of CDeviceTransferLayout: a record travels with its camera
// number.
struct SCameraTransferTraits {
    using Records = CCameraTransferRecords;
    using Record = CCameraRecord;
    using RecordLayout = SCameraRecordLayout;
    static constexpr LONG kObjectCode = ObjectTypeCode::Cameras;

    static void Write(const Records& records, BYTE code, LONG entry, const Record& record,
                      std::vector<std::uint8_t>& out)
    {
        records.Write(code, entry, record, out);
    }
    static std::size_t Read(const Records& records, BYTE code, LONG entry, std::span<const std::uint8_t> data,
                            Record& record, BOOL& illegal)
    {
        return records.Read(code, entry, data, record, illegal);
    }
};

using CCameraTransferLayout = CDeviceTransferLayout<SCameraTransferTraits>;

}  // namespace corvane::corvhw
