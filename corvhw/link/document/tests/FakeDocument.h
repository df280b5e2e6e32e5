// A hardware document for the status queue and link service tests: its links are fakes that
// record what they were given, its handlers, diagnostics and reports record what reached
// them, and the test sets its state directly.
#pragma once

#include "corvhw/link/document/DocumentLinks.h"
#include "corvhw/link/document/DocumentStatus.h"
#include "corvhw/link/document/StatusQueue.h"
#include "corvhw/link/requests/RequestNode.h"
#include "corvhw/link/session/ControllerLink.h"
#include "shared/HardwareDocumentDispids.h"

#include "platform/ole/Bstr.h"
#include "platform/win32/Kernel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corvhw {

using Bytes = std::vector<std::uint8_t>;

// Serves only as the document a fake link is made for.
class CStubLinkDocument final : public ILinkDocument, private ILinkMessageSink {
public:
    short GetComPort() override { return 1; }
    long GetBaud() override { return 9600; }
    short GetDataBits() override { return 8; }
    short GetParity() override { return 0; }
    short GetStopBits() override { return 1; }
    BOOL GetHandshaking() override { return FALSE; }
    BOOL GetAutoBaud() override { return FALSE; }
    void SetBaud(long) override {}
    // Counts without deleting: the stub is a plain member or local of the test, so a count of 0
    // has no effect.
    LONG AddRef() override { return ++references; }
    LONG Release() override { return --references; }
    // Answers with itself, so the back-up controller has the same settings as the primary.
    ILinkSettings* GetBackUpController() override { return this; }
    CSystemCapacityRecord* GetCapacity() override { return nullptr; }
    HRESULT AttachLink(CControllerLink&) override { return S_OK; }
    std::unique_ptr<ILinkDocumentReservation> ReserveDocument() override { return nullptr; }
    // The stub is its own message sink, and the sink's methods below drop what they get. Messages
    // for a real queue go in through CFakeDocument::PostIncoming.
    ILinkMessageSink& GetStatusQueue() override { return *this; }
    void PostLinkFailed(CControllerLink&, HRESULT) override {}
    BOOL IsMirroring() override { return FALSE; }
    BOOL IsOnLine() override { return onLine; }
    BOOL IsInOnLineList() override { return FALSE; }
    LONG AddLinkReference() override { return 1; }
    void ReleaseLinkReference() override {}
    void SendStatusRequest() override {}
    void SignalOperationQueue(COperationQueue&) override {}

    std::atomic<LONG> references{0};
    BOOL onLine = FALSE;

private:
    void BroadcastUnsolicited(std::span<const std::uint8_t>) override {}
    void PostIncoming(CLinkChannel&, std::vector<std::uint8_t>) override {}
    void PostCompletion(CLinkChannel&, ILinkRequest&, HRESULT, std::vector<std::uint8_t>) override {}
    void PostLinkFailed(CLinkChannel&, HRESULT) override {}
};

// A controller link that keeps what it is sent.
class CFakeLink final : public CControllerLink {
public:
    // The base gets no third argument of use, just null, and the version is written straight into
    // its member, as no controller is there to report one.
    explicit CFakeLink(CStubLinkDocument& document, WORD specificationVersion = 0)
        : CControllerLink(document, kSingleController, nullptr)
    {
        m_wSpecificationVersion = specificationVersion;
    }
    // The link owns the requests it accepted in Send. CFakeDocument empties the list beforehand,
    // so that none is disposed of twice.
    ~CFakeLink() override
    {
        for (CRequestNode* request : sent)
            request->Dispose();
    }

    HRESULT GoOnLine(LONG, const std::string&, LONG, const CSystemCapacityRecord*) override
    {
        ++goOnLineCalls;
        return goOnLineResult;
    }
    // Hands out whatever the test put in attachDocument, null included, and takes no reference for
    // the caller.
    HRESULT Attach(ILinkDocument*& document) override
    {
        ++attachCalls;
        document = attachDocument;
        return attachResult;
    }
    void SetKind(LONG kind) { m_nKind = kind; }
    // Throws before storing, so a request that failed to send still belongs to the caller. Once
    // stored, it is the link's to dispose of.
    void Send(CRequestNode* request) override
    {
        if (throwOnSend)
            throw std::length_error("too long");
        sent.push_back(request);
    }
    void Close() override { ++closes; }
    void SetResetOnClose() override {}
    void Flush() override {}
    // Keeps the bare pointer without a reference. The test that made the operation stays
    // responsible for it, and the destructor leaves this list alone.
    void SubmitOperation(CTransferOperation* operation) override { operations.push_back(operation); }
    void OperationDone() override { ++operationsDone; }
    void EndSequentialOperations() override {}
    HANDLE GetWaitHandle() override { return nullptr; }

    // Copies the bytes, so they outlive the request. A missing index throws from at() and fails
    // the test instead of reading past the end.
    Bytes SentMessage(std::size_t index) const
    {
        const auto message = sent.at(index)->GetMessage();
        return {message.begin(), message.end()};
    }

    HRESULT goOnLineResult = S_OK;
    HRESULT attachResult = S_OK;
    ILinkDocument* attachDocument = nullptr;
    std::atomic<int> goOnLineCalls{0};
    int attachCalls = 0;
    BOOL throwOnSend = FALSE;
    std::vector<CRequestNode*> sent;
    std::vector<CTransferOperation*> operations;
    int closes = 0;
    int operationsDone = 0;
};

// One call that reached a handler.
struct SHandlerCall {
    char operation;  // 'S' status, 'T' table message, 'D' data
    unsigned nibble;
    int code;
    Bytes body;
    LONG id;
    int kind;
    bool operator==(const SHandlerCall&) const = default;
};

// Handlers of one document write to the same list, so a test sees the order of calls across
// handlers. The list is held by reference and must outlive the handler.
class CRecordingHandler final : public IMessageHandler {
public:
    CRecordingHandler(std::vector<SHandlerCall>& calls, unsigned nibble) : m_calls(calls), m_nibble(nibble) {}

    std::size_t HandleStatus(BYTE code, std::span<const std::uint8_t> body, IDispatch*, LONG id) override
    {
        return Record('S', code, body, id, -1);
    }
    std::size_t HandleTableMessage(BYTE code, std::span<const std::uint8_t> body, IDispatch*, LONG id,
                                   int kind) override
    {
        return Record('T', code, body, id, kind);
    }
    std::size_t HandleData(std::span<const std::uint8_t> body) override { return Record('D', -1, body, 0, -1); }

    // Bytes each call uses; everything when larger than the body.
    std::size_t consume = 1;
    // Thrown by every call when set.
    std::function<void()> onCall;

private:
    // Recorded before onCall runs, so a call that throws still shows up. The body is copied
    // because the span is valid only during the call. With consume at 1, a body of three bytes
    // gives 1 and an empty one gives 0.
    std::size_t Record(char operation, int code, std::span<const std::uint8_t> body, LONG id, int kind)
    {
        m_calls.push_back({operation, m_nibble, code, Bytes(body.begin(), body.end()), id, kind});
        if (onCall)
            onCall();
        return std::min(consume, body.size());
    }

    std::vector<SHandlerCall>& m_calls;
    unsigned m_nibble;
};

// Turns each setter into a name and a number, so one list shows both which setters ran and in what
// order.
class CRecordingDiagnostics final : public IDiagnosticInformation {
public:
    void SetControllerDetectedLanCarrier(BOOL detected) override { Add("LanCarrier", detected); }
    void SetBatteryFailed(BYTE failed) override { Add("BatteryFailed", failed); }
    void SetControllerTemperature(WORD temperature) override { Add("Temperature", temperature); }
    void SetControllerTemperatureStatus(BYTE status) override { Add("TemperatureStatus", status); }

    std::vector<std::pair<std::string, long>> calls;

private:
    void Add(const char* name, long value) { calls.emplace_back(name, value); }
};

// Texts and byte arrays are recorded with value 0, because their variants hold a pointer that no
// test could predict.
struct SReport {
    LONG id;
    DISPID dispid;
    HRESULT status;
    VARTYPE vt;
    LONGLONG value;  // lVal for I4, the whole union otherwise
    bool operator==(const SReport&) const = default;
};

// Joins the real queue, links and status services to recorded surroundings. The services call back
// into this object: getters answer from the fields the test sets, and other calls end up in lists
// and counters. It is also the owner of requests, so a request made with it as owner is sent
// through the real link service and notifies this object.
class CFakeDocument final : public ILinkServicesDocument, public IRequestOwner {
public:
    // queue and links are declared after the links, state and records they may ask for, so those
    // exist by the time the services receive this object.
    CFakeDocument() : queue(*this), links(*this)
    {
        // One recording handler per nibble, all sharing calls; the one at documentNibble is passed
        // over by GetHandler.
        for (unsigned nibble = 0; nibble < kMessageHandlerCount; ++nibble)
            handlers[nibble] = std::make_unique<CRecordingHandler>(calls, nibble);
    }
    ~CFakeDocument()
    {
        // Runs what is still queued while the document is whole, since its nodes call back into
        // the document. Requests are disposed of after that and before any member goes, because
        // they may have this document as their owner.
        queue.ProcessQueued();
        for (CFakeLink* link : {&link1, &link2}) {
            for (CRequestNode* request : link->sent)
                request->Dispose();
            // Emptied so that the link's own destructor finds nothing left to dispose of.
            link->sent.clear();
        }
    }

    // An incoming message from link1, as its channel would post it.
    void PostIncoming(Bytes payload)
    {
        // release() hands the node to the queue. The message is not handled here but when the
        // queue is processed.
        queue.Post(std::make_unique<CMessageNode>(queue.GetRouter(), &link1, std::move(payload)).release());
    }

    // IStatusDocument
    void ExternalAddRef() override { ++references; }
    void ExternalRelease() override { --references; }
    CControllerLink* GetActiveLink() override { return active; }
    CControllerLink* GetPrimaryLink() override { return primary; }
    CControllerLink* GetBackUpLink() override { return backUp; }
    CControllerLink* GetMirrorLink() override { return mirror; }
    CControllerLink* GetMirrorSourceLink() override { return mirrorSource; }
    CControllerLink* GetChangingAwayLink() override { return changingAway; }
    BOOL IsChangingControllerInUse() override { return changing; }
    BOOL IsEnabled() override { return enabled; }
    // Null tells the caller that the channel belongs to no link of this document.
    CControllerLink* LinkOfChannel(const CLinkChannel& channel) override
    {
        const auto found = channelLinks.find(&channel);
        return found == channelLinks.end() ? nullptr : found->second;
    }
    void BroadcastUnsolicited(std::span<const std::uint8_t> payload) override
    {
        broadcasts.emplace_back(payload.begin(), payload.end());
    }
    IRequestOwner& GetRequestOwner() override { return *this; }
    void OnLinkFailed(CControllerLink* link, HRESULT status) override { failures.emplace_back(link, status); }
    BOOL IsBusy() override { return busy; }
    void SetMirroringUpdateDue() override { mirroringUpdateDue = TRUE; }
    // documentNibble is looked at first, so silent has no effect on it. The range test must stand
    // before silent[nibble], which has no entry beyond the last handler. Null means that nobody
    // handles the nibble.
    IMessageHandler* GetHandler(unsigned nibble) override
    {
        if (nibble == documentNibble)
            return &status;
        return nibble < kMessageHandlerCount && !silent[nibble] ? handlers[nibble].get() : nullptr;
    }
    std::size_t RouteObjectMessage(LONG cookie, std::span<const std::uint8_t> body, IDispatch*, LONG) override
    {
        objectMessages.emplace_back(cookie, Bytes(body.begin(), body.end()));
        // Uses one byte, or none of an empty body, so a test can follow how the router goes on
        // with the rest.
        return std::min<std::size_t>(1, body.size());
    }
    // Records first and throws afterwards, so a test can see both the delivery and how the caller
    // copes with the failure.
    void SetObjectBits(LONG cookie, std::span<const std::uint8_t> bits) override
    {
        objectBits.emplace_back(cookie, Bytes(bits.begin(), bits.end()));
        if (throwOnObjectBits)
            throw std::runtime_error("object failed");
    }
    void ResetStatus() override { ++resetStatus; }
    void SecondStatus() override { ++secondStatus; }
    IDiagnosticInformation* GetDiagnosticInformation(BOOL isBackUp) override
    {
        // The answer depends on the flag alone, so the two controllers' values can be told apart.
        return isBackUp ? &backUpDiagnostics : &primaryDiagnostics;
    }
    void SetVideoBaysAndCardsStatus(std::span<const std::uint8_t> bays) override
    {
        videoBays.emplace_back(bays.begin(), bays.end());
    }
    std::size_t GetBroadcastMessageLength() override { return broadcastLength; }
    void SetMonitorBroadcastCodes(std::span<const std::uint16_t> codes) override
    {
        broadcastCodes.assign(codes.begin(), codes.end());
    }
    void SetMonitorsShowMessage(BOOL shown) override { messageShown.push_back(shown); }
    DATE GetSystemTime() override { return systemTime; }
    // Keeps the time for the next GetSystemTime, so a failed time message can be seen to leave the
    // old one in place.
    void SetSystemTime(DATE time) override { systemTime = time; }
    LONG GetSequenceLimit() override { return sequenceLimit; }
    std::size_t GetSequenceNumberWidth() override { return 2; }
    void NotifyPropertyChange(IDispatch*, LONG id, DISPID dispid, HRESULT hr, const VARIANT& value) override
    {
        // For types other than VT_I4 the full 64 bits are taken, which keeps a date exact; for
        // VT_I4 the upper half of the union is left out, as it may hold anything.
        reports.push_back({id, dispid, hr, value.vt, value.vt == VT_I4 ? value.lVal : value.llVal});
        if (value.vt == (VT_ARRAY | VT_UI1))
            reports.back().value = 0;
        if (value.vt == VT_BSTR) {
            reports.back().value = 0;
            // The length comes from the string itself, so characters after an embedded zero are
            // kept too.
            reportedTexts.emplace_back(value.bstrVal, SysStringLen(value.bstrVal));
        }
    }

    // IOnLineDocument
    std::string GetRemoteHost() override { return remoteHost; }
    short GetPrimaryComPort() override { return comPort; }
    short GetBackUpComPort() override { return backUpComPort; }
    HANDLE GetRealTimeInitializedEvent() override { return nullptr; }
    IDispatch* GetDispatch() override { return nullptr; }

    // ILinkServicesDocument
    BOOL IsClientCreated() override { return clientCreated; }
    short GetComPort() override { return comPort; }
    // This and the next three methods write to one list, so a test can check their order and not
    // just that they ran.
    void StopRetryHandlers() override { steps.push_back("StopRetryHandlers"); }
    void SetOffLineState() override { steps.push_back("SetOffLineState"); }
    void SetInOnLineList(BOOL listed) override { steps.push_back(listed ? "InList" : "OutOfList"); }
    void SetLinksClosed() override { steps.push_back("LinksClosed"); }
    void ReleaseLinkReference() override { ++linkReferencesReleased; }

    // IRequestOwner
    void AddPendingRequest() override { ++pending; }
    void RemovePendingRequest() override { --pending; }
    // Goes through the real link service, so a request sent by its owner is routed and failed by
    // the same rules as a direct call.
    void SendRequest(CRequestNode* node) override { links.SendRequest(node); }
    // Needs both: a document that is enabled but has no active link is off line.
    BOOL IsOnLine() override { return enabled && active; }
    SLineSettings GetLineSettings() override { return {}; }
    void MirroringUpdateLock(BOOL) override {}
    void NotifySink(IDispatch*, LONG id, HRESULT hr) override { notifications.emplace_back(id, hr); }
    void PostStatus(CRequestNode* node) override { queue.PostRequest(node); }
    void PostReply(CRequestNode* request, CLinkChannel* channel, std::span<const std::uint8_t> payload) override
    {
        // Goes to the real queue, so the reply waits there until a test processes the queue.
        queue.PostReply(request, channel, payload);
    }
    // The main thread is the one that built the document, so build it on the thread that is to
    // play that part.
    BOOL IsMainThread() override { return GetCurrentThreadId() == mainThread; }
    // Runs the work at once on the calling thread and ignores the time limit. It does not switch
    // threads, so it can't show errors in thread use.
    void RunOnMainThread(std::function<void()> work, DWORD) override { work(); }

    // Stands before the two links because they take a reference to it when built, and it must
    // outlive them.
    CStubLinkDocument stub;
    // The two links have different specification versions, 0x0234 and 0x0235, so a result that
    // depends on the version shows which link was asked.
    CFakeLink link1{stub, 0x0234};
    CFakeLink link2{stub, 0x0235};

    // These point at link1, link2 or nothing, and start as null. Several may point at the same
    // link, as when the primary is also the active one.
    CControllerLink* active = nullptr;
    CControllerLink* primary = nullptr;
    CControllerLink* backUp = nullptr;
    CControllerLink* mirror = nullptr;
    CControllerLink* mirrorSource = nullptr;
    CControllerLink* changingAway = nullptr;
    // The link that owns each channel; no link owns any other.
    std::map<const CLinkChannel*, CControllerLink*> channelLinks;
    BOOL changing = FALSE;
    // Off to begin with, so a test that needs the document on line must set both this and active.
    BOOL enabled = FALSE;
    BOOL busy = FALSE;
    BOOL clientCreated = TRUE;
    BOOL throwOnObjectBits = FALSE;
    // Together with an empty host these defaults make two fresh documents the same place to the
    // on-line list, which lets a second one serve as a probe for the first.
    short comPort = 1;
    short backUpComPort = 0;
    std::string remoteHost;
    std::size_t broadcastLength = 0;
    LONG sequenceLimit = 0;
    // The default sends nibble 0 to the real status object; a test that wants the recording
    // handler there must move it.
    unsigned documentNibble = 0;
    std::array<bool, kMessageHandlerCount> silent{};
    // Taken at construction; a test can set another id to make its own thread count as a different
    // one.
    DWORD mainThread = GetCurrentThreadId();

    int references = 0;
    int linkReferencesReleased = 0;
    int pending = 0;
    int resetStatus = 0;
    int secondStatus = 0;
    BOOL mirroringUpdateDue = FALSE;
    DATE systemTime = 0;
    // Must stay above handlers, whose entries keep a reference to it.
    std::vector<SHandlerCall> calls;
    std::vector<std::pair<LONG, Bytes>> objectMessages;
    std::vector<std::pair<LONG, Bytes>> objectBits;
    std::vector<Bytes> videoBays;
    std::vector<Bytes> broadcasts;
    std::vector<std::uint16_t> broadcastCodes;
    std::vector<BOOL> messageShown;
    // The characters of every text reported.
    std::vector<std::u16string> reportedTexts;
    std::vector<std::pair<CControllerLink*, HRESULT>> failures;
    std::vector<SReport> reports;
    std::vector<std::pair<LONG, HRESULT>> notifications;
    std::vector<std::string> steps;
    CRecordingDiagnostics primaryDiagnostics;
    CRecordingDiagnostics backUpDiagnostics;
    std::array<std::unique_ptr<CRecordingHandler>, kMessageHandlerCount> handlers;

    // The services stand last so that they are destroyed first, while the links, handlers and
    // records they use are still there.
    CStatusQueue queue;
    CDocumentLinks links;
    CDocumentStatus status{*this};
};

}  // namespace corvane::corvhw
