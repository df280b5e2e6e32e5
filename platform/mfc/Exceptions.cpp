/*
 * Translates errno values and Win32 error codes into the causes that file exceptions carry, words
 * the messages of the exception classes, and throws those exceptions by pointer. Constant tables
 * drive the translation and the wording, each searched from the top, with a fallback for values
 * that have no row. The AfxThrow functions create their objects with new, except for the memory
 * exception, which is one static object, so handlers dispose of what they catch through Delete.
 * GetErrorMessage copies out whatever ErrorText returns, and COleException::Process goes the other
 * way, reducing a caught exception to an SCODE.
 */
#include "platform/mfc/Exceptions.h"

#include "platform/win32/Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

// The base named here is what IsKindOf follows. COleDispatchException sits directly under
// CException, so COleException::Process does not take it for a COleException and answers
// E_UNEXPECTED.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

// Win32 error codes of file failures that no other part of the layer needs.
constexpr LONG kErrorTooManyOpenFiles = 4;
constexpr LONG kErrorLockViolation = 33;
constexpr LONG kErrorDiskFull = 112;

// One row gives both codes, so that ThrowErrno reports a Win32 code and a cause that belong
// together.
struct ErrnoMapping {
    int error;
    LONG osError;
    int cause;
};

// Several errno values share a row's result. Keep each pair in step with kOsErrorMappings: passing
// a row's osError to OsErrorToException yields the same cause, as EFBIG gives 112 and diskFull by
// either route. EINVAL and ENOMEM agree because their Win32 codes have no row there and fall back
// to genericException.
constexpr ErrnoMapping kErrnoMappings[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
    {ENOTDIR, ERROR_PATH_NOT_FOUND, CFileException::badPath},
    {ENAMETOOLONG, ERROR_BAD_PATHNAME, CFileException::badPath},
    {ELOOP, ERROR_BAD_PATHNAME, CFileException::badPath},
    {EMFILE, kErrorTooManyOpenFiles, CFileException::tooManyOpenFiles},
    {ENFILE, kErrorTooManyOpenFiles, CFileException::tooManyOpenFiles},
    {EACCES, ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {EPERM, ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {EROFS, ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {EISDIR, ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {EEXIST, ERROR_FILE_EXISTS, CFileException::accessDenied},
    {EBADF, ERROR_INVALID_HANDLE, CFileException::invalidFile},
    {EBUSY, ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
    {ETXTBSY, ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
    {EWOULDBLOCK, ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
    {EDEADLK, kErrorLockViolation, CFileException::lockViolation},
    {ENOSPC, kErrorDiskFull, CFileException::diskFull},
    {EDQUOT, kErrorDiskFull, CFileException::diskFull},
    {EFBIG, kErrorDiskFull, CFileException::diskFull},
    {EIO, ERROR_GEN_FAILURE, CFileException::hardIO},
    {ESPIPE, ERROR_NEGATIVE_SEEK, CFileException::badSeek},
    {EINVAL, ERROR_INVALID_PARAMETER, CFileException::genericException},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY, CFileException::genericException},
};

struct OsErrorMapping {
    LONG osError;
    int cause;
};

// Also covers codes that no errno row produces, such as ERROR_HANDLE_EOF and ERROR_ALREADY_EXISTS.
// ERROR_SUCCESS becomes none, a cause without a message text.
constexpr OsErrorMapping kOsErrorMappings[] = {
    {static_cast<LONG>(ERROR_SUCCESS), CFileException::none},
    {static_cast<LONG>(ERROR_FILE_NOT_FOUND), CFileException::fileNotFound},
    {static_cast<LONG>(ERROR_PATH_NOT_FOUND), CFileException::badPath},
    {static_cast<LONG>(ERROR_BAD_PATHNAME), CFileException::badPath},
    {static_cast<LONG>(ERROR_INVALID_NAME), CFileException::badPath},
    {kErrorTooManyOpenFiles, CFileException::tooManyOpenFiles},
    {static_cast<LONG>(ERROR_ACCESS_DENIED), CFileException::accessDenied},
    {static_cast<LONG>(ERROR_FILE_EXISTS), CFileException::accessDenied},
    {static_cast<LONG>(ERROR_ALREADY_EXISTS), CFileException::accessDenied},
    {static_cast<LONG>(ERROR_INVALID_HANDLE), CFileException::invalidFile},
    {static_cast<LONG>(ERROR_SHARING_VIOLATION), CFileException::sharingViolation},
    {kErrorLockViolation, CFileException::lockViolation},
    {kErrorDiskFull, CFileException::diskFull},
    {static_cast<LONG>(ERROR_HANDLE_EOF), CFileException::endOfFile},
    {static_cast<LONG>(ERROR_NEGATIVE_SEEK), CFileException::badSeek},
    {static_cast<LONG>(ERROR_GEN_FAILURE), CFileException::hardIO},
    {static_cast<LONG>(ERROR_READ_FAULT), CFileException::hardIO},
    {static_cast<LONG>(ERROR_WRITE_FAULT), CFileException::hardIO},
};

// The result points into the constant table, so it stays valid and is not to be freed. Null means
// an unlisted errno, for which each caller picks its own fallback.
const ErrnoMapping* FindErrno(int error)
{
    for (const ErrnoMapping& mapping : kErrnoMappings) {
        if (mapping.error == error)
            return &mapping;
    }
    return nullptr;
}

struct CauseText {
    int cause;
    LPCTSTR text;
};

// Each text is used as a format string with exactly one %s for the file name, so a new row needs
// the same single placeholder and a literal percent sign must be doubled.
constexpr CauseText kFileCauseTexts[] = {
    {CFileException::genericException, "An unspecified error occurred while accessing %s."},
    {CFileException::fileNotFound, "%s was not found."},
    {CFileException::badPath, "%s contains an invalid path."},
    {CFileException::tooManyOpenFiles, "%s could not be opened because there are too many open files."},
    {CFileException::accessDenied, "Access to %s was denied."},
    {CFileException::invalidFile, "An invalid file handle was associated with %s."},
    {CFileException::removeCurrentDir, "%s could not be removed because it is the current directory."},
    {CFileException::directoryFull, "%s could not be created because the directory is full."},
    {CFileException::badSeek, "Seek failed on %s."},
    {CFileException::hardIO, "A hardware I/O error was reported while accessing %s."},
    {CFileException::sharingViolation, "A sharing violation occurred while accessing %s."},
    {CFileException::lockViolation, "A locking violation occurred while accessing %s."},
    {CFileException::diskFull, "Disk full while accessing %s."},
    {CFileException::endOfFile, "An attempt was made to access %s past its end."},
};

constexpr CauseText kArchiveCauseTexts[] = {
    {CArchiveException::genericException, "An unexpected error occurred while reading or writing %s."},
    {CArchiveException::readOnly, "Tried to write to the archive %s, which is open for reading."},
    {CArchiveException::endOfFile, "Unexpected end of file while reading %s."},
    {CArchiveException::writeOnly, "Tried to read from the archive %s, which is open for writing."},
    {CArchiveException::badIndex, "An invalid object index was found while reading %s."},
    {CArchiveException::badClass, "An unexpected object class was found while reading %s."},
    {CArchiveException::badSchema, "An unsupported version of an object was found while reading %s."},
};

// Taking the array by reference lets the file and archive tables of different lengths share this
// search. A cause without a row gives an empty string, which GetErrorMessage reports as FALSE.
template <size_t N>
CString CauseMessage(const CauseText (&texts)[N], int cause, const CString& fileName)
{
    for (const CauseText& entry : texts) {
        if (entry.cause != cause)
            continue;
        CString message;
        // An empty name is replaced so the sentence still reads: fileNotFound becomes "an unnamed
        // file was not found."
        message.Format(entry.text, fileName.IsEmpty() ? CString("an unnamed file") : fileName);
        return message;
    }
    return CString();
}

}  // namespace

// The object may be gone on return, so the caller must not touch it again.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

// The result tells whether there is a text, not whether it fitted into the buffer.
BOOL CException::GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    const CString text = ErrorText();
    // Must come before the length is computed: with maxError 0 the unsigned maxError - 1 would
    // wrap to a huge value.
    if (!error || maxError == 0)
        return !text.IsEmpty();
    // Leaves room for the terminator: with maxError 8, "Out of memory." is cut to the 7 bytes "Out
    // of " and the zero goes to error[7].
    const size_t length = std::min<size_t>(static_cast<size_t>(text.GetLength()), maxError - 1);
    std::memcpy(error, text.GetString(), length);
    error[length] = '\0';
    return !text.IsEmpty();
}

CString CException::ErrorText() const
{
    return CString();
}

CString CMemoryException::ErrorText() const
{
    return "Out of memory.";
}

CString CNotSupportedException::ErrorText() const
{
    return "An unsupported operation was attempted.";
}

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
{
}

int CFileException::OsErrorToException(LONG osError)
{
    for (const OsErrorMapping& mapping : kOsErrorMappings) {
        if (mapping.osError == osError)
            return mapping.cause;
    }
    return genericException;
}

int CFileException::ErrnoToException(int error)
{
    const ErrnoMapping* mapping = FindErrno(error);
    return mapping ? mapping->cause : genericException;
}

// An unlisted errno yields ERROR_GEN_FAILURE here but genericException from ErrnoToException.
// ThrowErrno therefore asks for both separately; deriving the cause from the Win32 code would give
// hardIO.
LONG CFileException::ErrnoToOsError(int error)
{
    const ErrnoMapping* mapping = FindErrno(error);
    return mapping ? mapping->osError : static_cast<LONG>(ERROR_GEN_FAILURE);
}

// The original code travels along with the cause, so a code that only maps to genericException can
// still be told apart by the handler.
void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName)
{
    AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int error, LPCTSTR fileName)
{
    AfxThrowFileException(ErrnoToException(error), ErrnoToOsError(error), fileName);
}

CString CFileException::ErrorText() const
{
    return CauseMessage(kFileCauseTexts, m_cause, m_strFileName);
}

CArchiveException::CArchiveException(int cause, LPCTSTR archiveName) : m_cause(cause), m_strFileName(archiveName) {}

CString CArchiveException::ErrorText() const
{
    return CauseMessage(kArchiveCauseTexts, m_cause, m_strFileName);
}

// Only reads the exception; disposing of it remains the caller's task.
SCODE COleException::Process(const CException* exception)
{
    if (!exception)
        return E_UNEXPECTED;
    // The IsKindOf test is what makes the static_cast valid.
    if (exception->IsKindOf(RUNTIME_CLASS(COleException)))
        return static_cast<const COleException*>(exception)->m_sc;
    if (exception->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        return E_OUTOFMEMORY;
    if (exception->IsKindOf(RUNTIME_CLASS(CNotSupportedException)))
        return E_NOTIMPL;
    return E_UNEXPECTED;
}

CString COleException::ErrorText() const
{
    CString text;
    // SCODE is signed while %X expects an unsigned value; E_NOTIMPL reads "Automation error
    // 0x80004001."
    text.Format("Automation error 0x%08X.", static_cast<unsigned>(m_sc));
    return text;
}

// The argument order differs from AfxThrowOleDispatchException, which takes the code first.
COleDispatchException::COleDispatchException(LPCTSTR description, UINT helpId, WORD code)
    : m_wCode(code), m_strDescription(description), m_dwHelpContext(helpId), m_scError(0)
{
}

CString COleDispatchException::ErrorText() const
{
    return m_strDescription;
}

void AfxThrowMemoryException()
{
    // Out of memory there may be no room for a new exception object.
    static CMemoryException memoryException(FALSE);
    // Every call throws this same object, which did not come from new, so a handler must use
    // Delete rather than a plain delete.
    throw &memoryException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

void AfxThrowUserException()
{
    throw new CUserException;
}

// The cause and osError are stored as passed, without a check that they match; ThrowOsError and
// ThrowErrno work out a matching pair first.
void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR archiveName)
{
    throw new CArchiveException(cause, archiveName);
}

void AfxThrowOleException(SCODE sc)
{
    throw new COleException(sc);
}

void AfxThrowOleDispatchException(WORD code, LPCTSTR description, UINT helpId)
{
    throw new COleDispatchException(description, helpId, code);
}

// The string resource is loaded before the throw, so the exception carries the text itself and not
// the id.
void AfxThrowOleDispatchException(WORD code, UINT descriptionId, UINT helpId)
{
    CString description;
    description.LoadString(descriptionId);
    throw new COleDispatchException(description, helpId, code);
}
