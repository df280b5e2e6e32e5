// CKeyboardTransferLayout: one of the three forms in which keyboard records travel to and
// from the switcher: the locked users alone (0x61), the record without them (0x68), and
// the whole record (0x69: the locked users, then the 0x68 form). Sizes come from the
// capacity; the title, the video-loss byte and the audio byte travel only to controllers
// whose specification version knows them. Main thread only.
#pragma once

#include "corvhw/core/transfers/TableTransferLayout.h"

namespace corvane::corvhw {

class CKeyboardRecord;
class CKeyboards;

class CKeyboardTransferLayout final : public ITableTransferLayout {
public:
    static constexpr BYTE kLockoutCode = 0x61;
    static constexpr BYTE kOtherCode = 0x68;
    static constexpr BYTE kWholeCode = 0x69;
    // The first specification versions with the title, the video-loss byte and the audio
    // byte in the 0x68 form.
    static constexpr LONG kFirstVersionWithTitle = 404;
    static constexpr LONG kFirstVersionWithVideoLoss = 563;
    static constexpr LONG kFirstVersionWithAudio = 564;

    // code: one of the three above. table outlives the layout.
    CKeyboardTransferLayout(CKeyboards& table, BYTE code);

    BYTE GetTableCode() override { return m_code; }
    BYTE GetBracketGroup() override;
    const CNumberFormat& GetNumberFormat() override;
    LONG GetTransferObjectCode() override;
    CRecordArchive* CreateRecordArchive() override;
    // The form's record at its largest, whatever the version.
    std::size_t GetLargestRecordSize() override;
    void EncodeRecord(CArchiveRecord& record, LONG entry, CRecordWriter& out) override;
    void DecodeRecord(CArchiveRecord& record, LONG entry, CRecordReader& in) override;

private:
    bool HasLockout() const { return m_code != kOtherCode; }
    bool HasOther() const { return m_code != kLockoutCode; }
    std::size_t GetTitleWireLength() const;
    // The form's fields in order, for either direction.
    template <class Fields, class Record>
    void Describe(Fields& wire, Record& record) const;

    CKeyboards& m_table;
    BYTE m_code;
};

}  // namespace corvane::corvhw
