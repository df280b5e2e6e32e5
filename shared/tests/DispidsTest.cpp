// Every member of an interface has a DISPID of its own: two members sharing one would make
// the dispatcher call the wrong member and a sink hear the wrong notification.
#include "shared/AlarmDispids.h"
#include "shared/CameraDispids.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/KeyboardDispids.h"
#include "shared/MonitorDispids.h"
#include "shared/RowDispids.h"
#include "shared/SequenceDispids.h"
#include "shared/SinkDispids.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"
#include "shared/TimeEventDispids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace corvane {

namespace {

// Pools all the lists before looking for duplicates, so a value shared between two lists fails
// just like one repeated inside a list. For example, {1, 5} and {5, 7} become 1, 5, 5, 7 and give
// false. The lists are taken by reference because an array passed by value would decay to a
// pointer, on which std::begin does not work. Anything else with a begin and an end will do as
// well.
template <class... Lists>
bool AllDistinct(const Lists&... lists)
{
    // The fold below appends one list after another to this copy, so the callers' constant arrays
    // stay untouched.
    std::vector<DISPID> dispids;
    (dispids.insert(dispids.end(), std::begin(lists), std::end(lists)), ...);
    // Sorting brings equal values together, which adjacent_find needs because it compares
    // neighbours only. Without it, 5, 7, 5 would pass as distinct.
    std::sort(dispids.begin(), dispids.end());
    // Reaching the end means that no two neighbours were equal. The answer is a plain yes or no,
    // so a failing check names the list through its message but not the value that clashed.
    return std::adjacent_find(dispids.begin(), dispids.end()) == dispids.end();
}

// Covers the two documents, system capacity, diagnostic information, the configuration server's
// tables, rows and cameras, and the transfer sink. Each check stands for one pool of numbers, and
// values are compared only within a pool. The expectations are not fatal, so one clash does not
// hide another further down. The lists are written by hand: a member added to a header takes part
// only once it is listed here too.
TEST(Dispids, EveryMemberOfAnInterfaceHasItsOwn)
{
    namespace H = HardwareDocumentDispid;
    // The document repeats the general object members, such as Advise and Parent, under its own
    // namespace, so they are listed from there and not from ObjectDispid. Settings, tables and
    // commands share the one pool with them.
    const DISPID hardwareDocument[] = {H::ObjectType,
                                       H::Document,
                                       H::Version,
                                       H::OnLine,
                                       H::SoftwareRevision,
                                       H::Cookie,
                                       H::SystemCapacity,
                                       H::Hardware,
                                       H::Advise,
                                       H::Unadvise,
                                       H::LocalAdvise,
                                       H::LocalUnadvise,
                                       H::Parent,
                                       H::SendAllHardwarePropertyChangeNotifications,
                                       H::DirectAccessCookie,
                                       H::ConvertDirectAccessDispid,
                                       H::Baud,
                                       H::DataBits,
                                       H::StopBits,
                                       H::Parity,
                                       H::Handshaking,
                                       H::ComPort,
                                       H::AutoBaud,
                                       H::SystemVersion,
                                       H::SystemSpecificationVersion,
                                       H::DiagnosticInformation,
                                       H::Host,
                                       H::CorvaneID,
                                       H::SystemModel,
                                       H::Copyright,
                                       H::CentralizedDispatcher,
                                       H::DirectAccessInterface,
                                       H::DirectAccessAvailable,
                                       H::DirectAccessReady,
                                       H::RegisterDirectEventInterface,
                                       H::UnregisterDirectEventInteface,
                                       H::BackUpController,
                                       H::CommunicationPortSetup,
                                       H::MiscellaneousSetup,
                                       H::Cameras,
                                       H::Monitors,
                                       H::Sequences,
                                       H::Keyboards,
                                       H::Users,
                                       H::MonitorGroups,
                                       H::Alarms,
                                       H::TimeEvents,
                                       H::QSLScript,
                                       H::AudioGroups,
                                       H::ServiceRequests,
                                       H::WideMonitorBroadcastMessage,
                                       H::SystemTime,
                                       H::MonitorBroadcastMessage,
                                       H::ControllerInUse,
                                       H::ControllerMirroringEnabled,
                                       H::VideoBaysAndCardsStatus,
                                       H::MirroringUpdateInProgress,
                                       H::GoOnLine,
                                       H::PerformQSL,
                                       H::GoOffLineAndResetSystem,
                                       H::RefreshExternalBays};
    // Checked alone, so the hardware document may use a number that the configuration document
    // uses for something else. The message tells this check from the others in the same test when
    // it fails.
    EXPECT_TRUE(AllDistinct(hardwareDocument)) << "hardware document";

    namespace C = ConfigurationDocumentDispid;
    // Many names here also occur in the hardware document's list, but they are separate constants
    // in another namespace. A change to one of them in one header has to be made in the other as
    // well if the two are meant to agree; this test does not compare them.
    const DISPID configurationDocument[] = {C::ObjectType,
                                            C::SystemModel,
                                            C::Version,
                                            C::SoftwareRevision,
                                            C::CommunicationPortSetup,
                                            C::MiscellaneousSetup,
                                            C::Cameras,
                                            C::Monitors,
                                            C::Sequences,
                                            C::Keyboards,
                                            C::Users,
                                            C::MonitorGroups,
                                            C::Alarms,
                                            C::TimeEvents,
                                            C::QSLScript,
                                            C::BackUpController,
                                            C::Copyright,
                                            C::SystemCapacity,
                                            C::Hardware,
                                            C::Cookie,
                                            C::Parent,
                                            C::SystemTime,
                                            C::MonitorBroadcastMessage,
                                            C::ControllerInUse,
                                            C::ControllerMirroringEnabled,
                                            C::WideMonitorBroadcastMessage,
                                            C::OnLine,
                                            C::Baud,
                                            C::DataBits,
                                            C::StopBits,
                                            C::Parity,
                                            C::Handshaking,
                                            C::Host,
                                            C::ComPort,
                                            C::CorvaneID,
                                            C::AutoBaud,
                                            C::Document,
                                            C::CentralizedDispatcher,
                                            C::Download,
                                            C::Upload,
                                            C::Advise,
                                            C::Unadvise,
                                            C::GoOnLine,
                                            C::GoOffLine,
                                            C::PerformQSL,
                                            C::GoOffLineAndResetSystem,
                                            C::SendAllHardwarePropertyChangeNotifications,
                                            C::SetSystemModel,
                                            C::Application,
                                            C::Documents,
                                            C::SetVisible,
                                            C::GetVisible,
                                            C::Activate,
                                            C::FullName,
                                            C::Name,
                                            C::Path,
                                            C::JumpToTable,
                                            C::Saved,
                                            C::Save,
                                            C::SaveAs,
                                            C::Close,
                                            C::SetupCommPort,
                                            C::ClientDispatch,
                                            C::ResetClientDispatch,
                                            C::StatusAppModified,
                                            C::StatusLineMessage,
                                            C::GetMonitorOATHStatus,
                                            C::GetKeyboardOATHStatus,
                                            C::Scenefield,
                                            C::SetUserLoginInfo,
                                            C::ActivateAlarmGuidePage,
                                            C::ReleaseAlarmGuide,
                                            C::SetAlarmsOfType,
                                            C::GetAlarmsOfType,
                                            C::AudioGroups,
                                            C::ServiceRequests};
    // Members that act on the document itself, such as Save and Close, are pooled with the
    // controller's settings and tables, so a new number has to be free among all of them.
    EXPECT_TRUE(AllDistinct(configurationDocument)) << "configuration document";

    namespace Y = SystemCapacityDispid;
    // Holds only the general object members, taken from the capacity object's own namespace. The
    // capacities themselves come from Y::Values in the check below.
    const DISPID capacityObject[] = {Y::ObjectType,       Y::Document,
                                     Y::Version,          Y::OnLine,
                                     Y::SoftwareRevision, Y::Cookie,
                                     Y::SystemCapacity,   Y::Hardware,
                                     Y::Advise,           Y::Unadvise,
                                     Y::LocalAdvise,      Y::LocalUnadvise,
                                     Y::Parent,           Y::SendAllHardwarePropertyChangeNotifications};
    // Pooling the two finds a capacity that repeats another capacity as well as one that lands on
    // a general member such as Cookie. Values is passed as a whole, so an entry added to it is
    // checked without any change here.
    EXPECT_TRUE(AllDistinct(capacityObject, Y::Values)) << "system capacity";

    namespace D = DiagnosticInformationDispid;
    // Lists the members that have a constant each. The digests kept together in D::TableDigests
    // join them in the check, so they must not be repeated here: the same constant listed twice
    // would count as a clash.
    const DISPID diagnosticInformation[] = {D::ControllerOperational,
                                            D::ControllerOnLine,
                                            D::ControllerGoOnLineResult,
                                            D::ControllerDetectedLanCarrier,
                                            D::BatteryFailed,
                                            D::ControllerTemperature,
                                            D::ControllerTemperatureStatus,
                                            D::TableConfigurationDigest,
                                            D::SequenceDigest};
    // The general object members are not part of this pool, so the check speaks only for the
    // diagnostic members and the table digests among themselves.
    EXPECT_TRUE(AllDistinct(diagnosticInformation, D::TableDigests)) << "diagnostic information";

    namespace O = ObjectDispid;
    namespace T = TableDispid;
    namespace R = RowDispid;
    // One pool for everything that tables and rows of the configuration server have in common: the
    // general object members, the two configuration object members, the table members, the row
    // members and the notifications. This is stricter than keeping each interface distinct, since
    // a table member such as Count may not share a number with a row member such as LogicalNumber
    // either. The camera checks further down reuse the array, so a value added here must also be
    // free among the camera members.
    const DISPID tablesAndRows[] = {O::ObjectType,
                                    O::Document,
                                    O::Version,
                                    O::OnLine,
                                    O::SoftwareRevision,
                                    O::Cookie,
                                    O::SystemCapacity,
                                    O::Hardware,
                                    O::Advise,
                                    O::Unadvise,
                                    O::LocalAdvise,
                                    O::LocalUnadvise,
                                    O::Parent,
                                    O::SendAllHardwarePropertyChangeNotifications,
                                    ConfigurationObjectDispid::Application,
                                    ConfigurationObjectDispid::RawData,
                                    T::Count,
                                    T::Item,
                                    T::NewEnum,
                                    T::Download,
                                    T::Upload,
                                    T::DownloadOther,
                                    T::UploadOther,
                                    T::DownloadLockout,
                                    T::UploadLockout,
                                    T::NewObject,
                                    T::CopyObject,
                                    T::SaveTable,
                                    T::ConfiguredItems,
                                    T::PhysicalNumber,
                                    R::Number,
                                    R::LogicalNumber,
                                    R::ClientStorage,
                                    R::Text,
                                    R::WideText,
                                    R::LockedUsers,
                                    R::LockedKeyboards,
                                    R::IconTypeDescription,
                                    R::IconIdentity,
                                    NotificationDispid::TableEntryChanged,
                                    NotificationDispid::NonSpecificPropertyChange,
                                    NotificationDispid::ConfigureIcon};
    // Checked by itself first. If this fails, both camera checks below fail too, because they
    // contain the same values, so this is the message to look at first.
    EXPECT_TRUE(AllDistinct(tablesAndRows)) << "tables and rows of the configuration server";
    namespace Cs = CamerasDispid;
    // The members that the camera table has beyond those of a general table. The hardware test
    // lists the same five, to be checked against a different set of shared members.
    const DISPID cameraTable[] = {Cs::ConfigureVideoLossResponse, Cs::DownloadVideoLossResponse,
                                  Cs::UploadVideoLossResponse, Cs::DownloadRemoteLockout, Cs::UploadRemoteLockout};
    // The extra table members must avoid each other and everything in tablesAndRows. They are not
    // compared with the members of a single camera, which have a check of their own.
    EXPECT_TRUE(AllDistinct(tablesAndRows, cameraTable)) << "camera table of the configuration server";
    namespace Cr = CameraDispid;
    // The configuration server's camera carries stored settings, from
    // RemoteFunctionLockedKeyboards to IsControllable, and after them the live state and commands.
    // The hardware test repeats only the second group, from RemoteLockUser on, so a new live
    // member belongs in both lists and a new setting only in this one.
    const DISPID camera[] = {Cr::RemoteFunctionLockedKeyboards,
                             Cr::RemoteFunctionLockedUsers,
                             Cr::RemoteID,
                             Cr::RemoteBay,
                             Cr::TrunkMonitor,
                             Cr::CameraGroup,
                             Cr::CameraType,
                             Cr::EnableVideoLossResponse,
                             Cr::IsControllable,
                             Cr::RemoteLockUser,
                             Cr::VideoPresent,
                             Cr::AlarmDisplayingVideo,
                             Cr::VideoLossDetectionCapable,
                             Cr::VideoLossResponseActive,
                             Cr::PositionDataAvailable,
                             Cr::PerformRemoteFunction,
                             Cr::PerformExtendedRemoteFunction,
                             Cr::SetAbsolutePosition,
                             Cr::GetAbsolutePosition,
                             Cr::BeginRepetitivePositionUpdates,
                             Cr::EndRepetitivePositionUpdates,
                             Cr::GetDeviceInfo};
    // Since tablesAndRows contains the notifications, a camera member that took the number of
    // TableEntryChanged, for example, would fail here.
    EXPECT_TRUE(AllDistinct(tablesAndRows, camera)) << "camera of the configuration server";

    namespace S = TransferSinkDispid;
    // Six kinds of transfer, each with a download and an upload member. They are told apart by
    // number, so the two directions of one kind need different values just as two kinds do.
    const DISPID transferSink[] = {S::Download,        S::DownloadOther,         S::DownloadSequence,
                                   S::DownloadLockout, S::DownloadRemoteLockout, S::DownloadAlarm,
                                   S::Upload,          S::UploadOther,           S::UploadSequence,
                                   S::UploadLockout,   S::UploadRemoteLockout,   S::UploadAlarm};
    // No shared members are added, so the sink may reuse numbers that the tables use. TableDispid
    // has a Download as well, and nothing here requires the two to be equal or different.
    EXPECT_TRUE(AllDistinct(transferSink)) << "transfer sink";
}

// Builds each hardware interface from small groups of shared members plus its own. The groups
// exist because the interfaces do not all offer the same ones: a group belongs in a check only if
// that interface has its members. Adding an unneeded group would forbid harmless reuse of a
// number, and leaving out a needed one would let a clash through.
TEST(Dispids, EveryMemberOfAHardwareTableOrRowHasItsOwn)
{
    namespace O = ObjectDispid;
    namespace T = TableDispid;
    namespace R = RowDispid;
    // The group that goes into every check of this test. It takes the general members from
    // ObjectDispid, as tablesAndRows does, but adds the two direct access members where the
    // configuration server has Application and RawData. A new value here must therefore be free in
    // every hardware table and row.
    const DISPID everyObject[] = {O::ObjectType,
                                  O::Document,
                                  O::Version,
                                  O::OnLine,
                                  O::SoftwareRevision,
                                  O::Cookie,
                                  O::SystemCapacity,
                                  O::Hardware,
                                  O::Advise,
                                  O::Unadvise,
                                  O::LocalAdvise,
                                  O::LocalUnadvise,
                                  O::Parent,
                                  O::SendAllHardwarePropertyChangeNotifications,
                                  HardwareObjectDispid::DirectAccessCookie,
                                  HardwareObjectDispid::ConvertDirectAccessDispid};
    // Kept apart from collection because the sequence table is checked with these two but without
    // Count, Item and NewEnum.
    const DISPID transfers[] = {T::Download, T::Upload};
    // Joined in the camera, monitor and alarm table checks.
    const DISPID collection[] = {T::Count, T::Item, T::NewEnum};
    // Joined for cameras and monitors only. Together with transfers and collection it repeats
    // values already compared in tablesAndRows; what is new in this test is the comparison with
    // the direct access members and with each table's own.
    const DISPID deviceTable[] = {T::DownloadOther, T::UploadOther, T::DownloadLockout, T::UploadLockout};
    // Shared by monitors and keyboards. These four do not occur in tablesAndRows, so the checks
    // for those two rows are the only ones that compare them with anything.
    const DISPID userError[] = {R::DisplayingError, R::ErrorDisplay, R::ErrorCode, R::LockingUser};
    // An array of one, because AllDistinct needs something it can iterate over. Of the row members
    // in tablesAndRows, only Number takes part in the hardware rows.
    const DISPID row[] = {R::Number};

    namespace Cs = CamerasDispid;
    // The same constants as in the configuration server's camera table. They have to be free in
    // both pools, so a new value must be tried against both lists.
    const DISPID cameras[] = {Cs::ConfigureVideoLossResponse, Cs::DownloadVideoLossResponse,
                              Cs::UploadVideoLossResponse, Cs::DownloadRemoteLockout, Cs::UploadRemoteLockout};
    // The fullest table check, with all three table groups. A remote lockout member equal to the
    // plain DownloadLockout from deviceTable would be caught here.
    EXPECT_TRUE(AllDistinct(everyObject, transfers, collection, deviceTable, cameras)) << "cameras";
    namespace Ms = MonitorsDispid;
    // Only the alarm transfers are special to monitors; the other transfers come from the shared
    // groups.
    const DISPID monitors[] = {Ms::DownloadAlarm, Ms::UploadAlarm};
    // The monitor table has the same groups as the camera table, but the two tables' own members
    // are never pooled, so they may overlap.
    EXPECT_TRUE(AllDistinct(everyObject, transfers, collection, deviceTable, monitors)) << "monitors";
    namespace S = SequencesDispid;
    // S stands for SequencesDispid in this test and for TransferSinkDispid in the one above. Both
    // have a DownloadSequence and an UploadSequence, so a line copied from one test to the other
    // would compile and check the wrong constant.
    const DISPID sequences[] = {S::DeleteSequence,
                                S::DownloadProgrammedSequences,
                                S::UploadProgrammedSequences,
                                S::DeleteAllSequences,
                                S::DownloadSequence,
                                S::UploadSequence};
    // Neither collection nor deviceTable is pooled here, so the sequence members are compared only
    // with the general object members, the two plain transfers and each other.
    EXPECT_TRUE(AllDistinct(everyObject, transfers, sequences)) << "sequences";
    // The one member that the alarm table adds to the shared groups.
    const DISPID alarms[] = {AlarmsDispid::ResetAllAlarms};
    // Leaves out deviceTable, so ResetAllAlarms is not compared with the lockout transfers.
    EXPECT_TRUE(AllDistinct(everyObject, transfers, collection, alarms)) << "alarms";

    namespace C = CameraDispid;
    // C stands for CameraDispid here and for ConfigurationDocumentDispid in the test above. Only
    // the live part of the camera is listed; stored settings such as CameraType are checked with
    // the configuration server's camera.
    const DISPID camera[] = {C::RemoteLockUser,
                             C::VideoPresent,
                             C::AlarmDisplayingVideo,
                             C::VideoLossDetectionCapable,
                             C::VideoLossResponseActive,
                             C::PositionDataAvailable,
                             C::PerformRemoteFunction,
                             C::PerformExtendedRemoteFunction,
                             C::SetAbsolutePosition,
                             C::GetAbsolutePosition,
                             C::BeginRepetitivePositionUpdates,
                             C::EndRepetitivePositionUpdates,
                             C::GetDeviceInfo};
    // Rows are pooled with the general object members and Number, not with the table groups, so a
    // camera member may share a number with Count as far as this check goes. The check against
    // tablesAndRows above is what rules that out for the same constants.
    EXPECT_TRUE(AllDistinct(everyObject, row, camera)) << "camera";
    namespace M = MonitorDispid;
    // Pairs such as SequenceForward and AlarmSequenceForward, or AdvanceSequence and
    // AdvanceAlarmSequence, differ only in the sequence they name. A shared number between them
    // would be easy to overlook in the header, so both halves of each pair have to be listed.
    const DISPID monitor[] = {M::VCR,
                              M::SequenceFirstMonitor,
                              M::SequenceUser,
                              M::SequenceKeyboard,
                              M::CameraArmed,
                              M::CameraAlarm,
                              M::AlarmVideoIndex,
                              M::RespondingToAlarm,
                              M::MonitorArmed,
                              M::Camera,
                              M::Sequence,
                              M::SequenceForward,
                              M::SequenceRun,
                              M::LockUser,
                              M::AlarmSequenceForward,
                              M::AlarmSequenceRun,
                              M::BroadcastingMessage,
                              M::ExtraMessage,
                              M::AdvanceSequence,
                              M::AdvanceAlarmSequence,
                              M::AcknowledgeAlarm};
    // Includes userError, so LockUser from this list and LockingUser from the shared group must
    // differ in value, though their names are nearly alike.
    EXPECT_TRUE(AllDistinct(everyObject, row, userError, monitor)) << "monitor";
    namespace K = KeyboardDispid;
    // Acknowledge and BeepingAcknowledge are separate members and need separate numbers.
    const DISPID keyboard[] = {K::User,      K::Monitor,    K::PerformingRemoteFunction, K::BeepingAcknowledge,
                               K::SoundBeep, K::Acknowledge};
    // The same shared groups as for a monitor. Keyboard and monitor members are not compared with
    // each other, so both may use one number.
    EXPECT_TRUE(AllDistinct(everyObject, row, userError, keyboard)) << "keyboard";
    // DisplayingVideo here and AlarmDisplayingVideo in the camera list are different constants on
    // different interfaces, and no check compares them.
    const DISPID alarm[] = {AlarmDispid::Active, AlarmDispid::DisplayingVideo, AlarmDispid::ResetAlarm};
    // Without userError, because that group is joined for monitors and keyboards only.
    EXPECT_TRUE(AllDistinct(everyObject, row, alarm)) << "alarm";
    // One command and one state, which take part in no other check.
    const DISPID timeEvent[] = {TimeEventDispid::Execute, TimeEventDispid::State};
    // With so few members of its own, this check mostly guards against a clash with the general
    // object members, Number or the direct access members.
    EXPECT_TRUE(AllDistinct(everyObject, row, timeEvent)) << "time event";
}

}  // namespace

}  // namespace corvane
