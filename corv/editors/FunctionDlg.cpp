/*
 * Turns a time event's stored function data into dialog values and back. Preset decodes the data
 * into the public members, OnInitDialog and Choose show the fields that kChoiceFields gives the
 * choice, OnOK reads the controls and lets CheckValues refuse them, and Store encodes the members
 * again. Preset has to run before the dialog opens: opening keeps the members as they are, while a
 * later choice resets them to defaults. A message is held twice, as the edit's text and as
 * m_codes; broadcast messages are stored from the codes, the other messages from the text.
 */
#include "corv/editors/FunctionDlg.h"

#include "corv/editors/res/TimeEventIds.h"
#include "corv/gridkit/CharacterEntryDlg.h"
#include "corv/gridkit/ReceiverCommand.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Monitors.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"

#include <algorithm>
#include <array>

namespace corvane::corv {

namespace {

constexpr SHORT kModel6900 = 5;
constexpr SHORT kBlank = 0x20;

// A button's position here is its Choice value, which is how OnCommand finds the choice. The
// Choice enumeration, this list and kChoiceFields must keep the same order; the static_assert
// below catches only a differing count.
constexpr std::array<int, 14> kChoiceIds{
    IDC_FN_NONE,         IDC_FN_LOAD_SEQUENCE,   IDC_FN_UNLOAD_SEQUENCE,   IDC_FN_SEQUENCE_CONTROL,
    IDC_FN_SWITCH,       IDC_FN_REMOTE_CONTROL,  IDC_FN_BROADCAST_MESSAGE, IDC_FN_PRINT_MESSAGE,
    IDC_FN_ARM_MONITORS, IDC_FN_DISARM_MONITORS, IDC_FN_ARM_ALARMS,        IDC_FN_DISARM_ALARMS,
    IDC_FN_SYNCHRONIZE,  IDC_FN_EXECUTE_QSL,
};

constexpr LPCTSTR kActions[] = {"Hold", "Next", "Previous", "Run Forward", "Run Backward"};

// The parameter fields, each shown with its caption.
constexpr int kFieldIds[] = {IDC_FN_SEQUENCE,  IDC_FN_ACTION,        IDC_FN_CAMERA,      IDC_FN_CAMERA_FUNCTION,
                             IDC_FN_DATA,      IDC_FN_START_MONITOR, IDC_FN_END_MONITOR, IDC_FN_START_ALARM,
                             IDC_FN_END_ALARM, IDC_FN_MESSAGE};

// Which fields a choice uses.
struct ChoiceFields {
    bool sequence;
    bool action;
    bool camera;  // with the camera function and its data
    bool startMonitor;
    bool endMonitor;
    bool alarms;
    bool message;
    // What Store writes as the function. Loading and unloading share one value, as do arming and
    // disarming, so it takes the sequence number or the arm flag to tell such a pair apart.
    SHORT function;
};
constexpr ChoiceFields kChoiceFields[] = {
    {false, false, false, false, false, false, false, kTimeEventNoFunction},
    {true, false, false, true, false, false, false, kTimeEventSequence},
    {false, false, false, true, false, false, false, kTimeEventSequence},
    {false, true, false, true, false, false, false, kTimeEventSequenceControl},
    {false, false, true, true, false, false, false, kTimeEventSwitch},
    {false, false, true, false, false, false, false, kTimeEventRemoteControl},
    {false, false, false, false, false, false, true, kTimeEventBroadcastMessage},
    {false, false, false, false, false, false, true, kTimeEventPrintMessage},
    {false, false, false, true, true, false, false, kTimeEventArmMonitors},
    {false, false, false, true, true, false, false, kTimeEventArmMonitors},
    {false, false, false, false, false, true, false, kTimeEventArmAlarms},
    {false, false, false, false, false, true, false, kTimeEventArmAlarms},
    {false, false, false, false, false, false, false, kTimeEventSynchronize},
    {false, false, false, false, false, false, true, kTimeEventExecuteQsl},
};
static_assert(std::size(kChoiceFields) == kChoiceIds.size());

const ChoiceFields& FieldsOf(int choice)
{
    // A choice outside the table is pulled to its nearest end: -1, which DDX_Radio gives when no
    // button is set, uses the "no function" row.
    return kChoiceFields[std::size_t(std::clamp(choice, 0, int(kChoiceIds.size()) - 1))];
}

int ChoiceOf(const TimeEventFunctionData& data)
{
    switch (data.function) {
    case kTimeEventSequence:
        // One stored function covers two buttons: sequence 7 presets "load", sequence 0 presets
        // "unload". The arm flag splits the monitor and alarm functions in the same way.
        return data.sequence != 0 ? CFunctionDlg::kLoadSequence : CFunctionDlg::kUnloadSequence;
    case kTimeEventSequenceControl:
        return CFunctionDlg::kSequenceControl;
    case kTimeEventSwitch:
        return CFunctionDlg::kSwitch;
    case kTimeEventRemoteControl:
        return CFunctionDlg::kRemoteControl;
    case kTimeEventBroadcastMessage:
        return CFunctionDlg::kBroadcastMessage;
    case kTimeEventPrintMessage:
        return CFunctionDlg::kPrintMessage;
    case kTimeEventArmMonitors:
        return data.arm ? CFunctionDlg::kArmMonitors : CFunctionDlg::kDisarmMonitors;
    case kTimeEventArmAlarms:
        return data.arm ? CFunctionDlg::kArmAlarms : CFunctionDlg::kDisarmAlarms;
    case kTimeEventSynchronize:
        return CFunctionDlg::kSynchronize;
    case kTimeEventExecuteQsl:
        return CFunctionDlg::kExecuteQsl;
    default:
        return CFunctionDlg::kNoFunction;
    }
}

CString Loaded(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

bool IsAuxiliary(int function)
{
    // Relies on the auxiliary and preposition functions being numbered without a gap between these
    // two. Preset and Store must both use this test, since it decides whether list index and
    // parameter differ by one.
    return function >= kReceiverAuxOn && function <= kReceiverPrepositionShow;
}

// A code's printable 8-bit character, "." for the others.
char NarrowOfCode(SHORT code)
{
    // 0x41 gives "A" and 0xE9 keeps its byte, while 0x1F, 0x7F and 0x100 each give ".". The result
    // is therefore for display and for the 8-bit text; the code itself cannot be recovered from
    // it.
    return code >= 0x20 && code <= 0xFF && code != 0x7F ? char(code) : '.';
}

}  // namespace

CFunctionDlg::CFunctionDlg(CConfigurationDocument& document, CWnd* parent)
    : CDialog(IDD_FUNCTION, parent), m_strAction(kActions[0]), m_document(document)
{
    const LONG length = m_document.GetCapacity() != nullptr
                            ? LONG(m_document.GetCapacity()->GetTimeEventMessageLength())
                            : 0;
    // Sets the number of message positions for the dialog's lifetime, as MessageLength answers the
    // size of this vector. Without a capacity it is 0.
    m_codes.assign(std::size_t(std::max<LONG>(length, 0)), kBlank);
    m_strCameraFunction = kReceiverFunctions[0].name;
}

bool CFunctionDlg::IsModel6900() const
{
    // On this model the operator enters logical monitor numbers while the data holds physical
    // ones, so Preset, Store and CheckValues all branch on it.
    return m_document.GetSystemModel() == kModel6900;
}

int CFunctionDlg::MessageLength() const
{
    return int(m_codes.size());
}

LONG CFunctionDlg::PhysicalMonitor(int logical) const
{
    CMonitors* monitors = m_document.GetMonitors();
    // 0 stands for "no such monitor", whether the table is absent, the number is below 1 or the
    // lookup finds none; CheckValues tests for it.
    return monitors != nullptr && logical >= 1 ? monitors->PhysicalNumber(logical) : 0;
}

LONG CFunctionDlg::LogicalMonitor(LONG physical) const
{
    CMonitors* monitors = m_document.GetMonitors();
    CMonitor* monitor = monitors != nullptr ? monitors->GetAt(physical) : nullptr;
    return monitor != nullptr ? monitor->GetLogicalNumber() : 0;
}

void CFunctionDlg::Preset(const TimeEventFunctionData& data)
{
    m_nChoice = ChoiceOf(data);
    m_nSequence = int(data.sequence);
    // An action outside the list becomes an empty text, which matches no entry in Store, so the
    // stored value survives unless the operator picks an action.
    m_strAction = data.sequenceAction >= 0 && data.sequenceAction < SHORT(std::size(kActions))
                      ? kActions[data.sequenceAction]
                      : "";
    m_nCamera = int(std::max<LONG>(data.camera, 0));
    m_nStartMonitor = int(IsModel6900() ? LogicalMonitor(data.monitor) : data.monitor);
    m_nEndMonitor = int(IsModel6900() ? LogicalMonitor(data.lastMonitor) : data.lastMonitor);
    m_nStartAlarm = int(data.alarm);
    m_nEndAlarm = int(data.lastAlarm);
    const DecodedReceiverCommand command = DecodeReceiverCommand(DWORD(data.remoteFunction));
    m_nCameraFunction = command.function.value_or(kReceiverNone);
    const int parameter = command.parameter.value_or(0);
    // The auxiliary and preposition lists start at parameter 1, so parameter 5 is shown as index
    // 4, and a missing parameter as the first entry. Store adds the 1 again.
    m_nData = IsAuxiliary(m_nCameraFunction) ? std::max(parameter - 1, 0) : parameter;
    m_strCameraFunction = kReceiverFunctions[m_nCameraFunction].name;
    CString text = data.text;
    // Store writes one character for each position of a broadcast message, so a short one comes
    // back padded with blanks.
    text.TrimRight(' ');
    m_strMessage = TypedFromEightBit(text);
    std::fill(m_codes.begin(), m_codes.end(), kBlank);
    // The blanks go in first because the stored codes may be fewer than the positions: 8 codes in
    // a message of 12 leave the last 4 blank. Surplus codes are dropped.
    std::copy_n(data.wide.begin(), std::min(data.wide.size(), m_codes.size()), m_codes.begin());
}

void CFunctionDlg::Store(TimeEventFunctionData& data) const
{
    const ChoiceFields& fields = FieldsOf(m_nChoice);
    data.function = fields.function;
    // The reverse of Preset's conversion; on the model 6900 an entered number without a monitor
    // would be stored as 0, which CheckValues refuses beforehand.
    const auto monitorNumber = [this](int entered) { return IsModel6900() ? PhysicalMonitor(entered) : LONG(entered); };
    if (fields.startMonitor)
        data.monitor = monitorNumber(m_nStartMonitor);
    if (fields.endMonitor)
        data.lastMonitor = monitorNumber(m_nEndMonitor);
    switch (m_nChoice) {
    case kLoadSequence:
        data.sequence = m_nSequence;
        break;
    case kUnloadSequence:
        // Sequence 0 is what marks an unload, since the function value is the same as for a load.
        data.sequence = 0;
        break;
    case kSequenceControl:
        for (SHORT action = 0; action < SHORT(std::size(kActions)); ++action)
            if (m_strAction == kActions[action])
                data.sequenceAction = action;
        break;
    case kSwitch:
    case kRemoteControl: {
        data.camera = m_nCamera;
        // Index 4 of an auxiliary or preposition list goes back as parameter 5; for the other
        // functions the index is the parameter.
        const int parameter = IsAuxiliary(m_nCameraFunction) ? m_nData + 1 : m_nData;
        data.remoteFunction = LONG(EncodeReceiverCommand(m_strCameraFunction, parameter));
        break;
    }
    case kBroadcastMessage:
        data.text.Empty();
        // Built from the codes and not from m_strMessage, so the text has exactly one character
        // for each position, and a code with no 8-bit character leaves "." there while data.wide
        // keeps the code itself.
        for (const SHORT code : m_codes)
            data.text += NarrowOfCode(code);
        data.wide = m_codes;
        break;
    case kPrintMessage:
    case kExecuteQsl:
        // The text's own 16-bit form goes with it.
        data.text = EightBitFromTyped(m_strMessage);
        data.wide.clear();
        break;
    case kArmMonitors:
    case kArmAlarms:
        data.arm = TRUE;
        break;
    case kDisarmMonitors:
    case kDisarmAlarms:
        data.arm = FALSE;
        break;
    default:
        break;
    }
    if (fields.alarms) {
        data.alarm = m_nStartAlarm;
        data.lastAlarm = m_nEndAlarm;
    }
}

CString CFunctionDlg::CheckValues() const
{
    CCapacity* capacity = m_document.GetCapacity();
    // Without a capacity there are no limits to check against, so the values are accepted as they
    // are.
    if (capacity == nullptr)
        return CString();
    const ChoiceFields& fields = FieldsOf(m_nChoice);
    const auto outside = [](int value, LONG low, LONG high) { return value < low || value > high; };
    if (fields.sequence && outside(m_nSequence, 1, LONG(capacity->GetSequenceLimit())))
        return Loaded(IDS_FN_SEQUENCE_INVALID);
    if (IsModel6900()) {
        const LONG limit = LONG(capacity->GetLogicalMonitorNumberLimit());
        if (fields.startMonitor) {
            if (outside(m_nStartMonitor, 1, limit))
                return Loaded(IDS_FN_FIRST_LOGICAL_MONITOR_INVALID);
            if (PhysicalMonitor(m_nStartMonitor) == 0)
                return Loaded(IDS_FN_START_MONITOR_UNASSIGNED);
        }
        if (fields.endMonitor) {
            if (PhysicalMonitor(m_nEndMonitor) == 0)
                return Loaded(IDS_FN_END_MONITOR_UNASSIGNED);
            if (outside(m_nEndMonitor, 1, limit))
                return Loaded(IDS_FN_LAST_MONITOR_INVALID);
            // The order is judged on physical numbers, because those are what Store writes.
            // Logical 12 on physical 3 up to logical 5 on physical 8 is accepted, although 12 is
            // greater than 5.
            if (PhysicalMonitor(m_nEndMonitor) < PhysicalMonitor(m_nStartMonitor))
                return Loaded(IDS_FN_MONITOR_ORDER_FIRST) + Loaded(IDS_FN_MONITOR_ORDER_SECOND);
        }
    } else {
        const LONG limit = LONG(capacity->GetMonitorLimit());
        if (fields.startMonitor && outside(m_nStartMonitor, 1, limit))
            return Loaded(IDS_FN_FIRST_MONITOR_INVALID);
        if (fields.endMonitor && outside(m_nEndMonitor, 1, limit))
            return Loaded(IDS_FN_LAST_MONITOR_INVALID);
        if (fields.endMonitor && m_nEndMonitor < m_nStartMonitor)
            return Loaded(IDS_FN_MONITOR_ORDER);
    }
    if (fields.alarms) {
        const LONG limit = LONG(capacity->GetAlarmLimit());
        if (outside(m_nStartAlarm, 1, limit))
            return Loaded(IDS_FN_FIRST_ALARM_INVALID);
        if (outside(m_nEndAlarm, 1, limit))
            return Loaded(IDS_FN_LAST_ALARM_INVALID);
        if (m_nEndAlarm < m_nStartAlarm)
            return Loaded(IDS_FN_ALARM_ORDER);
    }
    if (fields.camera) {
        if (outside(m_nCamera, 1, LONG(capacity->GetLogicalCameraNumberLimit())))
            return Loaded(IDS_FN_CAMERA_INVALID);
        CCameras* cameras = m_document.GetCameras();
        // A number within the limit is not enough: the logical camera must also be assigned to a
        // physical one.
        if (cameras == nullptr || cameras->PhysicalNumber(m_nCamera) == 0)
            return Loaded(IDS_FN_CAMERA_UNDEFINED);
    }
    // Measured in the 8-bit form, the form in which the text is stored: with 24 positions, 24
    // characters pass and 25 are refused.
    if (fields.message && EightBitFromTyped(m_strMessage).GetLength() > MessageLength()) {
        CString text;
        text.Format(Loaded(IDS_FN_MESSAGE_TOO_LONG), MessageLength());
        return text;
    }
    return CString();
}

void CFunctionDlg::ShowParameters()
{
    for (const int id : kFieldIds)
        ShowField(id, FALSE);
    // While the dialog opens, the members hold what Preset put there, and the defaults below would
    // overwrite it.
    if (m_bInitializing)
        return;
    CCameras* cameras = m_document.GetCameras();
    // Camera 1 is offered only when it is assigned; otherwise the field starts at 0, which
    // CheckValues refuses until the operator enters a camera.
    m_nCamera = cameras != nullptr && cameras->PhysicalNumber(1) != 0 ? 1 : 0;
    m_nSequence = 1;
    m_nStartMonitor = m_nEndMonitor = 1;
    // The default is physical monitor 1 here too, shown under its logical number; it is 0 when the
    // monitor table has no entry for it.
    if (IsModel6900())
        m_nStartMonitor = m_nEndMonitor = int(LogicalMonitor(1));
    m_nStartAlarm = m_nEndAlarm = 1;
    m_strAction = kActions[0];
    m_nCameraFunction = kReceiverNone;
    m_strCameraFunction = kReceiverFunctions[kReceiverNone].name;
    m_nData = 0;
    std::fill(m_codes.begin(), m_codes.end(), kBlank);
    m_strMessage.Empty();
}

void CFunctionDlg::ShowField(int id, BOOL show)
{
    if (m_hWnd == nullptr)
        return;
    // A field's caption has the field's ID plus a fixed offset, so a new field needs its caption
    // numbered the same way to be shown and hidden with it.
    for (const int control : {id, id + IDC_FN_LABEL_OFFSET})
        if (CWnd* window = GetDlgItem(control))
            window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CFunctionDlg::Choose(int choice)
{
    m_nChoice = choice;
    // Must come before the fields are shown, as it hides them all. Once the dialog is open it also
    // discards what was entered for the previous choice.
    ShowParameters();
    const ChoiceFields& fields = FieldsOf(choice);
    // Matters only while initialising, since ShowParameters has otherwise just set the sequence to
    // 1; 0 would be read back as an unload.
    if (choice == kLoadSequence && m_nSequence == 0)
        m_nSequence = 1;
    ShowField(IDC_FN_SEQUENCE, fields.sequence);
    ShowField(IDC_FN_ACTION, fields.action);
    ShowField(IDC_FN_CAMERA, fields.camera);
    ShowField(IDC_FN_CAMERA_FUNCTION, fields.camera);
    ShowField(IDC_FN_DATA, fields.camera);
    ShowField(IDC_FN_START_MONITOR, fields.startMonitor);
    ShowField(IDC_FN_END_MONITOR, fields.endMonitor);
    ShowField(IDC_FN_START_ALARM, fields.alarms);
    ShowField(IDC_FN_END_ALARM, fields.alarms);
    ShowField(IDC_FN_MESSAGE, fields.message);
    if (!m_bInitializing && m_hWnd != nullptr) {
        // The list has to hold the current function's parameters before UpdateData can select one
        // by its index. During initialisation OnInitDialog does both steps itself.
        FillDataList();
        m_bSettingMessage = true;
        UpdateData(FALSE);
        m_bSettingMessage = false;
    }
}

void CFunctionDlg::FillDataList()
{
    if (auto* data = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FN_DATA))) {
        data->EnableWindow(TRUE);
        FillReceiverParameterList(*data, m_nCameraFunction);
    }
}

BOOL CFunctionDlg::OnInitDialog()
{
    if (m_brushFace.GetSafeHandle() == nullptr)
        m_brushFace.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    const WPARAM monitorDigits = IsModel6900() ? 3 : 2;
    CCapacity* capacity = m_document.GetCapacity();
    // A limit of 999 allows three digits and one of 1000 four; four are also allowed when there is
    // no capacity.
    const WPARAM alarmDigits = capacity != nullptr && capacity->GetAlarmLimit() < 1000 ? 3 : 4;
    SendDlgItemMessage(IDC_FN_SEQUENCE, EM_LIMITTEXT, monitorDigits);
    SendDlgItemMessage(IDC_FN_START_MONITOR, EM_LIMITTEXT, monitorDigits);
    SendDlgItemMessage(IDC_FN_END_MONITOR, EM_LIMITTEXT, monitorDigits);
    SendDlgItemMessage(IDC_FN_START_ALARM, EM_LIMITTEXT, alarmDigits);
    SendDlgItemMessage(IDC_FN_END_ALARM, EM_LIMITTEXT, alarmDigits);
    SendDlgItemMessage(IDC_FN_CAMERA, EM_LIMITTEXT, 4);
    // At least 1, because EM_LIMITTEXT takes 0 as a request for the control's largest limit, not
    // for an empty field.
    SendDlgItemMessage(IDC_FN_MESSAGE, EM_LIMITTEXT, WPARAM(std::max(MessageLength(), 1)));
    if (auto* actions = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FN_ACTION)))
        for (const LPCTSTR action : kActions)
            actions->AddString(action);
    if (auto* functions = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FN_CAMERA_FUNCTION)))
        FillReceiverFunctionList(*functions);

    // The flag makes Choose show the preset choice's fields without resetting the values or
    // writing them to the controls. It is cleared before the operator can choose, so that later
    // choices do get the defaults.
    m_bInitializing = TRUE;
    Choose(m_nChoice);
    FillDataList();
    m_bInitializing = FALSE;
    // The base class now writes the members to the controls, which is why the lists were filled
    // above. Filling the message edit raises EN_CHANGE, and unguarded that would rebuild m_codes
    // from the 8-bit text and lose preset codes such as 0x100.
    m_bSettingMessage = true;
    const BOOL result = CDialog::OnInitDialog();
    m_bSettingMessage = false;
    return result;
}

void CFunctionDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_FN_NONE, m_nChoice);
    DDX_Text(pDX, IDC_FN_SEQUENCE, m_nSequence);
    DDX_CBString(pDX, IDC_FN_ACTION, m_strAction);
    DDX_Text(pDX, IDC_FN_CAMERA, m_nCamera);
    DDX_Text(pDX, IDC_FN_START_MONITOR, m_nStartMonitor);
    DDX_Text(pDX, IDC_FN_END_MONITOR, m_nEndMonitor);
    DDX_Text(pDX, IDC_FN_START_ALARM, m_nStartAlarm);
    DDX_Text(pDX, IDC_FN_END_ALARM, m_nEndAlarm);
    DDX_Text(pDX, IDC_FN_MESSAGE, m_strMessage);
    DDX_CBIndex(pDX, IDC_FN_CAMERA_FUNCTION, m_nCameraFunction);
    DDX_CBIndex(pDX, IDC_FN_DATA, m_nData);
}

void CFunctionDlg::OnOK()
{
    // A number field whose text cannot be read fails the exchange, and the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    // A list with no selection gives -1, which is taken as the first entry.
    if (m_nData < 0)
        m_nData = 0;
    // Store encodes the command by name, so the name must follow the index just read; with nothing
    // selected the earlier name stays.
    if (m_nCameraFunction >= 0 && m_nCameraFunction < kReceiverFunctionCount)
        m_strCameraFunction = kReceiverFunctions[m_nCameraFunction].name;
    const CString refusal = CheckValues();
    if (!refusal.IsEmpty()) {
        AfxMessageBox(refusal);
        return;
    }
    EndDialog(IDOK);
}

BOOL CFunctionDlg::OnCommand(UINT id)
{
    const auto chosen = std::find(kChoiceIds.begin(), kChoiceIds.end(), int(id));
    if (chosen != kChoiceIds.end()) {
        // The position in kChoiceIds is the choice.
        Choose(int(chosen - kChoiceIds.begin()));
        return TRUE;
    }
    if (id == IDC_FN_HELP)
        return TRUE;
    return CDialog::OnCommand(id);
}

void CFunctionDlg::OnComboNotify(UINT id, UINT code)
{
    if (id != IDC_FN_CAMERA_FUNCTION || code != CBN_SELCHANGE)
        return;
    auto* functions = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FN_CAMERA_FUNCTION));
    // Asked from the control itself, because m_nCameraFunction is not updated until the next data
    // exchange. The parameter list depends on the function, so it is filled again below.
    const int index = functions != nullptr ? functions->GetCurSel() : -1;
    if (index < 0 || index >= kReceiverFunctionCount)
        return;
    m_nCameraFunction = index;
    m_strCameraFunction = kReceiverFunctions[index].name;
    FillDataList();
}

void CFunctionDlg::OnEditNotify(UINT id, UINT code)
{
    // Changes made by the dialog itself are passed over, because they come with codes that the
    // 8-bit text cannot fully express.
    if (id != IDC_FN_MESSAGE || code != EN_CHANGE || m_bSettingMessage)
        return;
    GetDlgItemText(IDC_FN_MESSAGE, m_strMessage);
    TakeMessageCodes();
}

void CFunctionDlg::TakeMessageCodes()
{
    const CString typed = EightBitFromTyped(m_strMessage);
    // Through BYTE first, as a plain char can be negative: 0xE9 becomes code 233 and not -23. All
    // positions are written, so codes from a longer earlier text do not linger.
    for (std::size_t position = 0; position < m_codes.size(); ++position)
        m_codes[position] = int(position) < typed.GetLength() ? SHORT(BYTE(typed[int(position)])) : kBlank;
}

BOOL CFunctionDlg::OnControlRButtonDown(UINT id)
{
    if (id != IDC_FN_MESSAGE || m_nChoice != kBroadcastMessage || m_codes.empty())
        return FALSE;
    CSpecialCharacterDlg dialog(this);
    // The character dialog holds a fixed number of codes, so a longer message is edited only in
    // its first kMaxLength positions; the codes after those keep their values.
    dialog.m_nLength = std::min(MessageLength(), CSpecialCharacterDlg::kMaxLength);
    dialog.m_nReserved = m_document.GetSystemModel();
    CCapacity* capacity = m_document.GetCapacity();
    // Codes count from 0, so a set of 256 characters ends at 255, which is also the limit without
    // a capacity.
    dialog.m_nMaxCode = capacity != nullptr ? int(capacity->GetCharacterSetSize()) - 1 : 255;
    std::copy_n(m_codes.begin(), dialog.m_nLength, dialog.m_codes);
    // Cancelling leaves both the codes and the shown text untouched, and the click still counts as
    // handled.
    if (dialog.DoModal() != IDOK)
        return TRUE;
    std::copy_n(dialog.m_codes, dialog.m_nLength, m_codes.begin());
    CString shown;
    for (const SHORT code : m_codes)
        shown += NarrowOfCode(code);
    shown.TrimRight(' ');
    m_strMessage = TypedFromEightBit(shown);
    // Without the guard, writing the text would make OnEditNotify take the codes from it, and a
    // code shown as "." would turn into 0x2E.
    m_bSettingMessage = true;
    SetDlgItemText(IDC_FN_MESSAGE, m_strMessage);
    m_bSettingMessage = false;
    return TRUE;
}

HBRUSH CFunctionDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_STATIC && nCtlColor != CTLCOLOR_DLG)
        return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The text background gets the same colour as the brush, so captions do not stand out from the
    // dialog. The brush stays a member because Windows goes on using the returned handle and does
    // not free it.
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    return m_brushFace.GetSafeHandle();
}

}  // namespace corvane::corv
