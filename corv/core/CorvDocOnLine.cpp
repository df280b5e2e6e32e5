// The configuration document's road on line and off line: the go-on-line request, the
// capacity take-over, the Communication Setup dialog, and letting go of the hardware when the
// document ends.
#include "corv/core/CorvDoc.h"

#include "corv/core/CorvExceptions.h"
#include "corv/core/EventHandler.h"
#include "corv/core/model/AdviseHardwareSinks.h"
#include "corv/core/model/EventFiring.h"
#include "corv/core/model/ExternalHold.h"
#include "corv/editors/PortSetupDlg.h"
#include "corv/res/resource.h"
#include "shared/SwallowedException.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

namespace corvane::corv {

namespace {

// The model with a primary and a back-up controller, and a supervisor.
constexpr LONG kDualControllerModel = 5;

// This platform counts as the NT family of Windows, whose Communication Setup names the host.
constexpr bool kNtFamily = true;

// What the Communication Setup dialog takes: these rates, data bits, stop bits and parities
// (by their codes 0 to 2), each by its text.
constexpr LONG kBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr SHORT kDataBits[] = {7, 8};
constexpr SHORT kStopBits[] = {1, 2};
constexpr LPCTSTR kParityTexts[] = {"None", "Odd", "Even"};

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
    if (GetSystemModel() == 0 || IsOnLine() || IsGoingOnLine())
        return;
    // After a failed re-creation there is no hardware document to ask.
    if (GetHardwareDocumentCookie() == 0)
        AfxThrowOleException(CO_E_OBJNOTCONNECTED);
    m_onLineState.SetGoingOnLine(TRUE);
    ShowStatusText(IDS_ATTEMPTING_ONLINE, true);
    CUser* user = m_users->FirstLevelOneUser();
    if (user == nullptr) {
        m_onLineState.SetGoingOnLine(FALSE);
        ShowStatusText(IDS_CORVANE_IS_OFFLINE, false);
        AfxMessageBox(IDS_NO_LEVEL_ONE_USER);
        return;
    }
    const CString password = user->GetPasswordText().Left(m_capacity->GetUserPasswordLength());
    m_onLineState.HoldGoOnLineSink(sink);
    CExternalHold hold(*this);
    try {
        m_supervisor.StartSupervisorIfWanted();
        m_onLineSetup->SendSettingsToHardware(m_hardwareDocument);
        m_backUpController->SendSettingsToHardware();
        LPDISPATCH capacity = ReadsSwitcherCapacity(GetSystemModel()) ? nullptr : m_modelCapacity->GetIDispatch(FALSE);
        m_hardwareDocument.GoOnLine(user->GetLogicalNumber(), password, GetSystemModel(), capacity,
                                    GetEventHandler().GetIDispatch(FALSE), id);
    } catch (...) {
        // No answer will come: the next request must not be taken for a repeat.
        m_onLineState.SetGoingOnLine(FALSE);
        m_onLineState.ReleaseGoOnLineSink();
        throw;
    }
}

void CCorvDoc::GoOffLine(BOOL recreate)
{
    if (!IsOnLine()) {
        m_hardwareDocument.GetHandle().Release();
        if (recreate)
            RecreateHardwareDocument();
        return;
    }
    m_onLineState.SetOnLine(FALSE);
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
    // The status bar may still show the answer of going on line.
    ShowStatusText(IDS_CORVANE_IS_OFFLINE, false);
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
    if (!m_pNetworkScan)
        m_pNetworkScan = MakeNetworkScan();
    if (!kNtFamily) {
        CPortSetupDlg dialog(*this, parent);
        RunCommunicationSetup(dialog, FALSE, FALSE);
    } else if (GetSystemModel() == kDualControllerModel) {
        CDualPortSetupDlg dialog(*this, parent, m_pNetworkScan);
        RunCommunicationSetup(dialog, TRUE, TRUE);
    } else {
        CHostPortSetupDlg dialog(*this, parent, m_pNetworkScan);
        RunCommunicationSetup(dialog, TRUE, FALSE);
    }
}

void CCorvDoc::RunCommunicationSetup(CCommSetupDlgBase& dialog, BOOL host, BOOL dual)
{
    dialog.m_primary = SetupFieldsOf(*m_onLineSetup);
    if (dual)
        dialog.m_backUp = SetupFieldsOf(*m_backUpController);
    dialog.m_strCurrentHost = m_onLineSetup->GetHost();
    if (dialog.DoModal() != IDOK)
        return;
    ApplySetupFields(dialog.m_primary, *m_onLineSetup);
    if (dual)
        ApplySetupFields(dialog.m_backUp, *m_backUpController);
    if (host)
        m_onLineSetup->SetHost(dialog.m_strCurrentHost == GetLocalHostText() ? ""
                                                                             : dialog.m_strCurrentHost.GetString());
    if (dialog.m_bGoOnline)
        GoOnLine(nullptr, 0);
}

CControllerSetupFields CCorvDoc::SetupFieldsOf(const CSystemControllerInterface& controller)
{
    CControllerSetupFields fields;
    fields.baudRate = NumberText(controller.GetBaud());
    fields.dataBits = ChoiceText(controller.GetDataBits(), kDataBits);
    fields.stopBits = ChoiceText(controller.GetStopBits(), kStopBits);
    const LONG parity = controller.GetParity();
    if (parity >= 0 && parity < static_cast<LONG>(std::size(kParityTexts)))
        fields.parity = kParityTexts[parity];
    fields.handshaking = controller.GetHandshaking() ? 1 : 0;
    fields.autoBaud = controller.GetAutoBaud() ? 1 : 0;
    fields.commPort = controller.GetComPort();
    return fields;
}

void CCorvDoc::ApplySetupFields(const CControllerSetupFields& fields, CSystemControllerInterface& controller)
{
    if (const LONG* baud = ChoiceOf(fields.baudRate, kBaudRates))
        controller.SetBaud(*baud);
    if (const SHORT* dataBits = ChoiceOf(fields.dataBits, kDataBits))
        controller.SetDataBits(*dataBits);
    if (const SHORT* stopBits = ChoiceOf(fields.stopBits, kStopBits))
        controller.SetStopBits(*stopBits);
    for (SHORT parity = 0; parity < static_cast<SHORT>(std::size(kParityTexts)); ++parity)
        if (fields.parity == kParityTexts[parity])
            controller.SetParity(parity);
    controller.SetHandshaking(fields.handshaking != 0);
    controller.SetAutoBaud(fields.autoBaud != 0);
    // No choice in the list (a port past it) keeps the port as it was.
    if (fields.commPort >= 0)
        controller.SetComPort(static_cast<SHORT>(fields.commPort));
}

void CCorvDoc::OnGoOffLine()
{
    GoOffLine(TRUE);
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
    m_onLineState.ReleaseGoOnLineSink();
}

}  // namespace corvane::corv
