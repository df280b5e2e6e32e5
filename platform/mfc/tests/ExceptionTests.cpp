/*
 * Checks how exceptions are thrown, identified, translated to status codes and turned into text.
 * The throw helpers raise pointers, so handlers catch by pointer and finish with Delete once the
 * last field has been read. Exceptions built directly as locals are used for the message checks
 * and need no Delete. The last test compares the errno and Win32 mappings with one another.
 */
#include "platform/mfc/Exceptions.h"

#include "platform/win32/Errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

namespace {

// Pairs a throwing call with the exact class it must raise and the status code that
// COleException::Process must derive from it.
struct ThrowCase {
    const char* name;
    std::function<void()> thrower;
    const CRuntimeClass* runtimeClass;
    SCODE processed;
};

TEST(AfxThrow, ThrowsHeapExceptionsCaughtAsCExceptionPointers)
{
    // Only some classes have a status of their own: memory and not supported map to fixed codes,
    // and the OLE exception returns the code it was thrown with. The other rows, the dispatch
    // exception included, fall back to E_UNEXPECTED.
    const ThrowCase cases[] = {
        {"memory", [] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException), E_OUTOFMEMORY},
        {"not supported", [] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException), E_NOTIMPL},
        {"user", [] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException), E_UNEXPECTED},
        {"file", [] { AfxThrowFileException(CFileException::fileNotFound, 2, "a.cvn"); }, RUNTIME_CLASS(CFileException),
         E_UNEXPECTED},
        {"archive", [] { AfxThrowArchiveException(CArchiveException::badClass); }, RUNTIME_CLASS(CArchiveException),
         E_UNEXPECTED},
        {"ole", [] { AfxThrowOleException(static_cast<SCODE>(0x80020005)); }, RUNTIME_CLASS(COleException),
         static_cast<SCODE>(0x80020005)},
        {"dispatch", [] { AfxThrowOleDispatchException(4100, "Exception occurred during file I/O"); },
         RUNTIME_CLASS(COleDispatchException), E_UNEXPECTED},
    };
    for (const ThrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.thrower();
            ADD_FAILURE() << "nothing thrown";
        } catch (CException* e) {
            // Comparing the descriptor pointers demands the exact class, while IsKindOf on the
            // next line checks the chain up to CException.
            EXPECT_EQ(e->GetRuntimeClass(), c.runtimeClass);
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
            EXPECT_EQ(COleException::Process(e), c.processed);
            e->Delete();
        }
    }
}

TEST(AfxThrow, MemoryExceptionNeedsNoMemoryAndSurvivesDelete)
{
    CException* first = nullptr;
    // The second round runs after Delete was called on the first exception, and the same address
    // must come back in working order. Delete therefore must not destroy this object.
    for (int i = 0; i < 2; ++i) {
        try {
            AfxThrowMemoryException();
        } catch (CException* e) {
            if (!first)
                first = e;
            EXPECT_EQ(e, first);
            e->Delete();
        }
    }
}

TEST(AfxThrow, DispatchExceptionCarriesCodeAndDescription)
{
    static constexpr AfxStringResource strings[] = {{4097, "OLE operation failed - memory allocation error"}};
    AfxRegisterStringTable(strings);
    try {
        // The first argument is the error code and the unsigned second one is a string id, which
        // is looked up in the table registered above. The table must be registered before the
        // throw for the description to be found.
        AfxThrowOleDispatchException(4097, 4097u);
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_wCode, 4097);
        EXPECT_STREQ(e->m_strDescription, "OLE operation failed - memory allocation error");
        EXPECT_EQ(e->m_dwHelpContext, 0u);
        EXPECT_EQ(e->m_scError, 0);
        e->Delete();
    }
}

TEST(CExceptionMessages, AreCutToTheBuffer)
{
    CFileException error(CFileException::fileNotFound, 2, "site.cvn");
    char text[64];
    // Starting from 99 proves that the call itself wrote the zero.
    UINT help = 99;
    EXPECT_TRUE(error.GetErrorMessage(text, sizeof text, &help));
    EXPECT_STREQ(text, "site.cvn was not found.");
    EXPECT_EQ(help, 0u);
    // Five bytes hold four characters and the terminator, so "site.cvn was not found." is cut to
    // "site". Truncation still counts as success.
    char small[5];
    EXPECT_TRUE(error.GetErrorMessage(small, sizeof small));
    EXPECT_STREQ(small, "site");

    CUserException user(FALSE);
    // An exception without a message returns FALSE but must also clear the buffer, which still
    // holds the earlier text.
    EXPECT_FALSE(user.GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "");
}

TEST(CFileExceptionCauses, MapErrnoAndWin32Codes)
{
    struct Case {
        int error;
        int cause;
        LONG osError;
    };
    const Case cases[] = {
        {ENOENT, CFileException::fileNotFound, static_cast<LONG>(ERROR_FILE_NOT_FOUND)},
        {EACCES, CFileException::accessDenied, static_cast<LONG>(ERROR_ACCESS_DENIED)},
        {ENOTDIR, CFileException::badPath, static_cast<LONG>(ERROR_PATH_NOT_FOUND)},
        {ENOSPC, CFileException::diskFull, 112},
        {EBUSY, CFileException::sharingViolation, static_cast<LONG>(ERROR_SHARING_VIOLATION)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(CFileException::ErrnoToException(c.error), c.cause);
        EXPECT_EQ(CFileException::ErrnoToOsError(c.error), c.osError);
        // Feeding the derived OS code back in must give the same cause as the direct errno
        // mapping. For EACCES, both routes end at accessDenied.
        EXPECT_EQ(CFileException::OsErrorToException(c.osError), c.cause);
    }
}

}  // namespace
