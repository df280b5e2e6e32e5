// CGoOnLineWorker: one go-on-line of a hardware document. Its thread finds out whether
// another document already serves the same controller (then it joins that one) or brings the
// controller link on line; the main thread attaches the link and finally reports the
// hardware document and the result to the requester's sink.
//
// Counted through the virtual base of its thread. The creator's reference stands for the
// main-thread registration: the completion gives it back once it reported the result. The
// creator starts the thread (priority 0) and then drops nothing more.
#pragma once

#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/base/MainThreadEvent.h"
#include "corvhw/link/base/TokenHold.h"
#include "corvhw/link/base/WorkerThread.h"
#include "corvhw/link/document/OnLineDocuments.h"
#include "corvhw/link/document/PropertyReporter.h"
#include "corvhw/link/session/ControllerLink.h"
#include "shared/StatusCodes.h"

#include "platform/ole/Unknown.h"
#include "platform/ole/Variant.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane::corvhw {

class CRetryHandler;

// The token that lets one document of the process go on line at a time.
CBackoffSemaphore& GoOnLineToken();

// What going on line needs of the document beyond what the on-line list reads. Main thread
// unless said.
class IGoOnLineDocument : public IOnLineDocument {
public:
    // Sends one notification (id, status[, value]) under dispid to sink alone.
    virtual void NotifySink(IDispatch* sink, LONG id, DISPID dispid, HRESULT status, const VARIANT& value) = 0;
    // Makes hardware the document's hardware document and tells its sinks.
    virtual void SetHardwareDocument(IDispatch* hardware) = 0;
    // Any thread: 0 when onLine may serve this document for model and capacity (may be
    // null); otherwise the refusal.
    virtual HRESULT IsCompatibleOnLineDocument(IOnLineDocument& onLine, LONG model,
                                               const CSystemCapacityRecord* capacity) = 0;
    // Any thread: the on-line view of a document a link attached to.
    virtual IOnLineDocument& AsOnLineDocument(ILinkDocument& document) = 0;

    // 1 when the document may go on line for model; otherwise 0, with the refusal already
    // told to sink under GoOnLine. force lets a document a link built go on line again.
    virtual LONG CheckGoOnLine(LONG model, IDispatch* sink, LONG id, BOOL force) = 0;
    // A new link to the controller of mode (a CGoOnLineWorker mode), serving existing (null:
    // a document of its own); the caller takes the reference. Throws the HRESULT of a
    // connection no link can reach.
    virtual CControllerLink* CreateControllerLink(LONG mode, IGoOnLineDocument* existing) = 0;
    // The hardware document behind dispatch, null for any other object; no reference added.
    virtual IGoOnLineDocument* FromHardwareDispatch(IDispatch* dispatch) = 0;
    // The document is in the module-wide list of on-line documents; AddToOnLineList puts it
    // there.
    virtual BOOL IsInOnLineList() = 0;
    virtual void AddToOnLineList() = 0;
    // The document holds a link to the back-up (TRUE) or the primary controller.
    virtual BOOL HasControllerLink(BOOL backUp) = 0;

    // What a retry of one controller goes on line with: the login of the last GoOnLine, the
    // model found, and the capacity object's dispatch (no reference added; null without one).
    virtual LONG GetOperatorUser() const = 0;
    virtual const std::string& GetOperatorPassword() const = 0;
    virtual SHORT GetSystemModelCode() = 0;
    virtual IDispatch* GetCapacityDispatch() = 0;
    // The retry handler slot of controller (kPrimaryMode or kBackUpMode); it holds no
    // reference.
    virtual CRetryHandler*& RetryHandlerSlot(LONG controller) = 0;
    // Records status as ControllerGoOnLineResult of controller, which tells the sinks when it
    // changed.
    virtual void SetControllerGoOnLineResult(LONG controller, HRESULT status) = 0;

protected:
    ~IGoOnLineDocument() = default;
};

class CGoOnLineWorker final : public CWorkerThread, private CMainThreadEvent {
public:
    // A client's go-on-line; a dual or retried one for the primary or back-up controller.
    static constexpr LONG kClientMode = 0;
    static constexpr LONG kPrimaryMode = 1;
    static constexpr LONG kBackUpMode = 2;

    static constexpr DWORD kRealTimeWaitMs = 45000;
    // How long the thread waits for the main thread to attach the link it brought on line.
    static constexpr DWORD kAttachWaitMs = 45000;

    struct SRequest {
        LONG user = 0;
        std::string password;
        // -1 accepts any model.
        LONG model = -1;
        std::unique_ptr<CSystemCapacityRecord> capacity;
        IDispatch* sink = nullptr;
        LONG id = 0;
        LONG mode = kClientMode;
        // The document to join, or null.
        IGoOnLineDocument* existing = nullptr;
    };
    // How the thread waits for the real-time initialisation: (event, milliseconds) -> the
    // wait's result.
    using RealTimeWait = std::function<DWORD(HANDLE, DWORD)>;

    // Holds references on document, link, the existing document and the sink. wait and
    // attachWaitMs serve tests; by default a plain wait on the event. When the main thread
    // has not attached the link within attachWaitMs the result is kRealTimeNotInitialized.
    // Throws the last error when its events cannot be made.
    CGoOnLineWorker(IGoOnLineDocument& document, CControllerLink& link, SRequest request, RealTimeWait wait = {},
                    DWORD attachWaitMs = kAttachWaitMs);

    // E_FAIL until the worker has a result.
    HRESULT GetResult() const { return m_hrResult; }
    // Whether the main thread serves the worker's signals (it cannot finish otherwise).
    BOOL IsServed() const { return CMainThreadEvent::IsServed(); }

private:
    ~CGoOnLineWorker() override;
    DWORD Run() override;
    void OnSignalled() override;

    BOOL Joins() const;
    HRESULT GoOnLineOrJoin();
    // The real-time-initialisation event to wait for; null when the go-on-line ended
    // meanwhile or the main thread did not attach the link in time (then the requester is
    // told).
    HANDLE AwaitAttachedDocument();
    // Main thread: the first signal after a successful GoOnLine attaches the link.
    BOOL Attach();
    void ReportHardware(IOnLineDocument& hardware);
    void Finish();
    void ReleaseToken();

    IGoOnLineDocument& m_document;
    CControllerLink& m_link;
    SRequest m_request;
    CComPtr<IDispatch> m_sink;
    RealTimeWait m_wait;
    DWORD m_dwAttachWaitMs;
    std::optional<CTokenHold> m_token;
    std::atomic<HRESULT> m_hrResult{E_FAIL};
    IOnLineDocument* m_pOnLineDocument = nullptr;  // one reference held
    ILinkDocument* m_pAttached = nullptr;          // one reference held
    CEventHandle m_completion;                     // manual-reset
};

// The arguments of a client's GoOnLine, which the dual and retry handlers go on line with
// again. Holds references on the capacity object and the sink.
struct SGoOnLineArguments {
    LONG user = 0;
    std::string password;
    // -1 accepts any model.
    SHORT model = -1;
    // The client's capacity object; may be null.
    CComPtr<IDispatch> capacity;
    CComPtr<IDispatch> sink;
    LONG id = 0;
};

// Main thread: starts the go-on-line of mode (a CGoOnLineWorker mode) for document, joining
// existing (null for none). Its refusals and results reach arguments.sink under GoOnLine: a
// refused check, kGoOnLineInvalidCapacity for a capacity object that gives no capacity,
// kGoOnLineClientDocumentDisabled for a worker whose signals no main thread serves, the
// HRESULT of a thread that does not start. Throws the HRESULT of a connection no link reaches
// and of a worker that cannot be made.
void StartGoOnLineWorker(IGoOnLineDocument& document, const SGoOnLineArguments& arguments, LONG mode,
                         IGoOnLineDocument* existing);

}  // namespace corvane::corvhw
