// CRecordArchive: the hardware server's side of a table's RawData. A download reads the
// configuration server's table object (its ObjectType, its SoftwareRevision, which is the
// version of the records' layout, and RawData, the serialized record set as a BSTR) into
// record objects; an upload writes the records back as a new RawData in the version read.
//
// The BSTR holds the bytes that the archive wrote: before version 5 one byte per
// character (in the character's low byte), from version 5 on as a byte BSTR padded with
// one zero byte to an even length. The record set is a long count (and a second long when
// the set has the extra word, carried back unchanged), then the records.
//
// Reference counted (one reference at creation); owned by a transfer operation. Main
// thread only: it calls the configuration server by automation.
#pragma once

#include "corvhw/core/records/ArchiveRecord.h"

#include "shared/CountedObject.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/Dispatch.h"

#include <memory>
#include <vector>

namespace corvane::corvhw {

class CRecordArchive : public CCountedObject {
public:
    // A fresh record of the table's kind.
    using RecordFactory = std::unique_ptr<CArchiveRecord> (*)();

    static constexpr WORD kOldestVersion = 3;
    static constexpr WORD kNewestVersion = 16;
    // The first version that packs the bytes themselves into the BSTR.
    static constexpr WORD kByteBstrVersion = 5;

    // extraWord: the set's header has the second word.
    CRecordArchive(RecordFactory createRecord, BOOL extraWord);

    // Reads object's records, expecting its ObjectType to be expectedType and, unless
    // expectedCount is 0, expectedCount records. S_OK, keeping object (with a reference)
    // for WriteBack, in place of one kept before; otherwise the failure, the kept object
    // unchanged: kUnknownTableType for another type, kIncompatibleSoftwareRevisions for a
    // version outside 3..16 (RawData is not read then), kIllegalTableData when RawData is
    // not a BSTR, kIllegalTableSize for another record count, E_FAIL for no object or data
    // that do not hold the records, E_OUTOFMEMORY when memory runs out, the code of a failed
    // automation call (E_FAIL when it carries none). CThreadExitCode goes on.
    HRESULT ReadFrom(IDispatch* object, LONG expectedType, LONG expectedCount);
    // Puts the records as the kept object's RawData. S_OK; E_FAIL without a kept object or
    // when the BSTR cannot be made; the failures of the call as for ReadFrom.
    HRESULT WriteBack();

    // The records serialized and packed in the version read; null when the BSTR cannot be
    // made. The caller owns it. Throws what the archive throws.
    BSTR ToRawData();
    // Unpacks data by the version read and loads the record set from it, expecting
    // expectedCount records unless it is 0. Throws kIllegalTableSize (a thrown HRESULT, long) for
    // another count and CArchiveException* for data that do not hold the records.
    void FromRawData(BSTR data, LONG expectedCount);

    // The record count, then the extra word when the set has one.
    virtual void SerializeHeader(CArchive& ar);
    // Replaces the records by the record count of fresh ones.
    void AllocateRecords();
    // Every record in order, in the version read.
    void SerializeRecords(CArchive& ar);

    WORD GetVersion() const { return m_wVersion; }
    LONG GetRecordCount() const { return m_nRecordCount; }
    // index below the count of records made by the last AllocateRecords.
    CArchiveRecord& GetRecord(std::size_t index) { return *m_records[index]; }

protected:
    ~CRecordArchive() override = default;
    // For a header that carries no count of its own.
    void SetRecordCount(LONG count) { m_nRecordCount = count; }

private:
    // The set as a whole: header, count check, records.
    void SerializeSet(CArchive& ar, LONG expectedCount);
    // Reads the three properties and the records; the result of ReadFrom.
    HRESULT Read(IDispatch* object, LONG expectedType, LONG expectedCount);

    RecordFactory m_createRecord;
    BOOL m_bExtraWord;
    WORD m_wVersion = 0;
    CComPtr<IDispatch> m_object;
    LONG m_nRecordCount = 0;
    LONG m_nExtraWord = 0;
    std::vector<std::unique_ptr<CArchiveRecord>> m_records;
};

}  // namespace corvane::corvhw
