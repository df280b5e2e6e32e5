// CCorvaneHardwareDocument: the hardware server's automation root, which clients create
// through "CorvaneHardware.Document.1" (one server process serves every client). This is
// the client document: it carries the connection settings (its own primary controller's, as
// the CSystemController it is, its back-up controller's, Host and CorvaneID) and no
// capacity, table or link; it is off line. It answers its CentralizedDispatcher (a
// CCookieDispatch, made with the document and ended with it). Being its own document, it
// counts the references of all its objects.
//
// Listed among the on-line documents (COnLineDocuments), it answers what going on line
// compares: its host, its two controller ports and its notifications-released event.
//
// It keeps the server running (CCorvHWApp::LockServer) from construction to destruction.
// Main thread only, as every automation call.
#pragma once

#include "corvhw/core/ObjectDocument.h"
#include "corvhw/core/SystemController.h"
#include "corvhw/link/document/OnLineDocuments.h"

#include "platform/mfc/String.h"

#include <memory>
#include <string>

class CCookieDispatch;

class CCorvaneHardwareDocument : public IObjectDocument, public IOnLineDocument, public CSystemController {
    DECLARE_DYNCREATE(CCorvaneHardwareDocument)

public:
    // Throws the last error (HRESULT) when its event cannot be made.
    CCorvaneHardwareDocument();
    // Gives back its reference on the dispatcher, which ends with it.
    ~CCorvaneHardwareDocument() override;

    // The host as the link uses it: without leading backslashes; empty for this PC (nothing
    // left, ".", or this PC's computer name in any letter case).
    static CString NormalizeHostName(const CString& host);
    // The document's host is this PC.
    BOOL IsLocalHost();
    // The same normalized host (in any letter case), the same controller port and the same
    // back-up controller port (0 without a back-up controller).
    BOOL MatchesConnection(CCorvaneHardwareDocument& other);
    // The host is this PC and a listed on-line document of this PC uses one of this
    // document's controller ports (a port above 0, primary or back-up, on either side).
    BOOL ControllerPortsInUse();

    // The document's dispatcher with a reference for the caller.
    LPDISPATCH GetCentralizedDispatcher();

    LONG GetObjectType() override;
    // No capacity: the client document is not sized by a switcher.
    CCorvaneObject* GetSystemCapacity() override;
    // Reset the notifications-released event, then hold the controller part and the back-up
    // controller; release them in the same order, then set the event. Throw the last error
    // (HRESULT) when the event cannot be changed.
    void HoldNotifications() override;
    void ReleaseNotifications() override;

    CCmdTarget& GetDocumentTarget() override { return *this; }
    BOOL IsDocumentEnabled() override { return IsEnabled(); }
    // The client document is off line: no link serves it.
    BOOL IsDocumentOffLine() override { return TRUE; }
    // No back-up is brought into step and no digest check runs without a link.
    BOOL IsRetainingState() override { return FALSE; }
    CCorvaneObject* GetDocumentCapacity() override { return GetSystemCapacity(); }
    // Without a user table no number is read: none of data is used and number is 0.
    std::size_t ReadUserNumber(std::span<const std::uint8_t> data, LONG& number) override;
    // The client document mirrors nothing and has no tables whose changes could hold it.
    void MirroringUpdateLock(BOOL) override {}

    // Set while no notification is held; the go-on-line waits for it. Owned by the document.
    HANDLE GetNotificationsReleasedEvent() const { return m_hNotificationsReleased; }
    CSystemController& GetBackUpControllerObject() { return *m_pBackUpController; }

    // IOnLineDocument. The references are the document's external ones; the initialized
    // event is the notifications-released event.
    void ExternalAddRef() override { CCmdTarget::ExternalAddRef(); }
    void ExternalRelease() override { CCmdTarget::ExternalRelease(); }
    std::string GetRemoteHost() override;
    short GetPrimaryComPort() override { return GetComPortValue(); }
    short GetBackUpComPort() override { return m_pBackUpController->GetComPortValue(); }
    HANDLE GetRealTimeInitializedEvent() override { return m_hNotificationsReleased; }
    IDispatch* GetDispatch() override { return GetIDispatch(FALSE); }

protected:
    BSTR GetHost();
    void SetHost(LPCTSTR host);
    BSTR GetCorvaneID();
    void SetCorvaneID(LPCTSTR id);
    BSTR GetCopyright();
    SHORT GetSystemModel();
    // With a reference; null once the document is no longer valid.
    LPDISPATCH GetBackUpController();

    DECLARE_DISPATCH_MAP()

private:
    CCookieDispatch* m_pDispatcher;  // the document's own reference
    CString m_strHost;
    CString m_strCorvaneID;
    HANDLE m_hNotificationsReleased;  // manual-reset
    std::unique_ptr<CSystemController> m_pBackUpController;
};
