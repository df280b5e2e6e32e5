// CAudioGroups: the switcher's audio group table in the hardware server. It has no entry
// objects: its groups (a logical number, a title and a camera set each) travel only inside
// its transfers, Download and Upload between the configuration server's audio group table
// and the switcher (mirrored to both controllers while the document mirrors), and the copy
// of a settled change to the mirroring partner. Every group travels in the whole record,
// whatever its number, so that the switcher can always tell where the next one begins.
//
// The document creates it with its capacity and owns it; site (the document's) outlives
// it. Main thread only.
#pragma once

#include "corvhw/core/objects/ConfigurationObject.h"
#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/records/AudioGroupWire.h"
#include "corvhw/core/transfers/DeviceTransfers.h"
#include "corvhw/core/transfers/TableTransferLayout.h"

namespace corvane::corvhw {

class CSystemCapacityRecord;

class CAudioGroups final : public CNumberedConfigurationObject {
public:
    static constexpr BYTE kTableCode = 0xCF;
    static constexpr BYTE kBracketGroup = 0x80;

    // AudioGroupLimit groups of capacity, whose AudioGroupTitleLength, CharacterSetSize
    // and AudioGroupCameraLimit lay out the record.
    CAudioGroups(IObjectDocument* document, IDeviceSite& site, const CSystemCapacityRecord& capacity);

    LONG GetObjectType() override;
    // Answer 0 at once; progress and the final status reach sink later.
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While the document mirrors: the whole table from the controller in use to the other
    // one, unless their digests are equal.
    LONG CreateMirrorCopyOperation(LONG entry) override;

    // The bytes of one group in the switcher's layout.
    std::size_t GetRecordSize() const { return m_wire.GetRecordSize(); }

private:
    class CLayout final : public ITableTransferLayout {
    public:
        explicit CLayout(CAudioGroups& table) : m_table(table) {}

        BYTE GetTableCode() override { return kTableCode; }
        BYTE GetBracketGroup() override { return kBracketGroup; }
        const CNumberFormat& GetNumberFormat() override { return m_table.GetNumberFormat(); }
        LONG GetTransferObjectCode() override;
        CRecordArchive* CreateRecordArchive() override;
        std::size_t GetLargestRecordSize() override { return m_table.GetRecordSize(); }
        void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override;
        void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override;

    private:
        CAudioGroups& m_table;
    };

    CAudioGroupWire m_wire;
    STransferPart<CLayout> m_transfers;
};

}  // namespace corvane::corvhw
