// CClientDocumentScope: marks the documents made while one lives as made for an automation
// client (the documents collection's Add and Open). A message box raised while such a
// document is made would hold the client's call until somebody answers it, and a server the
// user does not watch has nobody to: the status client's note that there is no status server
// goes to the log instead.
//
// Scopes nest. UI thread only.
#pragma once

#include "platform/win32/Types.h"

namespace corvane::corv {

class CClientDocumentScope {
public:
    CClientDocumentScope();
    CClientDocumentScope(const CClientDocumentScope&) = delete;
    CClientDocumentScope& operator=(const CClientDocumentScope&) = delete;
    ~CClientDocumentScope();

    // A scope lives: the document being made is a client's.
    static BOOL IsActive();
};

}  // namespace corvane::corv
