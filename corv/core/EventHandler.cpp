/*
 * Turns the hardware server's news of the link and of the on-line request into changes of the
 * document and reports to its sinks, the status bar and the main frame. Hardware first takes an
 * on-line document off line, then runs LinkUp, which rebinds the objects and ends in Announce when
 * the document is accepted, or LinkLost. The verdict reached on the way up waits in m_bRefused and
 * m_bCapacityChanged until GoOnLine reports it. Both entry points obtain the document through
 * Document, and their helpers then use m_pDocument unchecked.
 */
#include "corv/core/EventHandler.h"

#include "corv/core/CorvDoc.h"
#include "corv/core/CorvExceptions.h"
#include "corv/core/TransferTexts.h"
#include "corv/core/model/AdviseHardwareSinks.h"
#include "corv/core/model/EventFiring.h"
#include "corv/core/model/ExternalHold.h"
#include "corv/res/resource.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/SinkDispids.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/CommandIds.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WaitCursor.h"

namespace corvane::corv {

namespace {

constexpr SHORT kDualControllerModel = 5;
// MessageBeep's simple beep.
constexpr UINT kSimpleBeep = 0xFFFFFFFF;

// These models go through CheckCapacity when the link comes up; of them, the dual-controller model
// alone can have its tables cut there.
bool ReadsSwitcherCapacity(SHORT model)
{
    return model == 2 || model == 4 || model == kDualControllerModel;
}

// Null when there is no main window or it is no frame window, so callers test the result before
// using it.
CFrameWnd* MainFrame()
{
    return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

void ShowStatusText(const CString& text)
{
    if (CFrameWnd* frame = MainFrame())
        frame->SetMessageText(text);
}

CString Loaded(UINT stringId)
{
    CString text;
    text.LoadString(stringId);
    return text;
}

// The document's advises are queued from the binding of its objects until the queue is
// carried out, and no longer: a call that fails on the way must not leave every later advise
// of every object queued.
class CAdviseBatching {
public:
    explicit CAdviseBatching(CDocumentOnLineState& state) : m_state(state) { m_state.SetBatching(TRUE); }
    // A copy would switch batching off at its own end, while the first object still relies on it.
    CAdviseBatching(const CAdviseBatching&) = delete;
    CAdviseBatching& operator=(const CAdviseBatching&) = delete;
    ~CAdviseBatching() { m_state.SetBatching(FALSE); }

private:
    CDocumentOnLineState& m_state;
};

CString RowsToDelete(LONG first, LONG last, UINT tableId)
{
    CString text;
    text.Format(Loaded(IDS_DELETE_ROWS), static_cast<int>(first), static_cast<int>(last), Loaded(tableId).GetString());
    return text;
}

}  // namespace

CEventHandler::CEventHandler(CCorvDoc* document) : m_pDocument(document)
{
    // Makes GetIDispatch usable, which LinkUp needs to withdraw this sink from the hardware
    // document.
    EnableAutomation();
}

void CEventHandler::Forget()
{
    m_pDocument = nullptr;
}

CCorvDoc& CEventHandler::Document() const
{
    if (m_pDocument == nullptr)
        AfxThrowOleException(E_FAIL);
    return *m_pDocument;
}

void CEventHandler::Hardware(LONG, SCODE, LPDISPATCH hardwareDocument)
{
    CCorvDoc& document = Document();
    {
        // The hold and the wait cursor end with this block, before ComeOnLine runs below.
        CExternalHold hold(*this);
        CWaitCursor wait;
        document.GetOnLineState().SetGoingOnLine(FALSE);
        // A document still on line is unbound first, whether the link is now up or lost, so LinkUp
        // binds objects that hold no earlier binding.
        if (document.IsOnLine()) {
            document.GetOnLineState().SetOnLine(FALSE);
            document.UnbindHardwareObjects();
        }
        if (hardwareDocument != nullptr)
            LinkUp(hardwareDocument);
        else
            LinkLost();
    }
    // Skipped after LinkLost and after a link without a capacity cookie, since both leave the
    // document off line. A refused document is on line at this point, hence the second test.
    if (document.IsOnLine() && !m_bRefused)
        document.GetStatus()->ComeOnLine();
}

void CEventHandler::LinkUp(LPDISPATCH hardwareDocument)
{
    CCorvDoc& document = *m_pDocument;
    CHardwareDocumentProxy& proxy = document.GetHardwareDocument();
    // The sink is withdrawn while the handle still leads to the earlier hardware document; the
    // next statement detaches it.
    proxy.Unadvise(GetIDispatch(FALSE), 0);
    proxy.GetHandle().DetachDispatch();
    // FALSE leaves the caller's reference alone: the driver does not release it when it ends.
    COleDispatchDriver driver(hardwareDocument, FALSE);
    const LONG cookie = document.AttachHardwareDocument(driver);

    const LONG capacityCookie = proxy.GetSystemCapacity();
    CHardwareCapacityProxy& capacity = document.GetCapacity()->GetHardwareCapacity();
    CHardwareDispatch& capacityHandle = capacity.GetHandle();
    // The capacity is reached through the same dispatcher as the hardware document, so its handle
    // starts as a copy and then takes the capacity's own cookie as target.
    capacityHandle = proxy.GetHandle();
    capacityHandle.DetachDispatch();
    capacityHandle.SetCookie(capacityCookie);
    BOOL capacityChanged = FALSE;
    // Must follow the set-up of the capacity handle, through which the switcher's limits are read,
    // and comes before the binding, so that the objects are bound after any cut of the tables.
    if (ReadsSwitcherCapacity(document.GetSystemModel()))
        capacityChanged = CheckCapacity(capacity);

    document.BindHardwareObjects(cookie);
    {
        CAdviseBatching batching(document.GetOnLineState());
        CHardwareBindingTable& binding = *document.GetBindingTable();
        AdviseHardwareSinks(binding.GetAdviseLists(), binding.GetCount(), CHardwareDispatch(proxy.GetHandle()),
                            binding.GetCookies(), TRUE);
        const BOOL dual = document.GetSystemModel() == kDualControllerModel;
        // A refused document does not report its settings, as GoOnLine is about to send it off
        // line again.
        if (!m_bRefused) {
            document.GetOnLineSetup().ReportSettingsChange(proxy, dual);
            if (dual)
                document.GetBackUpController().ReportSettingsChange();
        }
        // Set even for a refused document; the command that GoOnLine posts ends that state. A
        // cookie of 0 leaves the document off line.
        if (capacityCookie != 0)
            document.GetOnLineState().SetOnLine(TRUE);
        // Still inside the batching block, so the queue is carried out before batching ends.
        document.ProcessDeferredAdvises();
    }
    if (capacityCookie == 0) {
        FireHardwareChange(document.GetAdviseList(), hardwareDocument);
        ShowStatusText(Loaded(IDS_CORVANE_IS_OFFLINE));
        return;
    }
    // After a refusal nothing is announced here; GoOnLine tells of it with kLinkCapacityDiffers.
    if (!m_bRefused)
        Announce(hardwareDocument, capacityChanged);
}

BOOL CEventHandler::CheckCapacity(CHardwareCapacityProxy& hardware)
{
    CCorvDoc& document = *m_pDocument;
    // With 3 limits above the switcher's, 2 of them device limits, 1 is left that cannot be cut
    // and the document is refused. With 2 and 2 nothing is left and the check goes on.
    const int above = CCapacity::CountLimitsAboveHardware(document, hardware);
    if (above <= 0)
        return FALSE;
    // Only cameras and keyboards can be cut to fit, and only on the dual-controller model.
    if (above - CCapacity::CountDeviceLimitsAboveHardware(document, hardware) > 0) {
        m_bRefused = TRUE;
        return FALSE;
    }
    // The other models are accepted as they are when device limits alone are too high.
    if (document.GetSystemModel() != kDualControllerModel)
        return FALSE;
    const CCapacity& capacity = *document.GetCapacity();
    if (capacity.GetCameraLimit() <= hardware.GetCameraLimit() &&
        capacity.GetKeyboardLimit() <= hardware.GetKeyboardLimit())
        return FALSE;
    // Yes cuts the tables and returns whether that changed the capacity; No refuses the on-line
    // state just as an excess that cannot be cut does.
    if (AskToCutTables(hardware))
        return document.ApplyHardwareCameraAndKeyboardLimits(hardware);
    m_bRefused = TRUE;
    return FALSE;
}

BOOL CEventHandler::AskToCutTables(CHardwareCapacityProxy& hardware)
{
    const CCapacity& capacity = *m_pDocument->GetCapacity();
    CString text = Loaded(IDS_EARLIER_HARDWARE);
    // The rows to go start one past the switcher's limit: for 16 cameras there and 32 in the
    // document, the text names rows 17 to 32.
    text += RowsToDelete(hardware.GetCameraLimit() + 1, capacity.GetCameraLimit(), IDS_CAMERA);
    text += RowsToDelete(hardware.GetKeyboardLimit() + 1, capacity.GetKeyboardLimit(), IDS_KEYBOARD);
    text += Loaded(IDS_ADJUST_AUTOMATICALLY);
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CEventHandler::Announce(LPDISPATCH hardwareDocument, BOOL capacityChanged)
{
    CCorvDoc& document = *m_pDocument;
    // The adoption stands on the left of the || on purpose: on the right it would be skipped
    // whenever the tables had already been cut.
    capacityChanged = document.AdoptHardwareCapacity(document.GetCapacity()->GetHardwareCapacity()) || capacityChanged;
    FireHardwareChange(document.GetAdviseList(), hardwareDocument);
    if (capacityChanged) {
        FireSystemCapacityChange(document.GetAdviseList(), document.GetCapacity()->GetIDispatch(FALSE));
        // Remembered for AnswerText, which redraws the views once the on-line request has
        // succeeded.
        m_bCapacityChanged = TRUE;
    }
    ShowStatusText(Loaded(IDS_CORVANE_IS_ONLINE));
    if (CFrameWnd* frame = MainFrame())
        frame->SendMessage(kOnLineStateChangedMessage);
    CSupervisorDriver* supervisor = document.GetSupervisor();
    // The test of IsInitialized keeps a later link-up from initialising a running supervisor
    // again.
    if (document.GetSystemModel() == kDualControllerModel && document.IsControllerHostLocal() &&
        supervisor != nullptr && !supervisor->IsInitialized())
        InitializeSupervisor(hardwareDocument);
}

void CEventHandler::InitializeSupervisor(LPDISPATCH hardwareDocument)
{
    CCorvDoc& document = *m_pDocument;
    const SCODE result = document.GetSupervisor()->Initialize(document.GetIDispatch(FALSE), hardwareDocument);
    if (result == S_OK) {
        // From now on the supervisor's reference holds the document, as a client's does.
        if (!document.m_bEmbedded) {
            // The flag makes the release happen once: a document already embedded skips it, and a
            // later initialisation finds the flag set.
            document.m_bEmbedded = TRUE;
            document.ExternalRelease();
        }
        document.WatchSupervisor();
        return;
    }
    document.ReleaseSupervisor();
    AfxMessageBox(result == kSupervisorAlreadyRunning ? IDS_SUPERVISOR_ALREADY_ONLINE : IDS_SUPERVISOR_NOT_INITIALIZED);
}

void CEventHandler::LinkLost()
{
    CCorvDoc& document = *m_pDocument;
    document.ReleaseSupervisor();
    document.GetHardwareDocument().GetHandle().DetachDispatch();
    ShowStatusText(Loaded(IDS_CORVANE_IS_OFFLINE));
    // A client of an embedded document gets the status text as an event as well.
    if (document.m_bEmbedded)
        FireSameToAll(document.GetAdviseList(), ConfigurationDocumentEventDispid::WriteStatusLine,
                      reinterpret_cast<const BYTE*>(VTS_BSTR), static_cast<LPCTSTR>("Corvane is offline"));
    // Last: when no hardware document can be made, the failure ends the call as an automation
    // error (an exception of another kind must not leave the dispatch map) and the document
    // stays off line without one.
    try {
        document.CreateHardwareDocument();
    } catch (const CHardwareDocCreationException&) {
        AfxThrowOleException(E_FAIL);
    }
}

void CEventHandler::GoOnLine(LONG id, SCODE status)
{
    CCorvDoc& document = Document();
    if (status != S_OK || m_bRefused)
        document.ReleaseSupervisor();
    // AnswerText overwrites status, after which a refusal looks like a failure of the server. This
    // copy keeps the two apart for the beep and for the command at the end.
    const BOOL refused = m_bRefused;
    // Comes before the sinks are told, because it may replace the status they receive.
    const CString text = AnswerText(status);
    // The refusal is the document's own verdict: it goes to the status bar without a beep.
    if (status != S_OK && !refused && ShouldBeep())
        MessageBeep(kSimpleBeep);
    ShowStatusText(text);
    // The request is closed and its sink taken before the answer is fired, so a sink that calls
    // back finds no request under way.
    document.GetOnLineState().SetGoingOnLine(FALSE);
    const CComPtr<IDispatch> caller = document.GetOnLineState().TakeGoOnLineSink();
    FirePropertyChangeTo(document.GetAdviseList(), caller, id, HardwareDocumentDispid::GoOnLine, VT_EMPTY, status);
    if (document.m_bEmbedded)
        FireSameToAll(document.GetAdviseList(), ConfigurationDocumentEventDispid::WriteStatusLine,
                      reinterpret_cast<const BYTE*>(VTS_BSTR), text.GetString());
    if (!refused)
        return;
    // Cleared here and nowhere else, so a refusal lasts until one GoOnLine has reported it and the
    // next attempt starts without it.
    m_bRefused = FALSE;
    // Posted, not sent, so that going off line begins after the hardware server's call has
    // returned.
    if (CFrameWnd* frame = MainFrame())
        frame->PostMessage(WM_COMMAND, ID_ONLINE_GO_OFF_LINE);
}

// A refusal takes precedence over the server's own status. It also leaves m_bCapacityChanged set,
// as a failed request does, for a later success to consume.
CString CEventHandler::AnswerText(SCODE& status)
{
    if (m_bRefused) {
        status = kLinkCapacityDiffers;
        return OnLineResultText(status);
    }
    if (status == S_OK && m_bCapacityChanged) {
        m_bCapacityChanged = FALSE;
        m_pDocument->UpdateAllViews();
    }
    return OnLineResultText(status);
}

// For an embedded document a beep makes sense if the operator is working in its view; a missing
// frame, child or view counts as no.
BOOL CEventHandler::ShouldBeep() const
{
    if (!m_pDocument->m_bEmbedded)
        return TRUE;
    CFrameWnd* frame = MainFrame();
    CFrameWnd* child = frame == nullptr ? nullptr : frame->GetActiveFrame();
    CView* view = child == nullptr ? nullptr : child->GetActiveView();
    // The views have no property sheet of their own yet: the view itself is the place.
    return view != nullptr && CWnd::GetFocus() == view;
}

// Its entry in the dispatch map lets the server's call succeed, even after Forget, as the document
// is not touched.
void CEventHandler::ControllerInUse(LONG, SCODE, SHORT) {}

// The server calls by these ids. Each parameter list must match its method's signature, since the
// arguments are passed by the list.
BEGIN_DISPATCH_MAP(CEventHandler, CCmdTarget)
    DISP_FUNCTION_ID(CEventHandler, "Hardware", ObjectDispid::Hardware, Hardware, VT_EMPTY,
                     VTS_I4 VTS_SCODE VTS_DISPATCH)
    DISP_FUNCTION_ID(CEventHandler, "GoOnLine", HardwareDocumentDispid::GoOnLine, GoOnLine, VT_EMPTY, VTS_I4 VTS_SCODE)
    DISP_FUNCTION_ID(CEventHandler, "ControllerInUse", HardwareDocumentDispid::ControllerInUse, ControllerInUse,
                     VT_EMPTY, VTS_I4 VTS_SCODE VTS_I2)
END_DISPATCH_MAP()

}  // namespace corvane::corv
