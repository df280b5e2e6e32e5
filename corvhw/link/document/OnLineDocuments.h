// The module-wide list of hardware documents that hold a link, which going on line searches
// so that two documents never drive the same switcher port. A back-off semaphore of one
// unit guards it; on the main thread a contended wait keeps dispatching.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/win32/Types.h"

#include <string>
#include <vector>

namespace corvane::corvhw {

// What the list compares of a document, and what going on line takes from a document it
// found there. Any thread.
class IOnLineDocument {
public:
    // A reference that keeps the document alive.
    virtual void ExternalAddRef() = 0;
    virtual void ExternalRelease() = 0;
    // Host without leading backslashes; empty for this computer.
    virtual std::string GetRemoteHost() = 0;
    // The primary controller's ComPort; the back-up controller's, 0 without one.
    virtual short GetPrimaryComPort() = 0;
    virtual short GetBackUpComPort() = 0;
    // The manual-reset event signalled once the document's real-time state is initialised;
    // owned by the document.
    virtual HANDLE GetRealTimeInitializedEvent() = 0;
    // The document's automation interface; no reference is added.
    virtual IDispatch* GetDispatch() = 0;

protected:
    ~IOnLineDocument() = default;
};

// Same remote host (without regard to case), same primary and same back-up ComPort.
BOOL OnLineListMatch(IOnLineDocument& a, IOnLineDocument& b);

class COnLineDocuments {
public:
    // The process's list.
    static COnLineDocuments& Instance();

    // Each returns FALSE (and changes nothing) when the message loop quit while it waited
    // for the list. Add appends document, which must stay alive until it is removed.
    BOOL Add(IOnLineDocument& document);
    BOOL Remove(IOnLineDocument& document);
    // The first listed document that matches document (OnLineListMatch), other than
    // document itself, with a reference for the caller; null when none (or the loop quit).
    IOnLineDocument* FindMatch(IOnLineDocument& document);
    // A local document (empty GetRemoteHost) whose port conflicts with a local listed one:
    // a listed primary or back-up ComPort above 0 equal to document's primary or back-up
    // ComPort. FALSE for a remote document.
    BOOL HasPortConflict(IOnLineDocument& document);

private:
    class CHold;

    std::vector<IOnLineDocument*> m_documents;
};

}  // namespace corvane::corvhw
