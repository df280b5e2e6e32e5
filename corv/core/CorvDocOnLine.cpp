// The configuration document's road on line and off line: the go-on-line request, the
// capacity take-over, the Communication Setup dialog, and letting go of the hardware when the
// document ends.
#include "corv/core/CorvDoc.h"

#include "corv/core/CorvExceptions.h"
#include "corv/core/EventHandler.h"
#include "corv/core/model/AdviseHardwareSinks.h"
#include "corv/core/model/EventFiring.h"
#include "corv/core/model/ExternalHold.h"
#include "corv/editors/CommunicationSetupDlg.h"
#include "corv/res/resource.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

namespace {

// The model with a primary and a back-up controller, and a supervisor.
constexpr LONG kDualControllerModel = 5;

// What the Communication Setup dialog takes: these rates, data bits, stop bits and parities
// (by their codes 0 to 2), each by its text; the host text that stands for this computer.
constexpr LONG kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr SHORT kDataBits[] = {7, 8};
constexpr SHORT kStopBits[] = {1, 2};
constexpr LPCTSTR kParityTexts[] = {"None", "Odd", "Even"};
constexpr LPCTSTR kLocalHost = "Local";

CString NumberText(LONG value)
{
    CString text;
    text.Format("%ld", static_cast<long>(value));
    return text;
}

// The text of value when it is one of choices; empty otherwise.
template <class T, size_t N>
CString ChoiceText(T value, const T (&choices)[N])
{
    for (T choice : choices)
        if (choice == value)
            return NumberText(choice);
    return CString();
}

// The choice whose text is text; null when there is none.
template <class T, size_t N>
const T* ChoiceOf(const CString& text, const T (&choices)[N])
{
    for (const T& choice : choices)
        if (text == NumberText(choice))
            return &choice;
    return nullptr;
}

// Whether the switcher's capacity is read when going on line, rather than sent to it.
bool ReadsSwitcherCapacity(LONG model)
{
    return model == 2 || model == 4 || model == kDualControllerModel;
}

void ShowStatusText(UINT stringId, bool onlyWhenVisible)
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (frame == nullptr || (onlyWhenVisible && !frame->IsWindowVisible()))
        return;
    CString text;
    text.LoadString(stringId);
    frame->SetMessageText(text);
}

}  // namespace

void CCorvDoc::GoOnLine(LPDISPATCH sink, LONG id)
{
    if (m_nSystemModel == 0 || m_bOnLine || m_bGoingOnLine)
        return;
    // After a failed re-creation there is no hardware document to ask.
    if (GetHardwareDocumentCookie() == 0)
        AfxThrowOleException(CO_E_OBJNOTCONNECTED);
    m_bGoingOnLine = TRUE;
    ShowStatusText(IDS_ATTEMPTING_ONLINE, true);
    CUser* user = m_users->FirstLevelOneUser();
    if (user == nullptr) {
        m_bGoingOnLine = FALSE;
        ShowStatusText(IDS_CORVANE_IS_OFFLINE, false);
        AfxMessageBox(IDS_NO_LEVEL_ONE_USER);
        return;
    }
    const CString password = user->GetPasswordText().Left(m_capacity->GetUserPasswordLength());
    m_pGoOnLineSink = sink;
    CExternalHold hold(*this);
    try {
        m_supervisor.StartSupervisorIfWanted();
        m_onLineSetup->SendSettingsToHardware(m_hardwareDocument);
        m_backUpController->SendSettingsToHardware();
        LPDISPATCH capacity = ReadsSwitcherCapacity(m_nSystemModel) ? nullptr : m_modelCapacity->GetIDispatch(FALSE);
        m_hardwareDocument.GoOnLine(user->GetLogicalNumber(), password, GetSystemModel(), capacity,
                                    GetEventHandler().GetIDispatch(FALSE), id);
    } catch (CException*) {
        // No answer will come: the next request must not be taken for a repeat.
        m_bGoingOnLine = FALSE;
        m_pGoOnLineSink = nullptr;
        throw;
    }
}

void CCorvDoc::GoOffLine(BOOL recreate)
{
    if (!m_bOnLine) {
        m_hardwareDocument.GetHandle().Release();
        if (recreate)
            RecreateHardwareDocument();
        return;
    }
    m_bOnLine = FALSE;
    // The destructor calls without the re-create flag: the count it holds is not raised.
    if (recreate)
        InternalAddRef();
    if (CHardwareBindingTable* binding = m_binding.GetBindingTable()) {
        const CHardwareDispatch handle = m_hardwareDocument.GetHandle();
        AdviseHardwareSinks(binding->GetAdviseLists(), binding->GetCount(), handle, binding->GetCookies(), FALSE);
    }
    UnbindHardwareObjects();
    m_hardwareDocument.GetHandle().Release();
    FireHardwareChange(m_adviseList, nullptr);
    if (!recreate)
        return;
    RecreateHardwareDocument();
    InternalRelease();
}

void CCorvDoc::RecreateHardwareDocument()
{
    try {
        CreateHardwareDocument();
    } catch (const CHardwareDocCreationException&) {
        AfxMessageBox(IDS_HARDWARE_DOCUMENT_CREATION_FAILED, MB_ICONEXCLAMATION);
    }
}

void CCorvDoc::SetupCommPort(HWND window)
{
    CWnd* parent = CWnd::FromHandle(window);
    if (parent == nullptr)
        return;
    const BOOL dual = m_nSystemModel == kDualControllerModel;
    CCommunicationSetupDlg dialog(dual, parent);
    dialog.m_primary = SetupFieldsOf(*m_onLineSetup);
    dialog.m_backUp = SetupFieldsOf(*m_backUpController);
    dialog.m_strHost = m_onLineSetup->GetHost();
    if (dialog.DoModal() != IDOK)
        return;
    ApplySetupFields(dialog.m_primary, *m_onLineSetup);
    if (dual)
        ApplySetupFields(dialog.m_backUp, *m_backUpController);
    m_onLineSetup->SetHost(dialog.m_strHost == kLocalHost ? "" : dialog.m_strHost.GetString());
    if (dialog.m_bGoOnLine)
        GoOnLine(nullptr, 0);
}

CControllerSetupFields CCorvDoc::SetupFieldsOf(const CSystemControllerInterface& controller)
{
    CControllerSetupFields fields;
    fields.baud = NumberText(controller.GetBaud());
    fields.dataBits = ChoiceText(controller.GetDataBits(), kDataBits);
    fields.stopBits = ChoiceText(controller.GetStopBits(), kStopBits);
    const LONG parity = controller.GetParity();
    if (parity >= 0 && parity < static_cast<LONG>(std::size(kParityTexts)))
        fields.parity = kParityTexts[parity];
    fields.handshaking = controller.GetHandshaking();
    fields.autoBaud = controller.GetAutoBaud();
    fields.comPort = controller.GetComPort();
    return fields;
}

void CCorvDoc::ApplySetupFields(const CControllerSetupFields& fields, CSystemControllerInterface& controller)
{
    if (const LONG* baud = ChoiceOf(fields.baud, kBaudRates))
        controller.SetBaud(*baud);
    if (const SHORT* dataBits = ChoiceOf(fields.dataBits, kDataBits))
        controller.SetDataBits(*dataBits);
    if (const SHORT* stopBits = ChoiceOf(fields.stopBits, kStopBits))
        controller.SetStopBits(*stopBits);
    for (SHORT parity = 0; parity < static_cast<SHORT>(std::size(kParityTexts)); ++parity)
        if (fields.parity == kParityTexts[parity])
            controller.SetParity(parity);
    controller.SetHandshaking(fields.handshaking);
    controller.SetAutoBaud(fields.autoBaud);
    controller.SetComPort(fields.comPort);
}

void CCorvDoc::OnGoOffLine()
{
    GoOffLine(TRUE);
}

BOOL CCorvDoc::AdoptHardwareCapacity(CHardwareCapacityProxy& hardware)
{
    CCapacity& capacity = *m_capacity;
    // Each table grows to the switcher's size when that is larger; the capacity takes the
    // size the table has then.
    const struct {
        int index;
        std::function<LONG(LONG)> grow;
        LONG (CHardwareCapacityProxy::*limit)();
    } tables[] = {
        {CapacityIndex::CameraLimit, [this](LONG n) { return m_cameras->Grow(n); },
         &CHardwareCapacityProxy::GetCameraLimit},
        {CapacityIndex::MonitorLimit, [this](LONG n) { return m_monitors->Grow(n); },
         &CHardwareCapacityProxy::GetMonitorLimit},
        {CapacityIndex::SequenceLimit, [this](LONG n) { return m_sequences->Grow(n); },
         &CHardwareCapacityProxy::GetSequenceLimit},
        {CapacityIndex::KeyboardLimit, [this](LONG n) { return m_keyboards->Grow(n); },
         &CHardwareCapacityProxy::GetKeyboardLimit},
        {CapacityIndex::UserLimit, [this](LONG n) { return m_users->Grow(n); }, &CHardwareCapacityProxy::GetUserLimit},
        {CapacityIndex::MonitorGroupLimit, [this](LONG n) { return m_monitorGroups->Grow(n); },
         &CHardwareCapacityProxy::GetMonitorGroupLimit},
        {CapacityIndex::AlarmLimit, [this](LONG n) { return m_alarms->Grow(n); },
         &CHardwareCapacityProxy::GetAlarmLimit},
        {CapacityIndex::TimeEventLimit, [this](LONG n) { return m_timeEvents->Grow(n); },
         &CHardwareCapacityProxy::GetTimeEventLimit},
        {CapacityIndex::AudioGroupLimit, [this](LONG n) { return m_audioGroups->Grow(n); },
         &CHardwareCapacityProxy::GetAudioGroupLimit},
        {CapacityIndex::ServiceRequestLimit, [this](LONG n) { return m_serviceRequests->Grow(n); },
         &CHardwareCapacityProxy::GetServiceRequestLimit},
    };
    BOOL changed = FALSE;
    BOOL keyboardsGrew = FALSE;
    const LONG keyboardsBefore = capacity.GetKeyboardLimit();
    for (const auto& table : tables) {
        const LONG count = table.grow((hardware.*table.limit)());
        if (count == capacity.GetValue(table.index))
            continue;
        capacity.SetValue(table.index, count);
        changed = TRUE;
        keyboardsGrew = keyboardsGrew || (table.index == CapacityIndex::KeyboardLimit && count > keyboardsBefore);
    }
    const SHORT yLimit = hardware.GetMonitorOverlayYPositionLimit();
    if (yLimit < capacity.GetMonitorOverlayYPositionLimit()) {
        const SHORT xLimit = hardware.GetMonitorOverlayXPositionLimit();
        capacity.SetValue(CapacityIndex::MonitorOverlayXPositionLimit, xLimit);
        capacity.SetValue(CapacityIndex::MonitorOverlayYPositionLimit, yLimit);
        m_monitors->CheckOverlayPositions(xLimit, yLimit);
    }
    changed = capacity.UpdateFromHardware() || changed;
    changed = m_script->GrowToHardwareLimit() || changed;
    if (keyboardsGrew) {
        m_cameras->ResizeKeyboardSets();
        m_monitors->ResizeKeyboardSets();
        m_monitorGroups->ResizeKeyboardSets();
    }
    return changed;
}

BOOL CCorvDoc::ApplyHardwareCameraAndKeyboardLimits(CHardwareCapacityProxy& hardware)
{
    const LONG cameras = hardware.GetCameraLimit();
    const LONG keyboards = hardware.GetKeyboardLimit();
    m_capacity->SetValue(CapacityIndex::CameraLimit, cameras);
    m_capacity->SetValue(CapacityIndex::KeyboardLimit, keyboards);
    m_cameras->SetCameraCount(static_cast<SHORT>(cameras));
    m_keyboards->Resize(keyboards);
    m_monitors->LimitToCapacity();
    m_monitorGroups->LimitToCapacity();
    m_alarms->LimitAlarmCameras();
    m_users->ClampDefaultLogonCameras();
    m_sequences->RemoveStepsAboveCameraLimit();
    return TRUE;
}

CEventHandler& CCorvDoc::GetEventHandler()
{
    if (!m_pEventHandler)
        m_pEventHandler.reset(new CEventHandler(this));
    return *m_pEventHandler;
}

void CCorvDoc::LeaveHardwareForDestruction()
{
    if (GetHardwareDocumentCookie() != 0)
        CallSwallowingExceptions(LogCategory::Automation, "withdrawing the event handler from the hardware document",
                                 [this] { m_hardwareDocument.Unadvise(GetEventHandler().GetIDispatch(FALSE), 0); });
    // The hardware server may still hold the handler and call it after the document is gone.
    GetEventHandler().Forget();
    CallSwallowingExceptions(LogCategory::Automation, "going off line at the document's end",
                             [this] { GoOffLine(FALSE); });
    m_binding.ReleaseBindingTable();
    ReleaseSupervisor();
    WaitForWatcher();
    m_adviseQueue.Clear();
    m_pGoOnLineSink = nullptr;
}

}  // namespace corvane::corv
