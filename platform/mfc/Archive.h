// CArchive: the class library's binary serialization, byte for byte. Numbers are
// little-endian; BOOL, int and LONG take 4 bytes; strings carry a 1, 3 or 7-byte length
// prefix; objects and classes are written once and referred to by index afterwards.
//
// Loading never trusts the data: a truncated archive throws CArchiveException*
// (endOfFile), an unknown or unexpected class badClass, a stored schema the class does not
// read badSchema, an index that names nothing (or names a class where an object belongs)
// badIndex. No length read from the archive is allocated before the bytes are known to be
// there (or, when the file's length is unknown, before they have been read).
#pragma once

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

class CDocument;

// One thread at a time. The archive does not own its file. Reading a storing archive throws
// CArchiveException* (writeOnly), writing a loading one readOnly, using a closed one
// genericException; failures of the file come through as its CFileException*.
class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // Tags of object records.
    static constexpr WORD wNullTag = 0x0000;
    static constexpr WORD wNewClassTag = 0xFFFF;
    static constexpr WORD wClassTag = 0x8000;
    static constexpr DWORD dwBigClassTag = 0x80000000;
    static constexpr WORD wBigObjectTag = 0x7FFF;
    static constexpr DWORD nMaxMapCount = 0x3FFFFFFE;

    // bufferSize is the number of bytes moved to or from the file at a time (at least 16
    // are used). The archive always uses a buffer of its own; an outside buffer is accepted
    // for the class library's signature and not used.
    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Closes the archive (writing what is buffered) unless bNoFlushOnDelete was given or it
    // is closed already; errors of that close are swallowed.
    virtual ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // The schema read for the object being loaded; (UINT)-1 on every later call until the
    // next object or SetObjectSchema.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

    // Loading: the bytes read, fewer than count only at the end of the data.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Storing: writes the buffer to the file. Loading: gives unread buffered bytes back to
    // the file (seeks back), so that the next reader of the file starts where this one ended.
    void Flush();
    // Flushes and detaches from the file; the archive cannot be used afterwards.
    void Close();
    // Detaches from the file without writing anything; never throws.
    void Abort();

    // Element counts of the collections: a WORD, or 0xFFFF and a DWORD.
    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    // Loading: throws endOfFile when the archive holds fewer than count elements of
    // elementSize bytes (decided only when the file's length is known or the bytes are
    // buffered; otherwise nothing happens).
    void CheckRemaining(ULONGLONG count, ULONGLONG elementSize);

    // Object records. Writing a null pointer writes the null tag; an object written before
    // is written as its index. The object's class must be serial (DECLARE_SERIAL); others
    // throw CNotSupportedException*, as WriteClass does.
    void WriteObject(const CObject* object);
    // The object read, created by its class and loaded with its Serialize (the caller owns
    // objects met for the first time), or null for the null tag. requested (when given) is
    // the class the object must be derived from (badClass otherwise). An object whose
    // Serialize throws is deleted before the exception passes on.
    CObject* ReadObject(const CRuntimeClass* requested);
    void WriteClass(const CRuntimeClass* runtimeClass);
    // The class record or class index read. The stored schema goes to *schema, or, when
    // schema is null, becomes the archive's object schema; *objectTag (when given) receives
    // the tag, and an object index tag then gives null instead of throwing badIndex.
    CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                             DWORD* objectTag = nullptr);

    // Sizes follow the types: LONG, BOOL, int, DWORD and UINT take 4 bytes, LONGLONG and
    // ULONGLONG 8. Beware that long and size_t are 8-byte types here (LONGLONG, ULONGLONG).
    CArchive& operator<<(BYTE value) { return WriteValue(value); }
    CArchive& operator<<(char value) { return WriteValue(value); }
    CArchive& operator<<(signed char value) { return WriteValue(value); }
    CArchive& operator<<(WORD value) { return WriteValue(value); }
    CArchive& operator<<(SHORT value) { return WriteValue(value); }
    CArchive& operator<<(DWORD value) { return WriteValue(value); }
    CArchive& operator<<(LONG value) { return WriteValue(value); }  // also BOOL and int
    CArchive& operator<<(LONGLONG value) { return WriteValue(value); }
    CArchive& operator<<(ULONGLONG value) { return WriteValue(value); }
    CArchive& operator<<(float value) { return WriteValue(value); }
    CArchive& operator<<(double value) { return WriteValue(value); }

    CArchive& operator>>(BYTE& value) { return ReadValue(value); }
    CArchive& operator>>(char& value) { return ReadValue(value); }
    CArchive& operator>>(signed char& value) { return ReadValue(value); }
    CArchive& operator>>(WORD& value) { return ReadValue(value); }
    CArchive& operator>>(SHORT& value) { return ReadValue(value); }
    CArchive& operator>>(DWORD& value) { return ReadValue(value); }
    CArchive& operator>>(LONG& value) { return ReadValue(value); }
    CArchive& operator>>(LONGLONG& value) { return ReadValue(value); }
    CArchive& operator>>(ULONGLONG& value) { return ReadValue(value); }
    CArchive& operator>>(float& value) { return ReadValue(value); }
    CArchive& operator>>(double& value) { return ReadValue(value); }

    CDocument* m_pDocument = nullptr;  // for the serializing code; the archive never uses it
    BOOL m_bForceFlat = TRUE;          // likewise
    CString m_strFileName;             // the file's path, named in the archive's exceptions

private:
    struct LoadEntry {
        const void* pointer;
        bool isClass;
    };

    template <class T>
    CArchive& WriteValue(T value);
    template <class T>
    CArchive& ReadValue(T& value);

    void CheckOpen() const;
    void CheckLoading() const;
    void CheckStoring() const;
    void ReadExact(void* buffer, UINT count);
    bool FillBuffer();
    void WriteBuffer();
    std::optional<ULONGLONG> RemainingBytes() const;
    DWORD NextMapIndex();
    [[noreturn]] void Throw(int cause) const;
    CRuntimeClass* LoadedClass(DWORD index) const;
    void RememberSchema(const CRuntimeClass* runtimeClass, UINT storedSchema);
    UINT SchemaFor(const CRuntimeClass* runtimeClass) const;

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    SIZE_T m_nBufCur = 0;  // next byte to read, or next free byte when storing
    SIZE_T m_nBufMax = 0;  // end of the valid bytes when loading
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    DWORD m_nMapCount = 1;  // index 0 is the null object
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray{LoadEntry{nullptr, false}};
    std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
};

CArchive& operator<<(CArchive& ar, const CString& text);
// Reads the narrow form, and the wide form (marked by 0xFF 0xFFFE), converted to UTF-8.
CArchive& operator>>(CArchive& ar, CString& text);
CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);
CArchive& operator>>(CArchive& ar, const CObject*& object);

template <class T>
CArchive& CArchive::WriteValue(T value)
{
    BYTE bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the layer runs on little-endian machines only
    Write(bytes, sizeof(T));
    return *this;
}

template <class T>
CArchive& CArchive::ReadValue(T& value)
{
    BYTE bytes[sizeof(T)];
    ReadExact(bytes, sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return *this;
}
