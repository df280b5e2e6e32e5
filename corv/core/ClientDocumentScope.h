// CClientDocumentScope: marks what documents do while one lives (the documents collection's
// Add and Open, and the document's own Save, SaveAs and Close) as done for an automation
// client. A message box raised meanwhile would hold the client's call until somebody answers
// it, and a server the user does not watch has nobody to: a failure to open or save is kept
// in the innermost scope instead, for the client's call to throw, and the status client's
// note that there is no status server goes to the log.
//
// Scopes nest. UI thread only.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

namespace corvane::corv {

class CClientDocumentScope {
public:
    CClientDocumentScope();
    CClientDocumentScope(const CClientDocumentScope&) = delete;
    CClientDocumentScope& operator=(const CClientDocumentScope&) = delete;
    ~CClientDocumentScope();

    // A scope lives: the document at work is a client's.
    static BOOL IsActive();
    // Keeps a failure (the code of its automation error and its text) in the innermost scope,
    // the first one only. FALSE when no scope lives: the operator is to be told.
    static BOOL KeepFailure(WORD code, const CString& text);
    // Throws the kept failure as COleDispatchException*; nothing when none was kept.
    void ThrowKeptFailure() const;

private:
    CClientDocumentScope* m_pOuter;
    WORD m_wFailureCode = 0;
    CString m_strFailure;
};

}  // namespace corvane::corv
