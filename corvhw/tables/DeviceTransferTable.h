// CDeviceTransferTable: what the camera and the monitor table share. It builds one entry
// for every number the capacity allows in its item block and owns them for its life, keeps
// the capacity and the device numbers the entries read, and moves three parts of its
// records to and from the switcher: the whole record, the other part and the lockout part.
// A derived table moves more parts the same way (MakePart, Download, Upload). Each part is
// laid out for the controller in use when its operation is made; before that no version
// applies.
//
// Traits says what differs between the tables:
//   Entry         the entry class, built from (document, table, number, site, numbers);
//   Layout, Code  the transfer layout of one code, and the type of its codes;
//   kLimit        the capacity value that counts the entries;
//   EntryNumbers  the entries' number format among the device numbers;
//   RecordLayout  the record layout for a controller's specification version and the
//                 document's SystemVersion.
//
// The document creates the derived table and owns it; site outlives it. Main thread only.
#pragma once

#include "corvhw/core/objects/DeviceTable.h"
#include "corvhw/core/records/DeviceNumbers.h"
#include "corvhw/core/transfers/DeviceTransfers.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/link/console/SystemCapacityRecord.h"

#include "shared/TableDispids.h"

namespace corvane::corvhw {

template <class Traits>
class CDeviceTransferTable : public CCorvaneDeviceTable {
public:
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override
    {
        return Download(m_whole, configurationTable, sink, id);
    }
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override
    {
        return Upload(m_whole, configurationTable, sink, id);
    }
    // The whole record from the controller in use to the other one, while mirroring.
    LONG CreateMirrorCopyOperation(LONG) override
    {
        return SubmitMirrorCopy(*GetDocument(), m_whole.download, Prepared(m_whole).layout);
    }
    LONG CreateDownloadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override
    {
        return Download(m_other, configurationTable, sink, id);
    }
    LONG CreateUploadOtherOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override
    {
        return Upload(m_other, configurationTable, sink, id);
    }
    LONG CreateDownloadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override
    {
        return Download(m_lockout, configurationTable, sink, id);
    }
    LONG CreateUploadLockoutOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override
    {
        return Upload(m_lockout, configurationTable, sink, id);
    }

protected:
    using SPart = STransferPart<typename Traits::Layout>;

    // A part's transfer code and bracket group.
    struct SPartCode {
        typename Traits::Code code;
        BYTE group;
    };

    // Throws the memory exception when the entries cannot be had.
    CDeviceTransferTable(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity,
                         SPartCode whole, SPartCode other, SPartCode lockout)
        : CCorvaneDeviceTable(document, CountOf(capacity)), m_site(site), m_capacity(capacity),
          m_numbers(SDeviceLimits::Of(capacity)), m_whole(MakePart(whole, TableDispid::Download, TableDispid::Upload)),
          m_other(MakePart(other, TableDispid::DownloadOther, TableDispid::UploadOther)),
          m_lockout(MakePart(lockout, TableDispid::DownloadLockout, TableDispid::UploadLockout))
    {
        using Entry = typename Traits::Entry;
        EnableAutomation();
        CMessageBuffer& block = CreateItemBlock(sizeof(Entry));
        for (LONG number = 1; number <= GetCount(); ++number)
            SetItem(number, new (block.Allocate(sizeof(Entry))) Entry(document, this, number, site, m_numbers));
    }

    IDeviceSite& GetSite() const { return m_site; }
    const SDeviceNumbers& GetNumbers() const { return m_numbers; }

    // The part of code whose operations report under download and upload.
    SPart MakePart(SPartCode code, DISPID download, DISPID upload)
    {
        return {{code.code, code.group, Traits::EntryNumbers(m_numbers),
                 Traits::RecordLayout(m_capacity, kNoVersion, kNoVersion)},
                {*this, m_site, GetCount(), download},
                {*this, m_site, GetCount(), upload}};
    }
    // part laid out for the controller in use and the document's SystemVersion.
    SPart& Prepared(SPart& part)
    {
        part.layout.SetRecordLayout(
            Traits::RecordLayout(m_capacity, m_site.GetSpecificationVersion(), m_site.GetSystemVersion()));
        return part;
    }
    // Submit part's download (to both controllers while the document mirrors) or upload,
    // laid out anew; 0.
    LONG Download(SPart& part, LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
    {
        return SubmitDownload<CTableDownloadOperation, CMirroredDownloadOperation>(*GetDocument(), Prepared(part),
                                                                                   configurationTable, sink, id);
    }
    LONG Upload(SPart& part, LPDISPATCH configurationTable, LPDISPATCH sink, LONG id)
    {
        return SubmitUpload<CTableUploadOperation>(*GetDocument(), Prepared(part), configurationTable, sink, id);
    }

private:
    // The version a part is laid out for before its first operation.
    static constexpr WORD kNoVersion = 0;

    static DWORD CountOf(const CSystemCapacityRecord& capacity)
    {
        const LONG limit = capacity.GetValue(Traits::kLimit);
        return limit > 0 ? static_cast<DWORD>(limit) : 0;
    }

    IDeviceSite& m_site;
    CSystemCapacityRecord m_capacity;
    SDeviceNumbers m_numbers;
    SPart m_whole;
    SPart m_other;
    SPart m_lockout;
};

}  // namespace corvane::corvhw
