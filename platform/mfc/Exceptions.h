// The class library's exception family. Exceptions are thrown as pointers to heap objects
// (the AfxThrow... calls do `throw new ...`); whoever catches one, as `CException*` or a
// derived pointer, ends it with Delete():
//
//     try { ... } catch (CException* e) { ...; e->Delete(); }
//
// Exceptions constructed on the stack (a CFileException handed to CFile::Open, say) are
// never Deleted.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)

public:
    // autoDelete FALSE makes Delete do nothing (for exceptions that are not on the heap).
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}

    // Frees a heap exception; the pointer is dangling afterwards.
    void Delete();

    // Copies a description of the error, NUL-terminated and cut to maxError - 1 characters,
    // into error. TRUE when there is a description; FALSE leaves an empty string.
    // *helpContext (when given) receives 0.
    virtual BOOL GetErrorMessage(LPTSTR error, UINT maxError, UINT* helpContext = nullptr) const;

protected:
    // The text GetErrorMessage copies; empty for "no description".
    virtual CString ErrorText() const;

private:
    BOOL m_bAutoDelete;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)

public:
    using CException::CException;

protected:
    CString ErrorText() const override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)

public:
    using CException::CException;

protected:
    CString ErrorText() const override;
};

// An error the user has already been told about: callers stop quietly.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)

public:
    using CException::CException;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)

public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    // osError is the Win32 error code behind the cause, -1 when there is none.
    explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);

    // The cause that matches a Win32 error code / a POSIX errno value.
    static int OsErrorToException(LONG osError);
    static int ErrnoToException(int error);
    // The Win32 error code that matches a POSIX errno value.
    static LONG ErrnoToOsError(int error);

    [[noreturn]] static void ThrowOsError(LONG osError, LPCTSTR fileName = nullptr);
    [[noreturn]] static void ThrowErrno(int error, LPCTSTR fileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;

protected:
    CString ErrorText() const override;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)

public:
    enum {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(int cause = none, LPCTSTR archiveName = nullptr);

    int m_cause;
    CString m_strFileName;

protected:
    CString ErrorText() const override;
};

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)

public:
    explicit COleException(SCODE sc = 0) : m_sc(sc) {}

    // The status code an exception stands for: m_sc of a COleException, E_OUTOFMEMORY for
    // CMemoryException, E_NOTIMPL for CNotSupportedException, E_UNEXPECTED for anything else
    // (a COleDispatchException included: its code travels in EXCEPINFO, not here).
    static SCODE Process(const CException* exception);

    SCODE m_sc;

protected:
    CString ErrorText() const override;
};

// An error an automation method reports to its caller through EXCEPINFO.
class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)

public:
    // m_dwHelpContext is helpId; m_scError is 0 (the code is in m_wCode).
    COleDispatchException(LPCTSTR description, UINT helpId, WORD code);

    WORD m_wCode;
    CString m_strDescription;
    DWORD m_dwHelpContext;
    CString m_strHelpFile;
    CString m_strSource;
    SCODE m_scError;

protected:
    CString ErrorText() const override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR archiveName = nullptr);
[[noreturn]] void AfxThrowOleException(SCODE sc);
// wCode is the method's own error code (m_scError stays 0); helpId is the help context.
[[noreturn]] void AfxThrowOleDispatchException(WORD code, LPCTSTR description, UINT helpId = 0);
// As above, the description being the string resource descriptionId.
[[noreturn]] void AfxThrowOleDispatchException(WORD code, UINT descriptionId, UINT helpId = 0);
