// The members of the proxies of the hardware document and of the system objects.
#include "corv/core/proxies/HardwareCapacityProxy.h"
#include "corv/core/proxies/HardwareDiagnosticInformationProxy.h"
#include "corv/core/proxies/HardwareDocumentProxy.h"
#include "corv/core/proxies/tests/ProxyCalls.h"
#include "corv/core/proxies/tests/PublishedDispids.h"

namespace corvane::corv {

namespace {

using namespace proxy_test;

// Short names for the three invoke flags, so that a case fits on one line. The flag is part of
// what a case expects: a get and a put of one property share the DISPID and differ only here.
constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
constexpr WORD kMethod = DISPATCH_METHOD;

// The three members that the controller interface proxy, the back-up controller proxy and the
// document proxy have in common. As a template, the list holds each proxy class to the same
// DISPIDs, whether or not the classes share an implementation.
template <class Proxy>
std::vector<Case<Proxy>> ControllerInterfaceCases()
{
    namespace C = published::SystemController;
    // The diagnostic information is an object, so its getter has to return a cookie as a LONG; the
    // two versions are 16-bit values.
    return {
        {"GetDiagnosticInformation",
         [](Proxy& p) { return Returned(p.GetDiagnosticInformation()); },
         C::DiagnosticInformation,
         kGet,
         {},
         I4(0x17101)},
        {"GetSystemVersion",
         [](Proxy& p) { return Returned(p.GetSystemVersion()); },
         C::SystemVersion,
         kGet,
         {},
         I2(7)},
        {"GetSystemSpecificationVersion",
         [](Proxy& p) { return Returned(p.GetSystemSpecificationVersion()); },
         C::SystemSpecificationVersion,
         kGet,
         {},
         I2(564)},
    };
}

// A simple put goes through SetProperty: the value is the only argument after the cookie.
template <class Proxy>
std::vector<Case<Proxy>> SerialSettingsCases()
{
    namespace P = published::CommunicationProtocol;
    namespace C = published::SystemController;
    // Wraps a setter call so that it fits a case: the setter returns nothing, while a case's call
    // has to return a value to compare. The inner lambda captures set by copy because the
    // parameter is gone by the time the case runs.
    auto put = [](auto set) {
        return [set](Proxy& p) {
            set(p);
            // None() is also the expected answer of each put, so getters and setters pass through
            // the same comparison.
            return None();
        };
    };
    // Each setter writes another value than its getter reads, except for handshaking, where both
    // are TRUE. The baud rates need VT_I4: 57600 is above 32767 and would turn into -7936 in a
    // SHORT. The last four rows take their DISPIDs from the controller interface, the others from
    // the communication protocol.
    return {
        {"GetBaud", [](Proxy& p) { return Returned(p.GetBaud()); }, P::Baud, kGet, {}, I4(115200)},
        {"SetBaud", put([](Proxy& p) { p.SetBaud(57600); }), P::Baud, kPut, {I4(57600)}, None()},
        {"GetDataBits", [](Proxy& p) { return Returned(p.GetDataBits()); }, P::DataBits, kGet, {}, I2(8)},
        {"SetDataBits", put([](Proxy& p) { p.SetDataBits(7); }), P::DataBits, kPut, {I2(7)}, None()},
        {"GetStopBits", [](Proxy& p) { return Returned(p.GetStopBits()); }, P::StopBits, kGet, {}, I2(2)},
        {"SetStopBits", put([](Proxy& p) { p.SetStopBits(1); }), P::StopBits, kPut, {I2(1)}, None()},
        {"GetParity", [](Proxy& p) { return Returned(p.GetParity()); }, P::Parity, kGet, {}, I2(2)},
        {"SetParity", put([](Proxy& p) { p.SetParity(1); }), P::Parity, kPut, {I2(1)}, None()},
        {"GetHandshaking", [](Proxy& p) { return Returned(p.GetHandshaking()); }, P::Handshaking, kGet, {}, Bool(TRUE)},
        {"SetHandshaking", put([](Proxy& p) { p.SetHandshaking(TRUE); }), P::Handshaking, kPut, {Bool(TRUE)}, None()},
        {"GetComPort", [](Proxy& p) { return Returned(p.GetComPort()); }, C::ComPort, kGet, {}, I2(3)},
        {"SetComPort", put([](Proxy& p) { p.SetComPort(4); }), C::ComPort, kPut, {I2(4)}, None()},
        {"GetAutoBaud", [](Proxy& p) { return Returned(p.GetAutoBaud()); }, C::AutoBaud, kGet, {}, Bool(TRUE)},
        {"SetAutoBaud", put([](Proxy& p) { p.SetAutoBaud(FALSE); }), C::AutoBaud, kPut, {Bool(FALSE)}, None()},
    };
}

// Runs the shared lists against each proxy that has the members. The plain controller interface
// proxy gets only the first list; the serial settings are checked on the back-up controller and
// the document.
TEST(ControllerProxies, CallTheirTwinsControllerMembers)
{
    ExpectCalls(ControllerInterfaceCases<CHardwareSystemControllerInterfaceProxy>());
    ExpectCalls(ControllerInterfaceCases<CHardwareBackUpControllerProxy>());
    ExpectCalls(ControllerInterfaceCases<CHardwareDocumentProxy>());
    ExpectCalls(SerialSettingsCases<CHardwareBackUpControllerProxy>());
    ExpectCalls(SerialSettingsCases<CHardwareDocumentProxy>());
}

// Covers the document's own members: its texts, the getters of its tables and objects, the members
// that take a sink and id, and the on-line and command methods. The members it shares with the
// controllers have their cases in the test above.
TEST(DocumentProxy, CallsTheHardwareDocumentsMembers)
{
    using P = CHardwareDocumentProxy;
    namespace H = published::HardwareDocument;
    // Makes the case for a getter that takes no arguments and returns an object's cookie. All such
    // getters have the same type, so a pointer to member is enough to tell them apart, and a row
    // needs only DISPID, getter and name.
    auto table = [](DISPID dispid, LONG (P::*get)(), const char* member) {
        // The answer is derived from the DISPID, which gives getters with different low 12 bits
        // different cookies: a DISPID ending in 0x005 answers 0x10005. Adding 0x10000 keeps each
        // answer above the 16-bit range, so a result cut to a SHORT would not match.
        return Case<P>{
            member, [get](P& p) { return Returned((p.*get)()); }, dispid, kGet, {}, I4(0x10000 + (dispid & 0xFFF))};
    };
    // In the gets and puts that take a sink, the order is sink, id and then, for a put, the value.
    // The methods further down place sink and id after their own arguments instead.
    ExpectCalls(std::vector<Case<P>>{
        {"GetHost", [](P& p) { return Returned(p.GetHost()); }, H::Host, kGet, {}, Text("control-room")},
        {"SetHost",
         [](P& p) {
             // The last two bytes are above 0x7F and form one character in UTF-8, so this case
             // covers text beyond ASCII; the expected argument is built from the same bytes.
             p.SetHost("caf\xC3\xA9");
             return None();
         },
         H::Host,
         kPut,
         {Text("caf\xC3\xA9")},
         None()},
        {"GetCorvaneID", [](P& p) { return Returned(p.GetCorvaneID()); }, H::CorvaneID, kGet, {}, Text("site 4")},
        {"SetCorvaneID",
         [](P& p) {
             // A different text from the one the getter reads, so the expected argument can only
             // come from this call.
             p.SetCorvaneID("site 5");
             return None();
         },
         H::CorvaneID,
         kPut,
         {Text("site 5")},
         None()},
        {"GetCentralizedDispatcher",
         [](P& p) { return Returned(p.GetCentralizedDispatcher()); },
         H::CentralizedDispatcher,
         kGet,
         {},
         I4(0x17201)},
        {"GetSystemModel", [](P& p) { return Returned(p.GetSystemModel()); }, H::SystemModel, kGet, {}, I2(5)},
        table(H::BackUpController, &P::GetBackUpController, "GetBackUpController"),
        table(H::CommunicationPortSetup, &P::GetCommunicationPortSetup, "GetCommunicationPortSetup"),
        table(H::MiscellaneousSetup, &P::GetMiscellaneousSetup, "GetMiscellaneousSetup"),
        table(H::QSLScript, &P::GetQSLScript, "GetQSLScript"),
        table(H::Cameras, &P::GetCameras, "GetCameras"),
        table(H::Monitors, &P::GetMonitors, "GetMonitors"),
        table(H::Sequences, &P::GetSequences, "GetSequences"),
        table(H::Keyboards, &P::GetKeyboards, "GetKeyboards"),
        table(H::Users, &P::GetUsers, "GetUsers"),
        table(H::MonitorGroups, &P::GetMonitorGroups, "GetMonitorGroups"),
        table(H::Alarms, &P::GetAlarms, "GetAlarms"),
        table(H::TimeEvents, &P::GetTimeEvents, "GetTimeEvents"),
        table(H::AudioGroups, &P::GetAudioGroups, "GetAudioGroups"),
        table(H::ServiceRequests, &P::GetServiceRequests, "GetServiceRequests"),
        {"GetSystemTime",
         [](P& p) { return Returned(p.GetSystemTime(Sink(), 21)); },
         H::SystemTime,
         kGet,
         {Object(Sink()), I4(21)},
         Date(45000.25)},
        {"SetSystemTime",
         [](P& p) {
             // A put of a property with parameters: the value comes last, after sink and id. A
             // DATE counts days, with the time of day as the fraction, so 45001.5 is noon and the
             // 45000.25 of the getter is six in the morning.
             p.SetSystemTime(Sink(), 22, 45001.5);
             return None();
         },
         H::SystemTime,
         kPut,
         {Object(Sink()), I4(22), Date(45001.5)},
         None()},
        {"GetMonitorBroadcastMessage",
         [](P& p) { return Returned(p.GetMonitorBroadcastMessage(Sink(), 23)); },
         H::MonitorBroadcastMessage,
         kGet,
         {Object(Sink()), I4(23)},
         Text("fire drill")},
        {"SetMonitorBroadcastMessage",
         [](P& p) {
             // The message is passed as narrow text here, while the wide message below takes a
             // VARIANT.
             p.SetMonitorBroadcastMessage(Sink(), 24, "all clear");
             return None();
         },
         H::MonitorBroadcastMessage,
         kPut,
         {Object(Sink()), I4(24), Text("all clear")},
         None()},
        {"GetWideMonitorBroadcastMessage",
         [](P& p) { return Returned(p.GetWideMonitorBroadcastMessage(Sink(), 25)); },
         H::WideMonitorBroadcastMessage,
         kGet,
         {Object(Sink()), I4(25)},
         Text("\xE8\xAD\xA6\xE5\xA0\xB1")},
        {"SetWideMonitorBroadcastMessage",
         [](P& p) {
             // The wide message setter takes a VARIANT, so the test has to build one and release
             // it again itself. The expected argument is the plain text, as for the setter with
             // narrow text.
             VARIANT message;
             // A VARIANT on the stack starts with arbitrary contents; this makes it a valid empty
             // one before its fields are set.
             VariantInit(&message);
             // The type has to agree with the member set next, because VariantClear goes by vt
             // when it decides what to free.
             message.vt = VT_BSTR;
             // Allocates a new string, which belongs to message from here on.
             message.bstrVal = BstrFromUtf8("wide");
             // The test keeps its VARIANT across the call and remains responsible for the string
             // in it.
             p.SetWideMonitorBroadcastMessage(Sink(), 26, message);
             // Frees the string; without this each run would leak it.
             VariantClear(&message);
             return None();
         },
         H::WideMonitorBroadcastMessage,
         kPut,
         {Object(Sink()), I4(26), Text("wide")},
         None()},
        {"GetControllerInUse",
         [](P& p) { return Returned(p.GetControllerInUse(Sink(), 27)); },
         H::ControllerInUse,
         kGet,
         {Object(Sink()), I4(27)},
         I2(2)},
        {"SetControllerInUse",
         [](P& p) {
             // Writes 1 where the getter reads 2. The value is expected as I2, while the id before
             // it is I4, so the two integers cannot change places unnoticed.
             p.SetControllerInUse(Sink(), 28, 1);
             return None();
         },
         H::ControllerInUse,
         kPut,
         {Object(Sink()), I4(28), I2(1)},
         None()},
        {"GetControllerMirroringEnabled",
         [](P& p) { return Returned(p.GetControllerMirroringEnabled(Sink(), 29)); },
         H::ControllerMirroringEnabled,
         kGet,
         {Object(Sink()), I4(29)},
         Bool(TRUE)},
        {"SetControllerMirroringEnabled",
         [](P& p) {
             // The value has to arrive as a Bool and not as the integer that a BOOL is in C++;
             // otherwise the twin would get a VT_I4 of 1.
             p.SetControllerMirroringEnabled(Sink(), 30, TRUE);
             return None();
         },
         H::ControllerMirroringEnabled,
         kPut,
         {Object(Sink()), I4(30), Bool(TRUE)},
         None()},
        {"GoOnLine",
         [](P& p) {
             // The longest argument list in these cases: six values after the cookie, with the
             // table object ahead of the sink. Both objects have the same C++ type, so the
             // compiler would accept them in the wrong order; only the expected list tells Table()
             // from Sink().
             p.GoOnLine(17, "secret", 5, Table(), Sink(), 31);
             return None();
         },
         H::GoOnLine,
         kMethod,
         {I4(17), Text("secret"), I2(5), Object(Table()), Object(Sink()), I4(31)},
         None()},
        {"GoOnLine without a capacity",
         [](P& p) {
             // A null capacity is still sent as an object argument that holds null. The list keeps
             // its six entries, so sink and id stay in their places.
             p.GoOnLine(1, "", 2, nullptr, Sink(), 32);
             return None();
         },
         H::GoOnLine,
         kMethod,
         {I4(1), Text(""), I2(2), Object(nullptr), Object(Sink()), I4(32)},
         None()},
        {"GoOffLineAndResetSystem",
         [](P& p) {
             // Takes neither sink nor id, so nothing but the cookie is sent with the call.
             p.GoOffLineAndResetSystem();
             return None();
         },
         H::GoOffLineAndResetSystem,
         kMethod,
         {},
         None()},
        {"PerformQSL",
         [](P& p) {
             // The command text goes first and is expected unchanged; sink and id follow it, as in
             // GoOnLine.
             p.PerformQSL("MON 1 CAM 2", Sink(), 33);
             return None();
         },
         H::PerformQSL,
         kMethod,
         {Text("MON 1 CAM 2"), Object(Sink()), I4(33)},
         None()},
    });
}

// Covers the controller's state getters and the digest, which is the only member here that takes a
// sink and id.
TEST(DiagnosticInformationProxy, CallsTheControllersDiagnosticMembers)
{
    using P = CHardwareDiagnosticInformationProxy;
    namespace D = published::DiagnosticInformation;
    // The two BOOL getters get opposite answers, so they cannot be confused. E_FAIL is the value
    // of the property here, not the result of the call, so the getter has to return it and not
    // raise it. The digest is a method that returns a LONG directly, and 0x13C5A does not fit in
    // 16 bits.
    ExpectCalls(std::vector<Case<P>>{
        {"GetControllerOperational",
         [](P& p) { return Returned(p.GetControllerOperational()); },
         D::ControllerOperational,
         kGet,
         {},
         Bool(TRUE)},
        {"GetControllerOnLine",
         [](P& p) { return Returned(p.GetControllerOnLine()); },
         D::ControllerOnLine,
         kGet,
         {},
         Bool(FALSE)},
        {"GetControllerGoOnLineResult",
         [](P& p) { return Returned(p.GetControllerGoOnLineResult()); },
         D::ControllerGoOnLineResult,
         kGet,
         {},
         Scode(E_FAIL)},
        {"TableConfigurationDigest",
         [](P& p) { return Returned(p.TableConfigurationDigest(Sink(), 41)); },
         D::TableConfigurationDigest,
         kMethod,
         {Object(Sink()), I4(41)},
         I4(0x13C5A)},
    });
}

// The capacity getters differ only in name, DISPID and type, so they are listed in a compact table
// and the full cases are built from it in a loop.
TEST(CapacityProxy, ReadsEveryCapacityValueInItsType)
{
    using P = CHardwareCapacityProxy;
    namespace Y = published::SystemCapacity;
    // One row of the table. The flag and the empty argument list are left out because they are the
    // same for every getter.
    struct Getter {
        // Becomes the name of the case built from this row.
        const char* member;
        // A std::function, because each row's lambda has its own type and the array needs a common
        // one.
        std::function<Value(P&)> call;
        // Taken from the published list, so the proxy's own constant is compared with a separate
        // one.
        DISPID dispid;
        // The type the property is expected to have; the loop below chooses the answer by it. It
        // handles VT_BOOL and VT_I2 and treats anything else as VT_I4, so a row of a fourth type
        // would need a branch of its own.
        VARTYPE type;
    };
    // The parameter is auto because the getters return different types, and so do the pointers to
    // them. Returned is thus called with the getter's own return type, which lets a wrong one show
    // up in the comparison.
    auto get = [](auto member) { return [member](P& p) { return Returned((p.*member)()); }; };
    // A new capacity getter needs a row here with the type its property is published with; nothing
    // else reports a getter that has no row.
    const Getter getters[] = {
        {"GetCharacterSetSize", get(&P::GetCharacterSetSize), Y::CharacterSetSize, VT_I4},
        {"GetPrinterPortAvailable", get(&P::GetPrinterPortAvailable), Y::PrinterPortAvailable, VT_BOOL},
        {"GetAlarmPortAvailable", get(&P::GetAlarmPortAvailable), Y::AlarmPortAvailable, VT_BOOL},
        {"GetComm1PortAvailable", get(&P::GetComm1PortAvailable), Y::Comm1PortAvailable, VT_BOOL},
        {"GetComm2PortAvailable", get(&P::GetComm2PortAvailable), Y::Comm2PortAvailable, VT_BOOL},
        {"GetBroadcastMessageLength", get(&P::GetBroadcastMessageLength), Y::BroadcastMessageLength, VT_I2},
        {"GetBroadcastDurationLimit", get(&P::GetBroadcastDurationLimit), Y::BroadcastDurationLimit, VT_I2},
        {"GetEnableKeyboardPasswordLoginAvailable", get(&P::GetEnableKeyboardPasswordLoginAvailable),
         Y::EnableKeyboardPasswordLoginAvailable, VT_BOOL},
        {"GetEnableConsolePasswordLoginAvailable", get(&P::GetEnableConsolePasswordLoginAvailable),
         Y::EnableConsolePasswordLoginAvailable, VT_BOOL},
        {"GetAdministratorLoginMultipleKeyboardsAvailable", get(&P::GetAdministratorLoginMultipleKeyboardsAvailable),
         Y::AdministratorLoginMultipleKeyboardsAvailable, VT_BOOL},
        {"GetUserLoginDefaultCameraAvailable", get(&P::GetUserLoginDefaultCameraAvailable),
         Y::UserLoginDefaultCameraAvailable, VT_BOOL},
        {"GetPrimaryKeyboardsOnPortExpanderAvailable", get(&P::GetPrimaryKeyboardsOnPortExpanderAvailable),
         Y::PrimaryKeyboardsOnPortExpanderAvailable, VT_BOOL},
        {"GetCameraDisplayLeadingZeroAvailable", get(&P::GetCameraDisplayLeadingZeroAvailable),
         Y::CameraDisplayLeadingZeroAvailable, VT_BOOL},
        {"GetCameraDisplayFourDigitsAvailable", get(&P::GetCameraDisplayFourDigitsAvailable),
         Y::CameraDisplayFourDigitsAvailable, VT_BOOL},
        {"GetCameraDisplayControlStatusAvailable", get(&P::GetCameraDisplayControlStatusAvailable),
         Y::CameraDisplayControlStatusAvailable, VT_BOOL},
        {"GetPrintLogLimitedFormatAvailable", get(&P::GetPrintLogLimitedFormatAvailable),
         Y::PrintLogLimitedFormatAvailable, VT_BOOL},
        {"GetUsePhysicalCameraNumberForOSRDAvailable", get(&P::GetUsePhysicalCameraNumberForOSRDAvailable),
         Y::UsePhysicalCameraNumberForOSRDAvailable, VT_BOOL},
        {"GetEnableVariableSpeedOSRDAvailable", get(&P::GetEnableVariableSpeedOSRDAvailable),
         Y::EnableVariableSpeedOSRDAvailable, VT_BOOL},
        {"GetEnableVideoLossSyncOverrideAvailable", get(&P::GetEnableVideoLossSyncOverrideAvailable),
         Y::EnableVideoLossSyncOverrideAvailable, VT_BOOL},
        {"GetBiphaseCrosspointSet1Available", get(&P::GetBiphaseCrosspointSet1Available),
         Y::BiphaseCrosspointSet1Available, VT_BOOL},
        {"GetBiphaseCrosspointSet2Available", get(&P::GetBiphaseCrosspointSet2Available),
         Y::BiphaseCrosspointSet2Available, VT_BOOL},
        {"GetBiphaseCrosspointsLogicalAvailable", get(&P::GetBiphaseCrosspointsLogicalAvailable),
         Y::BiphaseCrosspointsLogicalAvailable, VT_BOOL},
        {"GetBiphaseAlarmSet1Available", get(&P::GetBiphaseAlarmSet1Available), Y::BiphaseAlarmSet1Available, VT_BOOL},
        {"GetBiphaseAlarmSet2Available", get(&P::GetBiphaseAlarmSet2Available), Y::BiphaseAlarmSet2Available, VT_BOOL},
        {"GetBiphaseAlarmSet3Available", get(&P::GetBiphaseAlarmSet3Available), Y::BiphaseAlarmSet3Available, VT_BOOL},
        {"GetBiphaseAlarmSet4Available", get(&P::GetBiphaseAlarmSet4Available), Y::BiphaseAlarmSet4Available, VT_BOOL},
        {"GetBiphaseAlarmCrosspointsAvailable", get(&P::GetBiphaseAlarmCrosspointsAvailable),
         Y::BiphaseAlarmCrosspointsAvailable, VT_BOOL},
        {"GetExpandConsolePortAvailable", get(&P::GetExpandConsolePortAvailable), Y::ExpandConsolePortAvailable,
         VT_BOOL},
        {"GetExpandPrinterPortAvailable", get(&P::GetExpandPrinterPortAvailable), Y::ExpandPrinterPortAvailable,
         VT_BOOL},
        {"GetCameraLimit", get(&P::GetCameraLimit), Y::CameraLimit, VT_I4},
        {"GetLocalCameraLimit", get(&P::GetLocalCameraLimit), Y::LocalCameraLimit, VT_I4},
        {"GetTitledCameraLimit", get(&P::GetTitledCameraLimit), Y::TitledCameraLimit, VT_I4},
        {"GetLogicalCameraNumberLimit", get(&P::GetLogicalCameraNumberLimit), Y::LogicalCameraNumberLimit, VT_I4},
        {"GetCameraTitleLength", get(&P::GetCameraTitleLength), Y::CameraTitleLength, VT_I2},
        {"GetVideoLossDetection", get(&P::GetVideoLossDetection), Y::VideoLossDetection, VT_BOOL},
        {"GetSatelliteMaster", get(&P::GetSatelliteMaster), Y::SatelliteMaster, VT_BOOL},
        {"GetTotalTrunkLimit", get(&P::GetTotalTrunkLimit), Y::TotalTrunkLimit, VT_I4},
        {"GetRemoteBayLimit", get(&P::GetRemoteBayLimit), Y::RemoteBayLimit, VT_I4},
        {"GetTrunkMonitorLimit", get(&P::GetTrunkMonitorLimit), Y::TrunkMonitorLimit, VT_I4},
        {"GetCameraGroupLimit", get(&P::GetCameraGroupLimit), Y::CameraGroupLimit, VT_I4},
        {"GetMonitorLimit", get(&P::GetMonitorLimit), Y::MonitorLimit, VT_I4},
        {"GetLogicalMonitorNumberLimit", get(&P::GetLogicalMonitorNumberLimit), Y::LogicalMonitorNumberLimit, VT_I4},
        {"GetMonitorTitleLength", get(&P::GetMonitorTitleLength), Y::MonitorTitleLength, VT_I2},
        {"GetControlVCR", get(&P::GetControlVCR), Y::ControlVCR, VT_BOOL},
        {"GetMonitorOverlayBrightnessLimit", get(&P::GetMonitorOverlayBrightnessLimit),
         Y::MonitorOverlayBrightnessLimit, VT_I2},
        {"GetMonitorOverlayXPositionLimit", get(&P::GetMonitorOverlayXPositionLimit), Y::MonitorOverlayXPositionLimit,
         VT_I2},
        {"GetMonitorOverlayYPositionLimit", get(&P::GetMonitorOverlayYPositionLimit), Y::MonitorOverlayYPositionLimit,
         VT_I2},
        {"GetSequenceLimit", get(&P::GetSequenceLimit), Y::SequenceLimit, VT_I4},
        {"GetLogicalSequenceNumberLimit", get(&P::GetLogicalSequenceNumberLimit), Y::LogicalSequenceNumberLimit, VT_I4},
        {"GetSequenceTitleLength", get(&P::GetSequenceTitleLength), Y::SequenceTitleLength, VT_I2},
        {"GetSequenceStepTotalLimit", get(&P::GetSequenceStepTotalLimit), Y::SequenceStepTotalLimit, VT_I4},
        {"GetSequenceStepDwellTimeLimit", get(&P::GetSequenceStepDwellTimeLimit), Y::SequenceStepDwellTimeLimit, VT_I2},
        {"GetKeyboardLimit", get(&P::GetKeyboardLimit), Y::KeyboardLimit, VT_I4},
        {"GetLogicalKeyboardNumberLimit", get(&P::GetLogicalKeyboardNumberLimit), Y::LogicalKeyboardNumberLimit, VT_I4},
        {"GetKeyboardTitleLength", get(&P::GetKeyboardTitleLength), Y::KeyboardTitleLength, VT_I2},
        {"GetUserLimit", get(&P::GetUserLimit), Y::UserLimit, VT_I4},
        {"GetLogicalUserNumberLimit", get(&P::GetLogicalUserNumberLimit), Y::LogicalUserNumberLimit, VT_I4},
        {"GetUserNameLength", get(&P::GetUserNameLength), Y::UserNameLength, VT_I2},
        {"GetUserPasswordLength", get(&P::GetUserPasswordLength), Y::UserPasswordLength, VT_I2},
        {"GetUserPriorityLimit", get(&P::GetUserPriorityLimit), Y::UserPriorityLimit, VT_I2},
        {"GetMonitorGroupLimit", get(&P::GetMonitorGroupLimit), Y::MonitorGroupLimit, VT_I4},
        {"GetLogicalMonitorGroupNumberLimit", get(&P::GetLogicalMonitorGroupNumberLimit),
         Y::LogicalMonitorGroupNumberLimit, VT_I4},
        {"GetAlarmCaptureTimeLimit", get(&P::GetAlarmCaptureTimeLimit), Y::AlarmCaptureTimeLimit, VT_I2},
        {"GetAlarmStepDwellTimeLimit", get(&P::GetAlarmStepDwellTimeLimit), Y::AlarmStepDwellTimeLimit, VT_I2},
        {"GetAlarmLimit", get(&P::GetAlarmLimit), Y::AlarmLimit, VT_I4},
        {"GetLogicalAlarmNumberLimit", get(&P::GetLogicalAlarmNumberLimit), Y::LogicalAlarmNumberLimit, VT_I4},
        {"GetAlarmTitleLength", get(&P::GetAlarmTitleLength), Y::AlarmTitleLength, VT_I2},
        {"GetAlarmCameraLimit", get(&P::GetAlarmCameraLimit), Y::AlarmCameraLimit, VT_I4},
        {"GetAlarmCustomCommandCombinedLengthLimit", get(&P::GetAlarmCustomCommandCombinedLengthLimit),
         Y::AlarmCustomCommandCombinedLengthLimit, VT_I2},
        {"GetTimeEventLimit", get(&P::GetTimeEventLimit), Y::TimeEventLimit, VT_I4},
        {"GetLogicalTimeEventNumberLimit", get(&P::GetLogicalTimeEventNumberLimit), Y::LogicalTimeEventNumberLimit,
         VT_I4},
        {"GetTimeEventMessageLength", get(&P::GetTimeEventMessageLength), Y::TimeEventMessageLength, VT_I2},
        {"GetAudioGroupLimit", get(&P::GetAudioGroupLimit), Y::AudioGroupLimit, VT_I4},
        {"GetLogicalAudioGroupNumberLimit", get(&P::GetLogicalAudioGroupNumberLimit), Y::LogicalAudioGroupNumberLimit,
         VT_I4},
        {"GetAudioGroupTitleLength", get(&P::GetAudioGroupTitleLength), Y::AudioGroupTitleLength, VT_I2},
        {"GetAudioGroupCameraLimit", get(&P::GetAudioGroupCameraLimit), Y::AudioGroupCameraLimit, VT_I4},
        {"GetServiceRequestLimit", get(&P::GetServiceRequestLimit), Y::ServiceRequestLimit, VT_I4},
        {"GetServiceRequestActionLimit", get(&P::GetServiceRequestActionLimit), Y::ServiceRequestActionLimit, VT_I4},
        {"GetServiceRequestActionCombinedLengthLimit", get(&P::GetServiceRequestActionCombinedLengthLimit),
         Y::ServiceRequestActionCombinedLengthLimit, VT_I2},
        {"GetQSLScriptDataLengthLimit", get(&P::GetQSLScriptDataLengthLimit), Y::QSLScriptDataLengthLimit, VT_I4},
        {"GetBaud115200Supported", get(&P::GetBaud115200Supported), Y::Baud115200Supported, VT_BOOL},
        {"GetControllerTemperatureSupported", get(&P::GetControllerTemperatureSupported),
         Y::ControllerTemperatureSupported, VT_BOOL},
        {"GetConsolePortSupportsFastBaud", get(&P::GetConsolePortSupportsFastBaud), Y::ConsolePortSupportsFastBaud,
         VT_BOOL},
        {"GetPrinterPortSupportsFastBaud", get(&P::GetPrinterPortSupportsFastBaud), Y::PrinterPortSupportsFastBaud,
         VT_BOOL},
        {"GetAlarmPortSupportsFastBaud", get(&P::GetAlarmPortSupportsFastBaud), Y::AlarmPortSupportsFastBaud, VT_BOOL},
    };
    // Filled completely before the check, so ExpectCalls receives all getters in one list, as in
    // the other tests.
    std::vector<Case<P>> cases;
    // The answer depends only on the type, so getters of the same type share it and are told apart
    // by their DISPIDs. For VT_I2 it is -2, which no BOOL conversion returns and which would read
    // as 65534 if taken as unsigned. For VT_I4 it is 0x12345, or 74565, which is too large for a
    // SHORT.
    for (const Getter& getter : getters) {
        // Answers that the wrong declared type would change: a BOOL read as I4 gives -1.
        const Value answer = getter.type == VT_BOOL ? Bool(TRUE)
                             : getter.type == VT_I2 ? I2(static_cast<SHORT>(-2))
                                                    : I4(0x12345);
        // Each getter is expected as a property get with no arguments beyond the cookie, and has
        // to return the answer it was given.
        cases.push_back({getter.member, getter.call, getter.dispid, kGet, {}, answer});
    }
    ExpectCalls(cases);
}

}  // namespace

}  // namespace corvane::corv
