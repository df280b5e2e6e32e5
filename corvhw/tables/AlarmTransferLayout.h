// CAlarmTransferLayout: the alarm record as it travels to and from the switcher (code
// 0x9F, group 0x82). A type byte (the alarm type in bits 0-1, bit 7 for an enabled title
// of a normal alarm or an enabled action of a custom one), then by type: a custom alarm's
// two action texts in a field of L + 2 bytes (L the capacity's combined text limit: the
// activation text, a separator 0x1E, or 0x00 when no deactivation text follows, the
// deactivation text, zeros); otherwise the first alarm camera (camera number, and its
// 32-bit receiver command when the number is not 0), and for a normal alarm the other
// cameras, the title and ArmAlarm, for a switch alarm ArmSwitch.
//
// Action texts that the field cannot carry as they are (together longer than L, or holding
// a 0x00 or 0x1E byte, which the switcher reads as their ends) are refused: the download
// fails before its first step (CheckRecords) instead of sending other texts. Main thread
// only.
#pragma once

#include "corvhw/core/transfers/TableTransferLayout.h"

namespace corvane::corvhw {

class CAlarms;
class CAlarmRecord;

class CAlarmTransferLayout final : public ITableTransferLayout {
public:
    static constexpr BYTE kCode = 0x9F;
    static constexpr BYTE kGroup = 0x82;
    // Alarm types as the type byte's low bits carry them.
    static constexpr LONG kNormal = 0;
    static constexpr LONG kSwitch = 1;
    static constexpr LONG kCustom = 2;
    static constexpr LONG kCameraOnly = 3;
    static constexpr BYTE kTypeMask = 0x03;
    static constexpr BYTE kEnabledBit = 0x80;
    static constexpr BYTE kActionSeparator = 0x1E;
    static constexpr BYTE kActionEnd = 0x00;

    // table outlives the layout.
    explicit CAlarmTransferLayout(CAlarms& table) : m_table(table) {}

    BYTE GetTableCode() override { return kCode; }
    BYTE GetBracketGroup() override { return kGroup; }
    const CNumberFormat& GetNumberFormat() override;
    LONG GetTransferObjectCode() override;
    CRecordArchive* CreateRecordArchive() override;
    std::size_t GetLargestRecordSize() override;
    // Throws std::invalid_argument for action texts the field cannot carry.
    void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override;
    void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override;
    // S_OK when every record of records can be sent, else kIllegalData.
    HRESULT CheckRecords(CRecordArchive& records) const;

private:
    std::size_t GetTitleWireLength() const;
    std::size_t GetRecordSize() const;
    // The record's fields in order, for either direction: all of them, the first count
    // alarm cameras, and an arm set that the type carries or clears.
    template <class Fields, class Record>
    void Describe(Fields& wire, Record& record) const;
    template <class Fields, class Record>
    void DescribeCameras(Fields& wire, Record& record, std::size_t count) const;
    template <class Fields, class Set>
    void DescribeArmSet(Fields& wire, Set& set, bool carried) const;

    CAlarms& m_table;
};

}  // namespace corvane::corvhw
