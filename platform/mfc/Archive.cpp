/*
 * Stores and loads numbers, strings and linked objects through one buffer in front of a CFile.
 * Storing fills the buffer and WriteBuffer empties it; loading drains it and FillBuffer refills
 * it. Objects and classes share one numbering in order of first appearance, and a repeated one is
 * stored as its number, so loading must read in exactly the order of storing. Failures are thrown
 * as exceptions. The archive doesn't delete the file, and bytes still in the buffer reach it only
 * through Flush or Close.
 */
#include "platform/mfc/Archive.h"

#include <algorithm>
#include <bit>
#include <string>

static_assert(std::endian::native == std::endian::little, "archive numbers are written in memory order");

namespace {

constexpr SIZE_T kMinimumBuffer = 16;
// Strings whose length is not known to be present are read in pieces of this size, so a
// hostile length costs at most this much memory beyond the bytes actually there.
constexpr UINT kStringChunk = 64 * 1024;

// String length prefixes.
constexpr BYTE kLongLength = 0xFF;
constexpr WORD kWideMarker = 0xFFFE;
constexpr WORD kDwordLength = 0xFFFF;
constexpr WORD kWordCountEscape = 0xFFFF;

// The first byte tells the length of the sequence and the others carry six bits each: U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 little-endian bytes to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf8FromUtf16(const std::string& bytes)
{
    std::string out;
    const SIZE_T count = bytes.size() / 2;
    auto unit = [&](SIZE_T i) {
        // The BYTE casts stop a char above 127 from being sign-extended and spoiling the other
        // half of the unit.
        return static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) | (static_cast<BYTE>(bytes[2 * i + 1]) << 8));
    };
    for (SIZE_T i = 0; i < count; ++i) {
        const char16_t first = unit(i);
        if (first >= 0xD800 && first <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // Each half of the pair brings ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The second unit is then skipped.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (first >= 0xD800 && first <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, first);
        }
    }
    return out;
}

// The length prefix of a stored string: the length, or nothing for the wide marker.
std::optional<DWORD> ReadStringLength(CArchive& ar)
{
    BYTE byteLength;
    ar >> byteLength;
    if (byteLength < kLongLength)
        return byteLength;
    WORD wordLength;
    ar >> wordLength;
    if (wordLength == kWideMarker)
        return std::nullopt;
    if (wordLength < kDwordLength)
        return wordLength;
    DWORD dwordLength;
    ar >> dwordLength;
    return dwordLength;
}

}  // namespace

// A zero or negative size gives the minimum buffer. It must not be empty, or Write would loop
// without moving a byte.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void*)
    : m_pFile(file), m_nMode(mode), m_buffer(std::max<SIZE_T>(kMinimumBuffer, bufferSize > 0 ? bufferSize : 0))
{
    if (file)
        m_strFileName = file->GetFilePath();
}

CArchive::~CArchive()
{
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            // An exception must not leave a destructor, so a failed last write goes unreported
            // here. Callers that need to know must call Close themselves.
            e->Delete();
        }
    }
    Abort();
}

// Hands out the schema once and then resets it to -1, so a Serialize that needs it twice has to
// keep it.
UINT CArchive::GetObjectSchema()
{
    const UINT schema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return schema;
}

// Returns fewer bytes than asked for at the end of the file and doesn't throw; ReadExact is the
// variant that does.
UINT CArchive::Read(void* buffer, UINT count)
{
    CheckLoading();
    BYTE* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_nBufCur == m_nBufMax && !FillBuffer())
            break;
        const SIZE_T piece = std::min<SIZE_T>(count - done, m_nBufMax - m_nBufCur);
        std::memcpy(out + done, m_buffer.data() + m_nBufCur, piece);
        m_nBufCur += piece;
        done += static_cast<UINT>(piece);
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count)
{
    CheckStoring();
    const BYTE* in = static_cast<const BYTE*>(buffer);
    while (count > 0) {
        // A full buffer is written only when more bytes arrive, so data may wait here after Write
        // returns.
        if (m_nBufCur == m_buffer.size())
            WriteBuffer();
        const SIZE_T piece = std::min<SIZE_T>(count, m_buffer.size() - m_nBufCur);
        std::memcpy(m_buffer.data() + m_nBufCur, in, piece);
        m_nBufCur += piece;
        in += piece;
        count -= static_cast<UINT>(piece);
    }
}

void CArchive::Flush()
{
    CheckOpen();
    if (IsStoring()) {
        WriteBuffer();
        return;
    }
    // The buffer has read ahead of the caller. With 100 bytes buffered and 30 used, the file goes
    // back by 70, so its position matches what was consumed.
    const SIZE_T unread = m_nBufMax - m_nBufCur;
    m_nBufCur = m_nBufMax = 0;
    if (unread > 0)
        m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
}

void CArchive::Close()
{
    CheckOpen();
    // Must come before the pointer is cleared, since flushing needs the file. Afterwards CheckOpen
    // refuses further use.
    Flush();
    m_pFile = nullptr;
}

// Drops buffered bytes without writing them and lets go of the file.
void CArchive::Abort()
{
    m_pFile = nullptr;
    m_nBufCur = m_nBufMax = 0;
}

void CArchive::WriteCount(DWORD_PTR count)
{
    // 65535 itself takes the long form because that word is the escape: 65534 is stored as FE FF,
    // 65535 as FF FF FF FF 00 00.
    if (count < kWordCountEscape) {
        *this << static_cast<WORD>(count);
        return;
    }
    *this << kWordCountEscape << static_cast<DWORD>(count);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wordCount;
    *this >> wordCount;
    if (wordCount != kWordCountEscape)
        return wordCount;
    DWORD dwordCount;
    *this >> dwordCount;
    return dwordCount;
}

// Refuses a count that the rest of the file can't hold before the caller allocates for it: 1000
// elements of 4 bytes with 100 bytes left fail, as 1000 > 25. Dividing avoids the overflow that a
// multiplication could have. If the file has no known length the check passes, so the reads must
// still watch for the end.
void CArchive::CheckRemaining(ULONGLONG count, ULONGLONG elementSize)
{
    if (elementSize == 0 || count <= (m_nBufMax - m_nBufCur) / elementSize)
        return;  // already in the buffer: no need to ask the file
    const std::optional<ULONGLONG> remaining = RemainingBytes();
    if (remaining && count > *remaining / elementSize)
        Throw(CArchiveException::endOfFile);
}

void CArchive::WriteObject(const CObject* object)
{
    CheckStoring();
    if (!object) {
        *this << wNullTag;
        return;
    }
    // Objects are recognized by address, so a stored object must stay alive while the archive is
    // in use; another one created at the same address would be written as a reference to it.
    const auto known = m_storeMap.find(object);
    if (known != m_storeMap.end()) {
        if (known->second < wBigObjectTag)
            *this << static_cast<WORD>(known->second);
        else
            *this << wBigObjectTag << known->second;
        return;
    }
    WriteClass(object->GetRuntimeClass());
    // The number is assigned before Serialize so that an object which refers back to this one,
    // directly or in a circle, writes the number instead of recursing forever. ReadObject reserves
    // its slot at the same point.
    m_storeMap[object] = NextMapIndex();
    const_cast<CObject*>(object)->Serialize(*this);
}

// Writes the class in full the first time and as its number with the class bit set after that.
// Schema 0xFFFF marks a class that can't be stored.
void CArchive::WriteClass(const CRuntimeClass* runtimeClass)
{
    CheckStoring();
    if (runtimeClass->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    const auto known = m_storeMap.find(runtimeClass);
    if (known != m_storeMap.end()) {
        if (known->second < wBigObjectTag)
            *this << static_cast<WORD>(wClassTag | known->second);
        else
            *this << wBigObjectTag << (dwBigClassTag | known->second);
        return;
    }
    *this << wNewClassTag;
    runtimeClass->Store(*this);
    m_storeMap[runtimeClass] = NextMapIndex();
}

// Reads one tag. For a class it returns the class; for an object reference it returns null and
// leaves the number in `objectTag`, or throws if the caller passed no place for it.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* objectTag)
{
    CheckLoading();
    if (requested && requested->m_wSchema == 0xFFFF)
        AfxThrowNotSupportedException();
    WORD tag;
    *this >> tag;
    DWORD fullTag;
    if (tag == wBigObjectTag)
        *this >> fullTag;
    else
        fullTag = (static_cast<DWORD>(tag & wClassTag) << 16) | (tag & ~wClassTag);

    if (!(fullTag & dwBigClassTag)) {
        if (!objectTag)
            Throw(CArchiveException::badIndex);
        *objectTag = fullTag;
        return nullptr;
    }

    CRuntimeClass* runtimeClass;
    UINT storedSchema;
    if (tag == wNewClassTag) {
        runtimeClass = CRuntimeClass::Load(*this, &storedSchema);
        if (!runtimeClass || runtimeClass->m_wSchema == 0xFFFF)
            Throw(CArchiveException::badClass);
        RememberSchema(runtimeClass, storedSchema);
        // The array and the counter advance together, here and in ReadObject, so positions equal
        // the numbers given out while storing.
        m_loadArray.push_back({runtimeClass, true});
        NextMapIndex();
    } else {
        runtimeClass = LoadedClass(fullTag & ~dwBigClassTag);
        storedSchema = SchemaFor(runtimeClass);
    }

    if (requested && !runtimeClass->IsDerivedFrom(requested))
        Throw(CArchiveException::badClass);
    // A caller that passes no `schema` can fetch it through GetObjectSchema.
    if (schema)
        *schema = storedSchema;
    else
        m_nObjectSchema = storedSchema;
    if (objectTag)
        *objectTag = fullTag;
    return runtimeClass;
}

// Returns a new object, or the earlier pointer when the tag refers to one already loaded. Several
// references may thus share one object, which must be deleted only once.
CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    UINT schema;
    DWORD tag;
    const CRuntimeClass* runtimeClass = ReadClass(requested, &schema, &tag);
    if (!runtimeClass) {
        if (tag >= m_loadArray.size() || m_loadArray[tag].isClass)
            Throw(CArchiveException::badIndex);
        CObject* known = static_cast<CObject*>(const_cast<void*>(m_loadArray[tag].pointer));
        if (known && requested && !known->IsKindOf(requested))
            Throw(CArchiveException::badClass);
        return known;
    }

    CObject* object = runtimeClass->CreateObject();
    if (!object)
        Throw(CArchiveException::badClass);
    const SIZE_T slot = m_loadArray.size();
    // Registered before Serialize so that references back to this object resolve while it is still
    // loading.
    m_loadArray.push_back({object, false});
    try {
        NextMapIndex();
        // Serialize may load further objects, which set the schema too; saving it gives the outer
        // object its own value back.
        const UINT savedSchema = m_nObjectSchema;
        m_nObjectSchema = schema;
        object->Serialize(*this);
        m_nObjectSchema = savedSchema;
    } catch (...) {
        // The object is about to be deleted, so its slot must no longer lead to it. The slot
        // itself stays, which keeps later numbers right.
        m_loadArray[slot].pointer = nullptr;
        delete object;
        throw;
    }
    return object;
}

void CArchive::CheckOpen() const
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException, m_strFileName);
}

void CArchive::CheckLoading() const
{
    CheckOpen();
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
}

void CArchive::CheckStoring() const
{
    CheckOpen();
    if (IsLoading())
        Throw(CArchiveException::readOnly);
}

void CArchive::ReadExact(void* buffer, UINT count)
{
    if (Read(buffer, count) != count)
        Throw(CArchiveException::endOfFile);
}

bool CArchive::FillBuffer()
{
    // Refilling starts at the front and overwrites the old content, so it may happen only when all
    // of it has been consumed.
    m_nBufCur = 0;
    m_nBufMax = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
    return m_nBufMax > 0;
}

void CArchive::WriteBuffer()
{
    if (m_nBufCur == 0)
        return;
    const SIZE_T count = m_nBufCur;
    // Reset before the write: if that throws, the flush in the destructor finds an empty buffer
    // and doesn't write the bytes a second time.
    m_nBufCur = 0;
    m_pFile->Write(m_buffer.data(), static_cast<UINT>(count));
}

std::optional<ULONGLONG> CArchive::RemainingBytes() const
{
    try {
        const ULONGLONG length = m_pFile->GetLength();
        const ULONGLONG position = m_pFile->GetPosition();
        // The file position lies behind the bytes read ahead, so the unread ones are added: length
        // 1000, position 512 and 100 unread give 588. A position past the end counts as nothing
        // left instead of wrapping around.
        return (m_nBufMax - m_nBufCur) + (length > position ? length - position : 0);
    } catch (CException* e) {
        // A file without a length (a pipe, say): callers read in bounded pieces instead.
        e->Delete();
        return std::nullopt;
    }
}

DWORD CArchive::NextMapIndex()
{
    if (m_nMapCount >= nMaxMapCount)
        Throw(CArchiveException::badIndex);
    return m_nMapCount++;
}

void CArchive::Throw(int cause) const
{
    AfxThrowArchiveException(cause, m_strFileName);
}

// Rejects number 0, numbers not yet given out and those that belong to objects, since the number
// comes straight from the file.
CRuntimeClass* CArchive::LoadedClass(DWORD index) const
{
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass)
        Throw(CArchiveException::badIndex);
    return static_cast<CRuntimeClass*>(const_cast<void*>(m_loadArray[index].pointer));
}

// Accepts a stored schema that differs from the program's only for versionable classes. Equal
// schemas are not recorded, so SchemaFor takes a missing entry to mean the class's own.
void CArchive::RememberSchema(const CRuntimeClass* runtimeClass, UINT storedSchema)
{
    if ((runtimeClass->m_wSchema & ~VERSIONABLE_SCHEMA) == storedSchema)
        return;
    if (!(runtimeClass->m_wSchema & VERSIONABLE_SCHEMA))
        Throw(CArchiveException::badSchema);
    m_schemaMap[runtimeClass] = storedSchema;
}

UINT CArchive::SchemaFor(const CRuntimeClass* runtimeClass) const
{
    const auto stored = m_schemaMap.find(runtimeClass);
    return stored != m_schemaMap.end() ? stored->second : runtimeClass->m_wSchema & ~VERSIONABLE_SCHEMA;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    const WORD length = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << length;
    // The name goes out without its terminating zero; Load adds one after reading.
    ar.Write(m_lpszClassName, length);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schema)
{
    // Longer names are not ours: refuse them before reading them.
    constexpr WORD kMaxClassName = 64;
    WORD storedSchema;
    WORD length;
    ar >> storedSchema >> length;
    *schema = storedSchema;
    char name[kMaxClassName];
    // 63 characters are the most that fit, as the last byte is needed for the terminating zero.
    if (length >= kMaxClassName)
        return nullptr;
    if (ar.Read(name, length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    name[length] = '\0';
    return FromName(name);
}

CArchive& operator<<(CArchive& ar, const CString& text)
{
    // Lengths that would collide with a marker move to the next form: 254 fits one byte, 255
    // becomes FF FF 00, and 65534 needs the four-byte form because its word is the wide marker.
    const DWORD length = static_cast<DWORD>(text.GetLength());
    if (length < kLongLength)
        ar << static_cast<BYTE>(length);
    else if (length < kWideMarker)
        ar << kLongLength << static_cast<WORD>(length);
    else
        ar << kLongLength << kDwordLength << length;
    ar.Write(text.GetString(), length);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& text)
{
    std::optional<DWORD> length = ReadStringLength(ar);
    const bool wide = !length;
    if (wide)
        length = ReadStringLength(ar);
    // A second wide marker in place of a length is malformed.
    if (!length)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    // A wide length counts 16-bit units. Doubling it in 64 bits keeps a length near the 32-bit
    // limit from wrapping to a small number.
    const ULONGLONG byteLength = wide ? 2ull * *length : *length;
    ar.CheckRemaining(byteLength, 1);

    std::string bytes;
    for (ULONGLONG done = 0; done < byteLength;) {
        const UINT piece = static_cast<UINT>(std::min<ULONGLONG>(kStringChunk, byteLength - done));
        // Grows only as pieces arrive, which matters when CheckRemaining couldn't learn the file's
        // length.
        bytes.resize(static_cast<SIZE_T>(done + piece));
        if (ar.Read(bytes.data() + done, piece) != piece)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        done += piece;
    }
    if (wide)
        bytes = Utf8FromUtf16(bytes);
    text = CString(bytes.data(), static_cast<int>(bytes.size()));
    return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* object)
{
    ar.WriteObject(object);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object)
{
    // No class is requested, so an object of any loadable class is accepted; callers that need a
    // certain one use ReadObject with it.
    object = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object)
{
    object = ar.ReadObject(nullptr);
    return ar;
}
