// CCorvaneHardwareDocument: the hardware server's automation root, in two roles that its
// construction decides.
//
// The client document is created through "CorvaneHardware.Document.1" (one server process
// serves every client). It carries the connection settings (its own primary controller's, as
// the CSystemController it is, its back-up controller's, Host and CorvaneID) and no capacity,
// table or link; it is off line.
//
// The on-line document is built by a controller link once the switcher was reached and its
// capacity read (the client document reserves it, ILinkDocument::ReserveDocument). It takes
// the capacity, model, connection settings and operator login from the link and the link's
// owning document, holds its links (active, primary, back-up; one reference each), the
// switcher's tables sized by the capacity (owned, ended last created first) and its status
// queue, whose routing hands the switcher's messages to the document's and the tables'
// handlers on the main thread. It is on line until Detach, for good.
//
// Both answer their CentralizedDispatcher (a CCookieDispatch, made with the document and
// ended with it). Being its own document, it counts the references of all its objects. The
// last client reference closes the document's links and gives back its own use of them; the
// document is destroyed on the main thread once no link uses it any more
// (CDocumentLinkUsers). It keeps the server running (CCorvHWApp::LockServer) from
// construction to destruction.
//
// The document keeps the automation surface and the interfaces of the link and hands the
// work to its parts: its links and their retries (CDocumentLinkSlots), the switcher's tables
// (CDocumentTables), their number formats (CDocumentNumbers), its own requests and the
// switcher values they read or set (CDocumentCommands), the sites of its tables
// (CDocumentDeviceSite, CDocumentSequenceSite) and the controller in use with its mirroring
// (CControllerMirroring on CDocumentMirroringSite).
//
// Main thread only, as every automation call, except where an interface says otherwise.
#pragma once

#include "corvhw/core/document/ControllerSettings.h"
#include "corvhw/core/document/DocumentCommands.h"
#include "corvhw/core/document/DocumentLinkSlots.h"
#include "corvhw/core/document/DocumentMirroringSite.h"
#include "corvhw/core/document/DocumentNumbers.h"
#include "corvhw/core/document/DocumentSites.h"
#include "corvhw/core/document/DocumentTables.h"
#include "corvhw/core/document/StatusRouting.h"
#include "corvhw/core/mirroring/ControllerMirroring.h"
#include "corvhw/core/objects/ObjectDocument.h"
#include "corvhw/core/objects/SystemCapacity.h"
#include "corvhw/core/records/NumberFormat.h"
#include "corvhw/link/base/DocumentCounter.h"
#include "corvhw/link/base/TextConversions.h"
#include "corvhw/link/document/DocumentLinkUsers.h"
#include "corvhw/link/document/DocumentLinks.h"
#include "corvhw/link/document/DocumentStatus.h"
#include "corvhw/link/document/GoOnLineWorker.h"
#include "corvhw/link/document/ObjectMessageTargets.h"
#include "corvhw/link/document/RetryHandler.h"
#include "corvhw/link/document/StatusQueue.h"
#include "corvhw/link/requests/RequestOwner.h"
#include "corvhw/link/session/LinkDocument.h"
#include "corvhw/tables/ControllerSite.h"
#include "corvhw/tables/SystemController.h"

#include "platform/mfc/String.h"

#include <atomic>
#include <memory>
#include <string>

namespace corvane::corvhw {

class CCookieDispatch;

class CCorvaneHardwareDocument : public IObjectDocument,
                                 public IControllerSite,
                                 public ILinkDocument,
                                 public ILinkServicesDocument,
                                 public IGoOnLineDocument,
                                 public IRequestOwner,
                                 private IDocumentLifetime,
                                 public CSystemController {
    DECLARE_DYNCREATE(CCorvaneHardwareDocument)

public:
    // The client document. Throws the last error (HRESULT) when its events cannot be made.
    CCorvaneHardwareDocument();
    // Gives back its references on the dispatcher and its links.
    ~CCorvaneHardwareDocument() override;

    // How the documents built from now on wait out a deferred close (CDocumentLinkUsers);
    // empty, as at start-up, for the full delay. For tests; main thread, before documents
    // are built.
    static void SetDeferredCloseWait(CDelayedDestruction::DelayWait wait) { s_deferredCloseWait = std::move(wait); }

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
    // The document as the on-line list knows it.
    IOnLineDocument& OnLineView() { return static_cast<ILinkServicesDocument&>(*this); }
    // SystemSpecificationVersion of the controller whose link is in use: the back-up's when
    // the active link is the back-up link, else the document's own.
    SHORT GetSpecificationVersion();
    // The document's SystemVersion: its primary controller's software revision.
    SHORT GetControllerSystemVersion() const { return GetSystemVersion(); }

    // The tables whose record numbers other objects write and read through the document.
    using NumberedTable = CDocumentNumbers::Table;
    static constexpr std::size_t kNumberedTableCount = CDocumentNumbers::kTableCount;
    // The table's number format (the one it builds from its record limit): its code, 0 to 4
    // bytes, or CNumberFormat::kNone on the client document, which has no tables.
    LONG GetNumberFormat(NumberedTable table) const;
    // number in the table's format at the front of out: the bytes written. Throws
    // std::length_error when out is shorter than the format.
    std::size_t WriteNumber(NumberedTable table, std::span<std::uint8_t> out, LONG number) const;
    // One number in the table's format from the front of data: the bytes used.
    std::size_t ReadNumber(NumberedTable table, std::span<const std::uint8_t> data, LONG& number) const;

    // The state block for a partner server: four zero bytes, then the live state of the
    // document, the cameras, monitors, keyboards and alarms, each record in the form the
    // switcher's messages take. Empty for the client document.
    CString BuildStateSnapshot();
    // The document's part of it: the broadcast text (BroadcastMessageLength characters,
    // 16 bits each) and, when any character is not 0, a cleared-broadcast record for each
    // monitor that shows no broadcast.
    void AppendLiveState(CString& block);

    // The document's dispatcher with a reference for the caller.
    LPDISPATCH GetCentralizedDispatcher();
    // The objects that the switcher's messages name by cookie.
    CObjectMessageTargets& GetObjectMessageTargets() { return m_objectTargets; }
    // What a destruction waits out (IDocumentLifetime), what the document still owes its
    // controllers: 0 an off-line reset waits for the mirroring updates, 1 a digest check is
    // to follow the next update, 2 the back-up is being brought into step, 3 a digest check
    // waits or runs. Mirroring's bring-up is none: it holds from construction, and for a
    // single document for good.
    BOOL IsBusyFlagSet(unsigned flag) override;

    // Starts going on line with the operator's login, the model expected (not 0) and the
    // client's capacity object (may be null): returns at once. The sinks advised on this
    // document hear the new on-line document under Hardware (this document is detached for
    // it); sink hears the result under GoOnLine (every refusal too). With a
    // back-up controller (a ComPort above 0) on this PC, the primary and then the back-up go on
    // line and the result is told once (CDualHandler); a back-up controller on the primary's
    // port is refused with kLinkBadSettings. A host other than this PC is refused with
    // E_NOTIMPL: no link reaches a partner server yet.
    void GoOnLine(LONG user, LPCTSTR password, SHORT model, LPDISPATCH capacity, LPDISPATCH sink, LONG id);
    // The document's own requests and the switcher values they read or set
    // (CDocumentCommands).
    void PerformQSL(LPCTSTR script, LPDISPATCH sink, LONG id) { m_commands.PerformQSL(script, sink, id); }
    // Takes an on-line document off line and has the switcher reset; while a mirroring
    // update or a digest check runs, once the last one ended; while mirroring is on, once a
    // put that turns it off was answered. Nothing is reported.
    void GoOffLineAndResetSystem();
    // ControllerInUse: 1 (primary) or 2 (back-up) for the controller whose link is in use, 0
    // for none and for a single document. The put queues the change (CControllerMirroring);
    // sink hears its result, every other sink a change.
    SHORT GetControllerInUse(LPDISPATCH sink, LONG id);
    void SetControllerInUse(LPDISPATCH sink, LONG id, SHORT controller);
    // ControllerMirroringEnabled: dual, a controller in use and mirroring on. The put queues
    // turning mirroring on or off, answered as ControllerInUse's.
    BOOL GetControllerMirroringEnabled(LPDISPATCH sink, LONG id);
    void SetControllerMirroringEnabled(LPDISPATCH sink, LONG id, BOOL enabled);
    // Mirroring on while a mirroring update runs.
    BOOL GetMirroringUpdateInProgress();
    void RefreshExternalBays(LPDISPATCH sink, LONG id) { m_commands.RefreshExternalBays(sink, id); }
    DATE GetSystemTimeProperty(LPDISPATCH sink, LONG id) { return m_commands.GetSystemTime(sink, id); }
    void SetSystemTimeProperty(LPDISPATCH sink, LONG id, DATE time) { m_commands.SetSystemTime(sink, id, time); }
    BSTR GetMonitorBroadcastMessage(LPDISPATCH, LONG) { return m_commands.GetBroadcastMessage(); }
    void SetMonitorBroadcastMessage(LPDISPATCH sink, LONG id, LPCTSTR text)
    {
        m_commands.SetBroadcastMessage(sink, id, text);
    }
    VARIANT GetWideMonitorBroadcastMessage(LPDISPATCH, LONG) { return m_commands.GetWideBroadcastMessage(); }
    void SetWideMonitorBroadcastMessage(LPDISPATCH sink, LONG id, const VARIANT& text)
    {
        m_commands.SetWideBroadcastMessage(sink, id, text);
    }
    VARIANT GetVideoBaysAndCardsStatus() { return m_commands.GetVideoBaysAndCardsStatus(); }

    LONG GetObjectType() override;
    // The capacity while the document is valid; null for the client document.
    CCorvaneObject* GetSystemCapacity() override;
    // Takes the document off line for good: the back-up controller and the tables are
    // detached, the switcher's messages still queued are dropped, its sinks hear Hardware =
    // replacement (null when there is none) and lose their advises; a document a link built
    // leaves the on-line list and closes its links.
    void Detach(LPDISPATCH replacement) override;
    // Reset the notifications-released event, then hold the controller part, the back-up
    // controller and the tables in the order they were created; release them in the same
    // order, then set the event. Throw the last error (HRESULT) when the event cannot be
    // changed.
    void HoldNotifications() override;
    void ReleaseNotifications() override;
    // To sink alone, as answers for it: the controller's, then MonitorBroadcastMessage,
    // when one came VideoBaysAndCardsStatus, and for a dual document MirroringUpdateInProgress.
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;

    // IObjectDocument
    CCmdTarget& GetDocumentTarget() override { return *this; }
    BOOL IsDocumentEnabled() override { return IsEnabled(); }
    // The client document is off line: no link serves it.
    BOOL IsDocumentOffLine() override { return m_bCreatedByClient; }
    // The back-up is being brought into step, or a digest check runs.
    BOOL IsRetainingState() override { return m_mirroring.IsRetainingState(); }
    CCorvaneObject* GetDocumentCapacity() override { return GetSystemCapacity(); }
    // Reads a user number in the user number format of the capacity (none for the client
    // document: nothing is used and number is 0).
    std::size_t ReadUserNumber(std::span<const std::uint8_t> data, LONG& number) override;
    // Takes or gives back one lock on the mirroring updates (IRequestOwner too).
    void MirroringUpdateLock(BOOL lock) override;
    // Takes operation (one reference): while on line the active link's operation queue runs
    // it in turn; otherwise it reports E_FAIL to its sink at once.
    void SubmitOperation(CTransferOperation* operation) override;
    // The diagnostic object of the controller in use (backUp FALSE) or of the mirroring
    // partner; null when there is no such controller.
    IDispatch* GetDigestSource(BOOL backUp) override;

    // IControllerSite
    CControllerLink* GetControllerLink(BOOL backUp) override { return m_linkSlots.Get(backUp); }
    IRequestOwner& GetRequestOwner() override { return *this; }
    std::size_t WriteSequenceNumber(LONG number, std::span<std::uint8_t> out) override;

    // Set while no notification is held; the go-on-line waits for it. Owned by the document.
    HANDLE GetNotificationsReleasedEvent() const { return m_hNotificationsReleased; }
    // The back-up controller of the client document and of a dual on-line document; null
    // for a single on-line document.
    CSystemController* GetBackUpControllerObject() { return m_pBackUpController.get(); }
    // The operator login of the last GoOnLine, which an on-line document takes over and its
    // retries log in with.
    LONG GetOperatorUser() const override { return m_nOperatorUser; }
    const std::string& GetOperatorPassword() const override { return m_strOperatorPassword; }

    // Shared by several interfaces: the document's external references (any thread), its
    // valid flag and its primary ComPort (0 when the stored value is negative).
    void ExternalAddRef() override { CCmdTarget::ExternalAddRef(); }
    void ExternalRelease() override { CCmdTarget::ExternalRelease(); }
    BOOL IsEnabled() override { return CSystemController::IsEnabled(); }
    short GetComPort() override { return GetComPortValue(); }
    // Valid with an active link.
    BOOL IsOnLine() override;
    void ReleaseLinkReference() override { m_linkUsers.ReleaseLinkReference(); }
    // No peer hardware server is connected: nothing is relayed.
    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}

    // ILinkSettings: the primary controller's settings, which are the document's own.
    long GetBaud() override { return m_settings.GetBaud(); }
    short GetDataBits() override { return m_settings.GetDataBits(); }
    short GetParity() override { return m_settings.GetParity(); }
    short GetStopBits() override { return m_settings.GetStopBits(); }
    BOOL GetHandshaking() override { return m_settings.GetHandshaking(); }
    BOOL GetAutoBaud() override { return m_settings.GetAutoBaud(); }
    void SetBaud(long baud) override { m_settings.SetBaud(baud); }

    // ILinkDocument. AddRef and Release are the document's external references.
    LONG AddRef() override { return static_cast<LONG>(CCmdTarget::ExternalAddRef()); }
    LONG Release() override { return static_cast<LONG>(CCmdTarget::ExternalRelease()); }
    // Null when the document has no back-up controller.
    ILinkSettings* GetBackUpController() override { return m_pBackUpSettings.get(); }
    CSystemCapacityRecord* GetCapacity() override { return m_pCapacity.get(); }
    // Refuses (kAttachRefused) a link of another model or capacity; otherwise the link
    // becomes the primary or back-up link (a back-up link that was active is stopped first)
    // and the controller of that role takes it.
    HRESULT AttachLink(CControllerLink& link) override;
    std::unique_ptr<ILinkDocumentReservation> ReserveDocument() override;
    ILinkMessageSink& GetStatusQueue() override { return m_statusQueue; }
    void PostLinkFailed(CControllerLink& link, HRESULT status) override { m_statusQueue.PostLinkFailed(&link, status); }
    // Dual, a controller in use, and mirroring on or being turned on: the tables run their
    // mirrored transfers and the links wait longer for acknowledgements.
    BOOL IsMirroring() override { return m_mirroring.IsMirroring(); }
    BOOL IsInOnLineList() override { return m_bInList; }
    LONG AddLinkReference() override { return m_linkUsers.AddLinkReference(); }
    // Asks the switcher on the active link for its complete status (0x02), and the mirror
    // link's too while mirroring is on or being turned on.
    void SendStatusRequest() override { m_commands.SendStatusRequest(); }
    void SignalOperationQueue(COperationQueue& queue) override;

    // IStatusDocument
    CControllerLink* GetActiveLink() override { return m_linkSlots.GetActive(); }
    CControllerLink* GetPrimaryLink() override { return m_linkSlots.GetPrimary(); }
    CControllerLink* GetBackUpLink() override { return m_linkSlots.GetBackUp(); }
    // The mirroring partners while mirroring is on or being turned on; else null.
    CControllerLink* GetMirrorLink() override { return m_mirroringSite.LinkOf(m_mirroring.GetMirrorController()); }
    CControllerLink* GetMirrorSourceLink() override
    {
        return m_mirroringSite.LinkOf(m_mirroring.GetMirrorSourceController());
    }
    // The link a running switch selects or releases; null when none runs.
    CControllerLink* GetChangingAwayLink() override
    {
        return m_mirroringSite.LinkOf(m_mirroring.GetPendingController());
    }
    BOOL IsChangingControllerInUse() override { return m_mirroring.IsChangingControllerInUse(); }
    CControllerLink* LinkOfChannel(const CLinkChannel& channel) override { return m_linkSlots.OfChannel(channel); }
    // A lost link of a single document takes it off line with no replacement; its reason
    // becomes ControllerGoOnLineResult. A dual document ends mirroring (the survivor hears
    // the failure mode), stops using a lost link in use, closes the lost link, empties its
    // slot and retries that controller (its reason the controller's ControllerGoOnLineResult
    // until the retry brings it back); the sinks hear ControllerMirroringEnabled FALSE when
    // mirroring was on and ControllerInUse 0 when the lost link was in use.
    void OnLinkFailed(CControllerLink* link, HRESULT status) override;
    // Mirroring is being brought up or a mirroring update runs: the link passes nothing on
    // to the mirror.
    BOOL IsBusy() override { return m_mirroring.IsBringingUp() || m_mirroring.GetMirroringUpdateCount() > 0; }
    void SetMirroringUpdateDue() override { m_mirroring.SetMirroringUpdateDue(); }
    IMessageHandler* GetHandler(unsigned nibble) override { return m_routing.GetHandler(nibble); }
    std::size_t RouteObjectMessage(LONG cookie, std::span<const std::uint8_t> body, IDispatch* sink, LONG id) override
    {
        return m_objectTargets.Route(cookie, body, sink, id);
    }
    void SetObjectBits(LONG cookie, std::span<const std::uint8_t> bits) override
    {
        m_objectTargets.GiveBitSet(cookie, bits);
    }
    // The switcher's live state is reset: every object holds its notifications until the
    // second status operation releases them.
    void ResetStatus() override { HoldNotifications(); }
    void SecondStatus() override { ReleaseNotifications(); }
    IDiagnosticInformation* GetDiagnosticInformation(BOOL backUp) override;
    void SetVideoBaysAndCardsStatus(std::span<const std::uint8_t> status) override
    {
        m_commands.SetVideoBaysAndCardsStatus(status);
    }
    std::size_t GetBroadcastMessageLength() override { return m_commands.GetBroadcastCodes().size(); }
    void SetMonitorBroadcastCodes(std::span<const std::uint16_t> codes) override
    {
        m_commands.SetBroadcastCodes(codes);
    }
    // Sets every monitor's BroadcastingMessage, without notifications.
    void SetMonitorsShowMessage(BOOL shown) override;
    DATE GetSystemTime() override { return m_commands.GetCachedSystemTime(); }
    void SetSystemTime(DATE time) override { m_commands.SetCachedSystemTime(time); }
    LONG GetSequenceLimit() override;
    std::size_t GetSequenceNumberWidth() override;
    void NotifyPropertyChange(IDispatch* sink, LONG id, DISPID dispid, HRESULT status, const VARIANT& value) override;

    // IOnLineDocument. The initialized event is the notifications-released event.
    std::string GetRemoteHost() override;
    short GetPrimaryComPort() override { return GetComPortValue(); }
    short GetBackUpComPort() override;
    HANDLE GetRealTimeInitializedEvent() override { return m_hNotificationsReleased; }
    IDispatch* GetDispatch() override { return GetIDispatch(FALSE); }

    // IGoOnLineDocument
    void NotifySink(IDispatch* sink, LONG id, DISPID dispid, HRESULT status, const VARIANT& value) override;
    // The go-on-line's new document replaces this client document.
    void SetHardwareDocument(IDispatch* hardware) override { Detach(hardware); }
    // kPortInUse unless onLine has this document's CorvaneID (compared exactly), model
    // (unless -1) and capacity (when given); then kGoOnLineClientDocumentDisabled when it is
    // no longer valid or is a client document; else 0.
    HRESULT IsCompatibleOnLineDocument(IOnLineDocument& onLine, LONG model,
                                       const CSystemCapacityRecord* capacity) override;
    IOnLineDocument& AsOnLineDocument(ILinkDocument& document) override;
    LONG CheckGoOnLine(LONG model, IDispatch* sink, LONG id, BOOL force) override
    {
        return m_links.CheckGoOnLine(model, sink, id, force);
    }
    // A serial link to the controller of mode on this PC; E_NOTIMPL (thrown) for another host.
    CControllerLink* CreateControllerLink(LONG mode, IGoOnLineDocument* existing) override;
    IGoOnLineDocument* FromHardwareDispatch(IDispatch* dispatch) override;
    void AddToOnLineList() override;
    BOOL HasControllerLink(BOOL backUp) override { return GetControllerLink(backUp) != nullptr; }
    SHORT GetSystemModelCode() override { return m_nSystemModel; }
    // Null for the client document.
    IDispatch* GetCapacityDispatch() override { return m_pCapacity ? m_pCapacity->GetIDispatch(FALSE) : nullptr; }
    CRetryHandler*& RetryHandlerSlot(LONG controller) override
    {
        return m_linkSlots.RetrySlot(controller == CGoOnLineWorker::kBackUpMode);
    }
    void SetControllerGoOnLineResult(LONG controller, HRESULT status) override;

    // ILinkServicesDocument
    BOOL IsClientCreated() override { return m_bCreatedByClient; }
    void StopRetryHandlers() override { corvhw::StopRetryHandlers(*this); }
    void SetOffLineState() override;
    void SetInOnLineList(BOOL listed) override { m_bInList = listed; }
    void SetLinksClosed() override { m_bEnded = TRUE; }

    // IRequestOwner. A request or transfer still outstanding when the last client reference
    // goes defers the document's destruction until it ends, for CDelayedDestruction::kDelayMs
    // at most.
    void AddPendingRequest() override { m_linkUsers.HoldDeferredClose(); }
    void RemovePendingRequest() override { m_linkUsers.ReleaseDeferredClose(); }
    void SendRequest(CRequestNode* node) override { m_links.SendRequest(node); }
    SLineSettings GetLineSettings() override;
    // Every request of the document reports under its own DISPID; a bare status has none.
    void NotifySink(IDispatch*, LONG, HRESULT) override {}
    using IGoOnLineDocument::NotifySink;
    void PostStatus(CRequestNode* node) override { m_statusQueue.PostRequest(node); }
    void PostReply(CRequestNode* request, CLinkChannel* link, std::span<const std::uint8_t> payload) override
    {
        m_statusQueue.PostReply(request, link, payload);
    }
    BOOL IsMainThread() override;
    void RunOnMainThread(std::function<void()> work, DWORD timeoutMs) override;
    // The active link's queue may start its next operation.
    void OperationEnded() override { m_links.OperationDone(); }

protected:
    // The last client reference closes the links and gives back the document's own use.
    void OnFinalRelease() override;

    BSTR GetHost();
    void SetHost(LPCTSTR host);
    BSTR GetCorvaneID();
    void SetCorvaneID(LPCTSTR id);
    BSTR GetCopyright();
    SHORT GetSystemModel();
    // With a reference; null once the document is no longer valid.
    LPDISPATCH GetBackUpControllerDispatch();
    // The table's IDispatch with a reference while the document is valid and the table
    // exists; else null.
    template <auto Table>
    LPDISPATCH GetTable()
    {
        return TableDispatch((m_tables.*Table)());
    }

    DECLARE_DISPATCH_MAP()

private:
    class CReservation;
    friend class CDocumentMirroringSite;

    // The on-line document that link serves for owner, the document that link was made for
    // (link's capacity must be known). Throws as the client document's constructor.
    CCorvaneHardwareDocument(CCorvaneHardwareDocument& owner, CControllerLink& link);

    // IDocumentLifetime: the document is destroyed on the main thread.
    BOOL HasAutomationReferences() override { return !m_bFinalReleased; }
    void DestroyDocument() override { delete this; }

    // The steps both constructors share; throws the last error when an event cannot be made.
    void Construct();
    void MakeBackUpController(CControllerLink* link);
    LPDISPATCH TableDispatch(CCmdTarget* table);
    // The controller that link serves; null for a link of neither role.
    CSystemController* ControllerOf(CControllerLink* link);
    // The go-on-line of a single controller or of a pair; throws what fails to start.
    void StartGoOnLine(SGoOnLineArguments arguments);
    // A dual document's lost link: closed, its slot emptied and its controller retried.
    void RetryLostLink(CControllerLink& link, HRESULT status);
    // The off-line reset: with mirroring on, a put that turns it off first, whose answer
    // (CMirroringEnabledSink) resets; else at once.
    void RunOffLineReset();
    // Resets the switcher and goes off line now.
    void ResetSystem();

    static inline CDelayedDestruction::DelayWait s_deferredCloseWait;

    CDocumentCounter m_documentCounter;
    CCookieDispatch* m_pDispatcher = nullptr;  // the document's own reference
    LONG m_nOperatorUser = 0;
    std::string m_strOperatorPassword;
    BOOL m_bCreatedByClient;
    BOOL m_bDual = FALSE;
    CDocumentLinkSlots m_linkSlots;
    HANDLE m_hNotificationsReleased = nullptr;  // manual-reset
    BOOL m_bInList = FALSE;
    BOOL m_bEnded = FALSE;
    BOOL m_bDeferredReset = FALSE;
    SHORT m_nSystemModel = 0;
    std::unique_ptr<CSystemCapacity> m_pCapacity;
    CString m_strHost;
    CString m_strCorvaneID;
    CDocumentCommands m_commands{*this, 0};
    std::unique_ptr<CSystemController> m_pBackUpController;
    std::unique_ptr<CControllerSettings> m_pBackUpSettings;
    CControllerSettings m_settings{*this};
    CDocumentNumbers m_numbers;
    std::atomic<BOOL> m_bFinalReleased{FALSE};
    // Before the tables: the operations that register here revoke before they end.
    CObjectMessageTargets m_objectTargets;
    CDocumentStatus m_documentStatus{*this};
    CDocumentDeviceSite m_deviceSite{*this};
    CDocumentSequenceSite m_sequenceSite{*this};
    CDocumentTables m_tables;
    CStatusRouting m_routing;
    CDocumentLinks m_links{*this};
    CDocumentLinkUsers m_linkUsers{*this, s_deferredCloseWait};
    CStatusQueue m_statusQueue{*this};
    CDocumentMirroringSite m_mirroringSite{*this};
    // Last: its queued puts and operations end before the members they use.
    CControllerMirroring m_mirroring{m_mirroringSite};
};

}  // namespace corvane::corvhw
