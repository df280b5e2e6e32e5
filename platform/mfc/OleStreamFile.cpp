/*
 * Turns CFile calls into calls on one IStream whose reference the object owns, and failed status
 * codes into file errors. A stream arrives through the constructor, Attach, OpenStream or
 * CreateStream and leaves through Detach or Close, so m_lpStream is either null or a reference
 * this object still has to release. Opening reports a refusal through FillError and a FALSE
 * result, while reading, writing and positioning first pass RequireStream and then throw through
 * ThrowStatus. Both routes take the cause from the same table.
 */
#include "platform/mfc/OleStreamFile.h"

#include "platform/ole/StorageText.h"

#include <iterator>
#include <utility>

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

namespace {

struct StatusCause {
    SCODE sc;
    int cause;
};

// Several codes share one cause, so the cause alone does not tell which code came back; the exact
// one travels beside it in m_lOsError.
const StatusCause kStatusCauses[] = {
    {STG_E_FILENOTFOUND, CFileException::fileNotFound},
    {STG_E_PATHNOTFOUND, CFileException::badPath},
    {STG_E_INVALIDNAME, CFileException::badPath},
    {STG_E_ACCESSDENIED, CFileException::accessDenied},
    {STG_E_FILEALREADYEXISTS, CFileException::accessDenied},
    {STG_E_INVALIDFUNCTION, CFileException::badSeek},
    {STG_E_WRITEFAULT, CFileException::hardIO},
    {STG_E_READFAULT, CFileException::hardIO},
    {STG_E_MEDIUMFULL, CFileException::diskFull},
    {STG_E_DOCFILECORRUPT, CFileException::invalidFile},
    {STG_E_INVALIDHEADER, CFileException::invalidFile},
};

}  // namespace

COleStreamFile::COleStreamFile(IStream* stream) : m_lpStream(stream) {}

COleStreamFile::~COleStreamFile()
{
    Close();
}

int COleStreamFile::CauseFromStatus(SCODE sc)
{
    for (const auto& entry : kStatusCauses)
        if (entry.sc == sc)
            return entry.cause;
    // A code without a row ends here, for instance the STG_E_INVALIDPOINTER that RequireStream
    // raises.
    return CFileException::genericException;
}

void COleStreamFile::Attach(IStream* stream)
{
    Close();
    m_lpStream = stream;
}

// There is no Release here: the reference count stays as it is, and a later Close or destructor
// finds null and releases nothing.
IStream* COleStreamFile::Detach()
{
    m_strFileName.Empty();
    return std::exchange(m_lpStream, nullptr);
}

void COleStreamFile::FillError(SCODE sc, LPCTSTR name, CFileException* error) const
{
    if (error == nullptr)
        return;
    error->m_cause = CauseFromStatus(sc);
    error->m_lOsError = sc;
    error->m_strFileName = name;
}

BOOL COleStreamFile::OpenStream(IStorage* storage, LPCTSTR name, DWORD openFlags, CFileException* error)
{
    // Closing first means that a refused open leaves the file empty, not on its former stream.
    Close();
    IStream* stream = nullptr;
    const SCODE sc = storage->OpenStream(StorageWideFromUtf8(name).c_str(), nullptr, openFlags, 0, &stream);
    if (FAILED(sc)) {
        FillError(sc, name, error);
        return FALSE;
    }
    m_lpStream = stream;
    m_strFileName = name;
    return TRUE;
}

BOOL COleStreamFile::CreateStream(IStorage* storage, LPCTSTR name, DWORD openFlags, CFileException* error)
{
    Close();
    IStream* stream = nullptr;
    const SCODE sc = storage->CreateStream(StorageWideFromUtf8(name).c_str(), openFlags, 0, 0, &stream);
    if (FAILED(sc)) {
        FillError(sc, name, error);
        return FALSE;
    }
    m_lpStream = stream;
    m_strFileName = name;
    return TRUE;
}

void COleStreamFile::ThrowStatus(SCODE sc) const
{
    // The name is empty for a stream that came through the constructor or Attach, since only
    // OpenStream and CreateStream set it.
    AfxThrowFileException(CauseFromStatus(sc), sc, m_strFileName);
}

void COleStreamFile::RequireStream() const
{
    if (m_lpStream == nullptr)
        ThrowStatus(STG_E_INVALIDPOINTER);
}

UINT COleStreamFile::Read(void* buffer, UINT count)
{
    RequireStream();
    ULONG read = 0;
    const SCODE sc = m_lpStream->Read(buffer, count, &read);
    if (FAILED(sc))
        ThrowStatus(sc);
    // A short read with a success status is no error: when the stream delivers 10 of 64 bytes, the
    // caller gets 10.
    return read;
}

void COleStreamFile::Write(const void* buffer, UINT count)
{
    RequireStream();
    ULONG written = 0;
    const SCODE sc = m_lpStream->Write(buffer, count, &written);
    if (FAILED(sc))
        ThrowStatus(sc);
    // Write returns nothing, so a short count has to throw or the loss would go unnoticed: 60 of
    // 64 bytes written gives the cause diskFull.
    if (written < count)
        ThrowStatus(STG_E_MEDIUMFULL);
}

ULONGLONG COleStreamFile::Seek(LONGLONG offset, UINT from)
{
    RequireStream();
    LARGE_INTEGER move{};
    move.QuadPart = offset;
    ULARGE_INTEGER position{};
    const SCODE sc = m_lpStream->Seek(move, from, &position);
    if (FAILED(sc))
        ThrowStatus(sc);
    return position.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const
{
    RequireStream();
    STATSTG stat{};
    // STATFLAG_NONAME keeps the stream from allocating a name that would have to be freed here.
    const SCODE sc = m_lpStream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(sc))
        ThrowStatus(sc);
    return stat.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG length)
{
    RequireStream();
    ULARGE_INTEGER size{};
    size.QuadPart = length;
    const SCODE sc = m_lpStream->SetSize(size);
    if (FAILED(sc))
        ThrowStatus(sc);
}

ULONGLONG COleStreamFile::GetPosition() const
{
    RequireStream();
    ULARGE_INTEGER position{};
    // A move of zero from the current position reports the position without changing it.
    const SCODE sc = m_lpStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position);
    if (FAILED(sc))
        ThrowStatus(sc);
    return position.QuadPart;
}

void COleStreamFile::Close()
{
    // The member is null before Release runs, so a repeated Close cannot release the same
    // reference twice.
    if (m_lpStream != nullptr)
        std::exchange(m_lpStream, nullptr)->Release();
    m_strFileName.Empty();
}
