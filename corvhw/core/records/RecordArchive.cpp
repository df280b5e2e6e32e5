/*
 * Loads a table's records from an automation object's RawData property and stores them back in the
 * same version's format. ReadFrom checks the object's type and version, unpacks the string to
 * bytes and lets an archive create and fill the records; WriteBack runs the same steps the other
 * way on the object that was read, so a read has to come first. SerializeSet serves both
 * directions. Failures inside, thrown or returned, reach the caller as an HRESULT through Guarded.
 */
#include "corvhw/core/records/RecordArchive.h"

#include "shared/ErrorCodes.h"
#include "shared/ObjectDispids.h"
#include "shared/StatusCodes.h"
#include "shared/SwallowedException.h"
#include "shared/automation/VariantHolder.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"

#include <cstring>

namespace corvane::corvhw {

namespace {

constexpr int kArchiveBufferBytes = 4096;
constexpr UINT kFileGrowthBytes = 1024;
// No record of any table is stored in fewer bytes, which bounds a set's count.
constexpr ULONGLONG kMinimumRecordBytes = 4;

using CBytes = std::vector<BYTE>;

// Before kByteBstrVersion each character of the string carries one byte in its low half; from that
// version on the string's memory is the bytes themselves. Five bytes thus take five characters in
// the old form.
CBytes Unpack(BSTR data, WORD version)
{
    if (version < CRecordArchive::kByteBstrVersion) {
        CBytes bytes(SysStringLen(data));
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<BYTE>(data[i]);
        return bytes;
    }
    const auto* begin = reinterpret_cast<const BYTE*>(data);
    return CBytes(begin, begin + SysStringByteLen(data));
}

// The inverse of Unpack, except that the newer form rounds an odd length up to whole characters: 5
// bytes come back as 6. The caller owns the string, which is null when the allocation fails.
BSTR Pack(const CBytes& bytes, WORD version)
{
    const auto length = static_cast<UINT>(bytes.size());
    if (version < CRecordArchive::kByteBstrVersion) {
        BSTR packed = SysAllocStringLen(nullptr, length);
        for (UINT i = 0; packed != nullptr && i < length; ++i)
            packed[i] = bytes[i];
        return packed;
    }
    // The pad byte is left zero.
    BSTR packed = SysAllocStringByteLen(nullptr, length + length % 2);
    if (packed != nullptr && length != 0)
        std::memcpy(packed, bytes.data(), length);
    return packed;
}

// A failure's own code, or E_FAIL when it carries no failure.
HRESULT AsFailure(HRESULT hr)
{
    // Something was thrown, so a success code such as S_OK must not be passed on as the result.
    return FAILED(hr) ? hr : E_FAIL;
}

HRESULT CodeOf(const CException* e)
{
    if (dynamic_cast<const CMemoryException*>(e) != nullptr)
        return E_OUTOFMEMORY;
    if (const auto* dispatch = dynamic_cast<const COleDispatchException*>(e))
        return AsFailure(dispatch->m_scError);
    if (const auto* ole = dynamic_cast<const COleException*>(e))
        return AsFailure(ole->m_sc);
    return E_FAIL;
}

// body's result, or the result of what it threw; CThreadExitCode goes on.
template <class Body>
HRESULT Guarded(const char* where, Body&& body)
{
    try {
        return body();
    } catch (long thrown) {  // a thrown HRESULT
        return AsFailure(static_cast<HRESULT>(thrown));
    } catch (CException* e) {
        const HRESULT hr = CodeOf(e);
        // MFC exceptions are caught by pointer and must be released with Delete, so the code is
        // taken out first.
        e->Delete();
        return hr;
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, where);
    }
    return E_FAIL;
}

}  // namespace

CRecordArchive::CRecordArchive(RecordFactory createRecord, BOOL extraWord)
    : m_createRecord(createRecord), m_bExtraWord(extraWord)
{
}

HRESULT CRecordArchive::ReadFrom(IDispatch* object, LONG expectedType, LONG expectedCount)
{
    return Guarded("record archive: reading RawData", [&] { return Read(object, expectedType, expectedCount); });
}

HRESULT CRecordArchive::Read(IDispatch* object, LONG expectedType, LONG expectedCount)
{
    if (object == nullptr)
        return E_FAIL;
    // FALSE leaves the caller's reference alone: the driver does not release the object when it
    // goes out of scope.
    COleDispatchDriver driver(object, FALSE);
    LONG type = 0;
    // GetProperty writes through an untyped pointer, so the variable's type has to match the VT
    // code: LONG for VT_I4, SHORT for VT_I2 below.
    driver.GetProperty(ObjectDispid::ObjectType, VT_I4, &type);
    if (type != expectedType)
        return kUnknownTableType;
    SHORT version = 0;
    driver.GetProperty(ObjectDispid::SoftwareRevision, VT_I2, &version);
    if (version < kOldestVersion || version > kNewestVersion)
        return kIncompatibleSoftwareRevisions;
    VARIANT raw;
    VariantInit(&raw);
    const CVariantHolder holder(&raw);
    driver.GetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &raw);
    if (raw.vt != VT_BSTR)
        return kIllegalTableData;
    // Set before parsing, because both Unpack and the records' Serialize choose their format by
    // it.
    m_wVersion = static_cast<WORD>(version);
    FromRawData(raw.bstrVal, expectedCount);
    // Kept only once the records have been parsed, since this is the object WriteBack writes to.
    m_object = object;
    return S_OK;
}

HRESULT CRecordArchive::WriteBack()
{
    if (!m_object)
        return E_FAIL;
    return Guarded("record archive: writing RawData", [&] {
        VARIANT raw;
        VariantInit(&raw);
        const CVariantHolder holder(&raw);
        raw.bstrVal = ToRawData();
        if (raw.bstrVal == nullptr)
            return E_FAIL;
        // The type is set only when there is a string, so raw never passes for a VT_BSTR that
        // failed to allocate.
        raw.vt = VT_BSTR;
        COleDispatchDriver driver(m_object, FALSE);
        driver.SetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &raw);
        return S_OK;
    });
}

BSTR CRecordArchive::ToRawData()
{
    CMemFile file(kFileGrowthBytes);
    // With bNoFlushOnDelete an archive destroyed by an exception does not write out its buffer, so
    // the normal path has to call Close itself.
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, kArchiveBufferBytes);
    SerializeSet(ar, 0);
    // Flushes the archive's buffer into the file; asked for its length earlier, the file could
    // still lack the last bytes.
    ar.Close();
    CBytes bytes(static_cast<std::size_t>(file.GetLength()));
    // Writing left the position at the end, where a read would return nothing.
    file.SeekToBegin();
    if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
        return nullptr;
    return Pack(bytes, m_wVersion);
}

void CRecordArchive::FromRawData(BSTR data, LONG expectedCount)
{
    // The memory file works directly on this buffer without copying it, so bytes must be declared
    // before file and outlive it.
    CBytes bytes = Unpack(data, m_wVersion);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBufferBytes);
    SerializeSet(ar, expectedCount);
    ar.Close();
}

void CRecordArchive::SerializeHeader(CArchive& ar)
{
    if (ar.IsLoading()) {
        ar >> m_nRecordCount;
        if (m_bExtraWord)
            ar >> m_nExtraWord;
        return;
    }
    // The count comes from m_nRecordCount, not from m_records, so the two must agree or the stored
    // set cannot be read back.
    ar << m_nRecordCount;
    if (m_bExtraWord)
        ar << m_nExtraWord;
}

void CRecordArchive::AllocateRecords()
{
    // Records of an earlier read are dropped first, so reading again replaces the set and does not
    // add to it.
    m_records.clear();
    for (LONG i = 0; i < m_nRecordCount; ++i)
        m_records.push_back(m_createRecord());
}

void CRecordArchive::SerializeRecords(CArchive& ar)
{
    // Records follow one another without separators, so each must consume exactly what it wrote
    // for this version, or all later ones are misread.
    for (const std::unique_ptr<CArchiveRecord>& record : m_records)
        record->Serialize(ar, m_wVersion);
}

void CRecordArchive::SerializeSet(CArchive& ar, LONG expectedCount)
{
    SerializeHeader(ar);
    if (ar.IsLoading()) {
        // An expected count of 0 accepts any number of records; otherwise 16 expected and 12
        // stored ends the read with kIllegalTableSize.
        if (expectedCount != 0 && m_nRecordCount != expectedCount)
            ThrowErrorCode(kIllegalTableSize);
        // Comes before AllocateRecords, so that a damaged count is held against the bytes left
        // before any record is created for it.
        ar.CheckRemaining(static_cast<DWORD>(m_nRecordCount), kMinimumRecordBytes);
        AllocateRecords();
    }
    SerializeRecords(ar);
}

}  // namespace corvane::corvhw
