// The alarm row: its defaults, its members as clients use them, its alarm cameras, the user
// queries of the alarm displays, its live members and its memory image.
#include "corv/tables/tests/AlarmFixture.h"

#include "corv/core/model/tests/RecordingSink.h"

#include "shared/AlarmDispids.h"
#include "shared/CameraRemoteFunctionDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"
#include "shared/StatusCodes.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include <memory>
#include <utility>

namespace corvane::corv {

using namespace alarm_test;
using namespace model_test;
using namespace sink_test;

namespace {

namespace A = AlarmDispid;

// Exercises one alarm row against the fixture's document, partly through C++ methods and partly
// through its dispatch interface, as a client would reach it. A test brings a row into a known
// state, acts on it, and then reads getters, modified flags, recorded sink or twin calls, or image
// bytes. The derived fixtures build on this one: one arranges groups, monitors and a locked-out
// user, the other attaches a recording twin. Tests that shrink the table first take a reference on
// the row, because the table lets go of it.
class AlarmTest : public AlarmFixture {
protected:
    // GetIDispatch(TRUE) adds a reference and the driver's TRUE makes it release that reference,
    // so a temporary driver leaves the target's count as it was.
    COleDispatchDriver Driver(CCmdTarget& target) { return COleDispatchDriver(target.GetIDispatch(TRUE), TRUE); }

    LONG Long(CCmdTarget& target, DISPID dispid)
    {
        // The start value -99 shows up in a failed comparison if the get leaves value untouched.
        // Asking for VT_I4 converts boolean properties too, where true may arrive as -1, so
        // callers compare flags with zero.
        LONG value = -99;
        Driver(target).GetProperty(dispid, VT_I4, &value);
        return value;
    }
    CString Text(CCmdTarget& target, DISPID dispid)
    {
        CString value;
        Driver(target).GetProperty(dispid, VT_BSTR, &value);
        return value;
    }
};

// ---- defaults ------------------------------------------------------------------------------------

TEST_F(AlarmTest, NewAlarmCallsUpItsOwnCameraAndRespondsThroughEveryGroup)
{
    // The last of the 12 alarms is used, so its number cannot be mistaken for a default of 0 or 1.
    // Its title is 7 characters and 9 blanks.
    CAlarm& alarm = Alarm(12);
    EXPECT_EQ(alarm.GetText(), Padded("Alarm12", 16).c_str());
    EXPECT_EQ(alarm.GetLogicalNumber(), 12);
    EXPECT_EQ(alarms->GetConfiguredRows().GetCount(), kAlarms);
    CAlarmCamerasCollection& collection = alarm.GetAlarmCameraCollection();
    ASSERT_EQ(collection.GetCount(), kAlarmCameras);
    EXPECT_EQ(AlarmCamera(12, 0).GetCamera(), 12);
    EXPECT_EQ(AlarmCamera(12, 0).GetRemoteFunction(), kAlarmCallUpCode);
    // Only the first alarm camera is preset. The other three start with camera 0 and function 0,
    // which stand for an unused entry.
    for (LONG i = 1; i < kAlarmCameras; ++i) {
        EXPECT_EQ(AlarmCamera(12, i).GetCamera(), 0) << i;
        EXPECT_EQ(AlarmCamera(12, i).GetRemoteFunction(), 0) << i;
    }
    // One byte holds a bit for each of the model's eight groups, so 0xFF means that all of them
    // respond.
    EXPECT_EQ(alarm.GetArmAlarmSet().GetLength(), 1);
    EXPECT_EQ(alarm.GetArmAlarmSet().GetData()[0], 0xFF);
    EXPECT_EQ(alarm.GetArmSwitchSet().GetLength(), 1);
    EXPECT_EQ(alarm.GetArmSwitchSet().GetData()[0], 0x00);
}

TEST_F(AlarmTest, AlarmsMadeWhileTheDocumentLoadsWaitForTheirCamerasFromTheFile)
{
    // The flag has to be set before SetSize. Alarm 2 already had four alarm cameras from the
    // fixture, so the expected zero also relies on SetSize not keeping the old row as it was.
    document.loading = TRUE;
    alarms->SetSize(2);
    EXPECT_EQ(Alarm(2).GetAlarmCameraCollection().GetCount(), 0);
}

TEST_F(AlarmTest, UnconfiguringResetsTheAlarmButKeepsItsCamerasTextsAndIcon)
{
    CAlarm& alarm = Alarm(3);
    // The settings are first moved away from their defaults, since otherwise the reset below could
    // not be told from a call that does nothing.
    alarm.SetAlarmType(2);
    alarm.SetEnableTitle(TRUE);
    alarm.SetActivationAction("ON");
    const BYTE none = 0;
    alarm.ReplaceArmAlarm(&none);
    // Assigning kUnconfigured is itself what triggers the reset; no separate call is made.
    alarm.SetLogicalNumber(kUnconfigured);
    EXPECT_EQ(alarm.GetText(), Padded("", 16).c_str());
    EXPECT_EQ(alarm.GetAlarmType(), 0);
    EXPECT_FALSE(alarm.GetEnableTitle());
    EXPECT_EQ(alarm.GetArmAlarmSet().GetData()[0], 0xFF);
    // These survive the reset: the alarm's own camera and the activation text. The row also leaves
    // the configured rows, which go from 12 to 11.
    EXPECT_EQ(AlarmCamera(3, 0).GetCamera(), 3);
    EXPECT_EQ(Text(alarm, A::ActivationAction), "ON");
    EXPECT_EQ(alarms->GetConfiguredRows().GetCount(), kAlarms - 1);
}

// ---- members -------------------------------------------------------------------------------------

struct ShortPut {
    // One put on a new alarm, whose type is 0 and whose flags are clear, with the value expected
    // afterwards and whether the document becomes modified.
    const char* name;
    DISPID dispid;
    SHORT value;
    SHORT stored;
    bool modified;
};

// Type 3 is dropped without an error and leaves 0. Putting the value already held must not mark
// the document, or a client that merely rewrites a property would cause a save.
const ShortPut kShortPuts[] = {
    {"TypeTwoStored", A::AlarmType, 2, 2, true},    {"TypeThreeIgnored", A::AlarmType, 3, 0, false},
    {"TypeUnchanged", A::AlarmType, 0, 0, false},   {"TitleEnabled", A::EnableTitle, 1, 1, true},
    {"ActionEnabled", A::EnableAction, 1, 1, true}, {"ActionUnchanged", A::EnableAction, 0, 0, false},
};

class AlarmShortPuts : public AlarmTest, public testing::WithParamInterface<ShortPut> {};

TEST_P(AlarmShortPuts, StoreWhatTheAlarmAllows)
{
    const ShortPut& c = GetParam();
    CComPtr<CRecordingSink> sink = MakeSink();
    // The cookie 7 given here comes back as the first argument of the notification, which is how
    // the expected call below identifies the subscription.
    Alarm(1).Advise(sink, 7);
    COleDispatchDriver driver = Driver(Alarm(1));
    // The argument travels through a variable argument list, so the type code must tell the driver
    // how to read it: as a short for the type, as a boolean for the two flags.
    driver.SetProperty(c.dispid, c.dispid == A::AlarmType ? VT_I2 : VT_BOOL, c.value);
    // Only zero against nonzero is compared, because a true flag need not read back as 1. The
    // exact type number is checked by the "I2 2" in the notification.
    EXPECT_EQ(Long(Alarm(1), c.dispid) != 0, c.stored != 0);
    EXPECT_EQ(document.modified != FALSE, c.modified);
    std::vector<Call> expected;
    // A changed type is announced to the sink. A changed flag marks the document but sends
    // nothing, so the expected list stays empty for it.
    if (c.modified && c.dispid == A::AlarmType)
        expected.push_back({A::AlarmType, {Id(7), Status(kPropertyChanged), "I2 2"}});
    EXPECT_EQ(sink->Take(), expected);
    Alarm(1).Unadvise(sink, 7);
}

// The lambda turns the name field into the test's suffix, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Alarm, AlarmShortPuts, testing::ValuesIn(kShortPuts),
                         [](const auto& info) { return info.param.name; });

// A pair of commands and what should read back. A refused command is not cut to fit: it leaves its
// text empty.
struct ActionPut {
    const char* name;
    const char* activation;
    const char* deactivation;
    const char* activationStored;
    const char* deactivationStored;
};

// The two texts share 22 characters.
const ActionPut kActionPuts[] = {
    {"BothFit", "AAAAAAAAAAA", "DDDDDDDDDDD", "AAAAAAAAAAA", "DDDDDDDDDDD"},
    {"ActivationTooLong", "AAAAAAAAAAAA", "DDDDDDDDDDD", "", "DDDDDDDDDDD"},
    {"DeactivationTooLong", "AAAAAAAAAAA", "DDDDDDDDDDDD", "AAAAAAAAAAA", ""},
};

class AlarmActionPuts : public AlarmTest, public testing::WithParamInterface<ActionPut> {};

TEST_P(AlarmActionPuts, TheTwoCommandsShareTheCombinedLimit)
{
    const ActionPut& c = GetParam();
    COleDispatchDriver driver = Driver(Alarm(1));
    // The command expected to be refused has to be put second, because the limit counts the text
    // already stored. With 11 characters in place, 12 more make 23 and exceed 22, while 11 more
    // make exactly 22 and fit. Put first, the 12 characters would meet an empty partner.
    if (c.activationStored[0] == 0) {
        driver.SetProperty(A::DeactivationAction, VT_BSTR, c.deactivation);
        driver.SetProperty(A::ActivationAction, VT_BSTR, c.activation);
    } else {
        driver.SetProperty(A::ActivationAction, VT_BSTR, c.activation);
        driver.SetProperty(A::DeactivationAction, VT_BSTR, c.deactivation);
    }
    EXPECT_EQ(Text(Alarm(1), A::ActivationAction), c.activationStored);
    EXPECT_EQ(Text(Alarm(1), A::DeactivationAction), c.deactivationStored);
}

INSTANTIATE_TEST_SUITE_P(Alarm, AlarmActionPuts, testing::ValuesIn(kActionPuts),
                         [](const auto& info) { return info.param.name; });

TEST_F(AlarmTest, SetsTravelOneCharacterPerByte)
{
    COleDispatchDriver driver = Driver(Alarm(1));
    // 0x81 sets bits 0 and 7, that is groups 1 and 8. Being above 0x7F, it would also expose a
    // sign extension or a character set conversion on the way.
    const OLECHAR groups[] = {0x81, 0};
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(groups);
    driver.SetProperty(A::ArmAlarm, VT_VARIANT, &value);
    // The test allocated this string and still owns it after the put, so it frees it here.
    VariantClear(&value);
    EXPECT_EQ(Alarm(1).GetArmAlarmSet().GetData()[0], 0x81);
    EXPECT_TRUE(document.modified);
    VARIANT back;
    VariantInit(&back);
    // The get hands over a new string in back, which the VariantClear at the end frees.
    driver.GetProperty(A::ArmAlarm, VT_VARIANT, &back);
    ASSERT_EQ(back.vt, VT_BSTR);
    EXPECT_EQ(CharactersOf(back.bstrVal), Bytes{0x81});
    VariantClear(&back);
}

TEST_F(AlarmTest, NewIconTypeRedrawsTheAlarmsIconCell)
{
    COleDispatchDriver driver = Driver(Alarm(5));
    // Three puts, one change: the first stores "Door", the second repeats it, and the third passes
    // a null string, which must leave the text alone.
    driver.SetProperty(RowDispid::IconTypeDescription, VT_BSTR, "Door");
    driver.SetProperty(RowDispid::IconTypeDescription, VT_BSTR, "Door");
    VARIANT none;
    VariantInit(&none);
    none.vt = VT_BSTR;
    none.bstrVal = nullptr;
    driver.SetProperty(RowDispid::IconTypeDescription, VT_VARIANT, &none);
    EXPECT_EQ(Text(Alarm(5), RowDispid::IconTypeDescription), "Door");
    EXPECT_TRUE(document.modified);
    // Exactly one cell is invalidated, by the first put. The second half of the pair is the
    // alarm's number.
    ASSERT_EQ(document.iconCellsInvalidated.size(), 1u);
    EXPECT_EQ(document.iconCellsInvalidated[0], std::make_pair(2, LONG{5}));
}

TEST_F(AlarmTest, InstructionPathTakesAtMost260Characters)
{
    // The two texts use different letters, so a refused text that was stored anyway, whole or cut
    // to 260 characters, would show in the last comparison.
    EXPECT_TRUE(Alarm(1).SetInstructionText(CString(std::string(260, 'p').c_str())));
    EXPECT_TRUE(document.modified);
    EXPECT_FALSE(Alarm(1).SetInstructionText(CString(std::string(261, 'q').c_str())));
    EXPECT_EQ(Text(Alarm(1), A::InstructionPath), CString(std::string(260, 'p').c_str()));
}

TEST_F(AlarmTest, DetachedAlarmAnswersWithoutItsDocument)
{
    // The last row is taken because shrinking the table by one removes exactly this row.
    CAlarm& alarm = Alarm(kAlarms);
    alarm.SetIconIdentity(9);
    alarm.SetEnableAction(TRUE);
    alarm.SetActivationAction("GO");
    // This reference keeps the alarm alive once the table has dropped it; without it, alarm would
    // refer to a destroyed object below. The next line does the same for its first alarm camera.
    LPDISPATCH held = alarm.GetIDispatch(TRUE);
    LPDISPATCH heldCamera = alarm.GetAlarmCameraCollection().Item(1);
    ASSERT_NE(heldCamera, nullptr);
    alarms->SetSize(kAlarms - 1);
    {
        // FALSE leaves the reference with held, which is released explicitly after this block,
        // when the driver is gone.
        COleDispatchDriver driver(held, FALSE);
        CString path = "unset";
        driver.GetProperty(A::InstructionPath, VT_BSTR, &path);
        // Detached, the row answers its texts as empty, while the icon identity and the action
        // flag still come from the row itself. The type put below is ignored and the type stays 0.
        EXPECT_EQ(path, "");
        EXPECT_EQ(Text(alarm, A::ActivationAction), "");
        EXPECT_EQ(Long(alarm, RowDispid::IconIdentity), 9);
        EXPECT_NE(Long(alarm, A::EnableAction), 0);
        driver.SetProperty(A::AlarmType, VT_I2, SHORT{2});
        EXPECT_EQ(alarm.GetAlarmType(), 0);
        EXPECT_EQ(alarm.GetAlarmCameraCollection().GetObjectType(), 0);
        EXPECT_EQ(alarm.GetAlarmCameraCollection().Item(1), nullptr);
        COleDispatchDriver camera(heldCamera, FALSE);
        // A pointer that is not null is planted so that the null checked below proves the property
        // was really written. It must never be called or released.
        LPDISPATCH parent = reinterpret_cast<LPDISPATCH>(1);
        camera.GetProperty(ObjectDispid::Parent, VT_DISPATCH, &parent);
        EXPECT_EQ(parent, nullptr);
    }
    heldCamera->Release();
    // The test's last use of the row: alarm must not be touched after this release.
    held->Release();
}

// ---- alarm cameras -------------------------------------------------------------------------------

TEST_F(AlarmTest, AlarmCamerasNameTheirCollectionAndTheCollectionItsAlarm)
{
    LPDISPATCH collection = nullptr;
    Driver(Alarm(2)).GetProperty(A::AlarmCameras, VT_DISPATCH, &collection);
    ASSERT_NE(collection, nullptr);
    // The property get returned a counted reference, which this driver takes over and releases.
    COleDispatchDriver cameras(collection, TRUE);
    EXPECT_EQ(Long(Alarm(2).GetAlarmCameraCollection(), ObjectDispid::ObjectType),
              static_cast<LONG>(ObjectTypeCode::AlarmCameras));
    LPDISPATCH parent = nullptr;
    cameras.GetProperty(ObjectDispid::Parent, VT_DISPATCH, &parent);
    // FromIDispatch gives the C++ object behind the interface without adding a reference, so the
    // one counted by the get is released on the next line.
    EXPECT_EQ(CCmdTarget::FromIDispatch(parent), &Alarm(2));
    parent->Release();
    // Item counts from 1 as clients do, while GetCameraAt and the fixture's AlarmCamera count from
    // 0, so Item(1) is index 0.
    LPDISPATCH camera = Alarm(2).GetAlarmCameraCollection().Item(1);
    ASSERT_NE(camera, nullptr);
    COleDispatchDriver first(camera, TRUE);
    first.GetProperty(ObjectDispid::Parent, VT_DISPATCH, &parent);
    EXPECT_EQ(CCmdTarget::FromIDispatch(parent), &Alarm(2).GetAlarmCameraCollection());
    parent->Release();
}

struct CameraPut {
    const char* name;
    DISPID dispid;
    LONG value;
    bool modified;
};

// The puts go to the first alarm camera of alarm 2, which already holds camera 2, hence the
// unchanged case. Camera 321 is one above the model's 320; the 16 rows of the camera table are not
// the limit here.
const CameraPut kCameraPuts[] = {
    {"Camera", CameraRemoteFunctionDispid::Camera, 7, true},
    {"CameraUnchanged", CameraRemoteFunctionDispid::Camera, 2, false},
    {"CameraAboveTheLimit", CameraRemoteFunctionDispid::Camera, 321, false},
    {"RemoteFunction", CameraRemoteFunctionDispid::RemoteFunction, 0x510, true},
};

class AlarmCameraPuts : public AlarmTest, public testing::WithParamInterface<CameraPut> {};

TEST_P(AlarmCameraPuts, AChangeByAClientMarksTheAlarmForSaving)
{
    const CameraPut& c = GetParam();
    // The fixture clears only the document's flag, so the table's own flag is cleared here as
    // well.
    alarms->SetModified(FALSE);
    document.modified = FALSE;
    LPDISPATCH camera = Alarm(2).GetAlarmCameraCollection().Item(1);
    ASSERT_NE(camera, nullptr);
    COleDispatchDriver driver(camera, TRUE);
    driver.SetProperty(c.dispid, VT_I4, c.value);
    // Both flags must agree: the table's decides that its rows are written, the document's that
    // there is something to save.
    EXPECT_EQ(alarms->IsModified() != FALSE, c.modified);
    EXPECT_EQ(document.modified != FALSE, c.modified);
}

INSTANTIATE_TEST_SUITE_P(Alarm, AlarmCameraPuts, testing::ValuesIn(kCameraPuts),
                         [](const auto& info) { return info.param.name; });

TEST_F(AlarmTest, TheEditorsCameraChangeMarksTheAlarm)
{
    alarms->SetModified(FALSE);
    // The index counts from 0, so this gives the second alarm camera, until now 0, camera 2.
    Alarm(2).GetAlarmCameraCollection().SetCamera(1, 2);
    EXPECT_TRUE(alarms->IsModified());
    EXPECT_EQ(AlarmCamera(2, 1).GetCamera(), 2);
}

TEST_F(AlarmTest, AClientsAlarmCameraKeepsTheDocument)
{
    // The count may rise by more than one while the client holds the alarm camera, so the test
    // only asks that it grows and then returns to this value.
    const LONG before = document.m_dwRef;
    LPDISPATCH camera = Alarm(2).GetAlarmCameraCollection().Item(3);
    EXPECT_GT(document.m_dwRef, before);
    camera->Release();
    EXPECT_EQ(document.m_dwRef, before);
}

// ---- copying -------------------------------------------------------------------------------------

TEST_F(AlarmTest, CopyTakesTheOtherAlarmsSettingsIntoItsOwnCameras)
{
    CAlarm& source = Alarm(4);
    source.SetAlarmType(1);
    source.SetEnableTitle(TRUE);
    source.SetActivationAction("A");
    source.SetDeactivationAction("D");
    source.SetInstructionText("manual.txt");
    source.SetIconIdentity(77);
    const BYTE monitors = 0x05;
    source.ReplaceArmSwitch(&monitors);
    AlarmCamera(4, 2).SetCamera(9);
    CAlarm& target = Alarm(6);
    // The target gets an icon type of its own, so that the empty text expected below shows the
    // copy clearing it and not merely leaving it out.
    Driver(target).SetProperty(RowDispid::IconTypeDescription, VT_BSTR, "Door");
    // The address is kept to show that the copy writes into the existing alarm cameras; a client
    // holding one of them would otherwise be left with a stale object.
    CAlarmCamera* const keptCamera = &AlarmCamera(6, 0);
    target.CopyFrom(source);
    // The number is copied along with the title, so row 6 answers 4 afterwards, and its first
    // alarm camera calls up camera 4.
    EXPECT_EQ(target.GetNumber(), 4);
    EXPECT_EQ(target.GetLogicalNumber(), 4);
    EXPECT_EQ(target.GetText(), source.GetText());
    EXPECT_EQ(target.GetAlarmType(), 1);
    EXPECT_TRUE(target.GetEnableTitle());
    EXPECT_EQ(Text(target, A::ActivationAction), "A");
    EXPECT_EQ(Text(target, A::DeactivationAction), "D");
    EXPECT_EQ(target.GetArmSwitchSet().GetData()[0], 0x05);
    EXPECT_EQ(&AlarmCamera(6, 0), keptCamera);
    EXPECT_EQ(AlarmCamera(6, 0).GetCamera(), 4);
    EXPECT_EQ(AlarmCamera(6, 0).GetRemoteFunction(), kAlarmCallUpCode);
    EXPECT_EQ(AlarmCamera(6, 2).GetCamera(), 9);
    // The icon type, instruction path and icon identity do not travel: "manual.txt" and 77 stay
    // with the source, and the target's "Door" is gone.
    EXPECT_EQ(Text(target, RowDispid::IconTypeDescription), "");
    EXPECT_EQ(Text(target, A::InstructionPath), "");
    EXPECT_EQ(target.GetIconIdentity(), 0);
}

TEST_F(AlarmTest, AutomaticSetUpChoosesTheRespondingGroups)
{
    // The set starts as 0xFF. Set-up 0 leaves groups 1 and 2 (0x03), and set-up 1 leaves group 1
    // (0x01), so a set-up replaces the set and does not add to it.
    Alarm(1).ApplyAutoSetConfiguration(0);
    EXPECT_EQ(Alarm(1).GetArmAlarmSet().GetData()[0], 0x03);
    Alarm(1).ApplyAutoSetConfiguration(1);
    EXPECT_EQ(Alarm(1).GetArmAlarmSet().GetData()[0], 0x01);
}

// ---- user queries --------------------------------------------------------------------------------

class UserAlarmTest : public AlarmTest {
protected:
    UserAlarmTest()
    {
        // Group 1 holds monitors 2 and 4, group 2 monitor 5 but is disarmed, group 3 monitor 7
        // and does not respond to alarm 1; the other monitors belong to no group. User 3 is
        // locked out of monitor 4.
        const std::pair<LONG, LONG> places[] = {{2, 1}, {4, 1}, {5, 2}, {7, 3}, {1, 0}, {3, 0}, {6, 0}, {8, 0}};
        // Group 0 takes a monitor out of every group, so all eight monitors get a definite place
        // whatever their defaults are.
        for (const auto& [monitor, group] : places)
            monitors->GetAt(monitor)->SetMonitorGroup(group);
        groups->GetAt(2)->SetGroupArmed(FALSE);
        // Ten users need two bytes. User n has bit n - 1, so 0x04 in the first byte is user 3.
        const BYTE lockedOut[] = {0x04, 0x00};
        monitors->GetAt(4)->ReplaceLockedUsers(lockedOut);
        // 0x03 lets groups 1 and 2 respond. Monitor 5 then drops out because group 2 is disarmed,
        // and monitor 7 because group 3 does not respond.
        const BYTE responding = 0x03;
        Alarm(1).ReplaceArmAlarm(&responding);
    }

    // The returned string belongs to the caller and is freed after its characters have been
    // narrowed to bytes.
    Bytes Monitors(LONG user)
    {
        BSTR set = Alarm(1).GetUserAlarmMonitors(user);
        const Bytes bytes = CharactersOf(set);
        SysFreeString(set);
        return bytes;
    }
};

TEST_F(UserAlarmTest, MonitorsAreTheArmedOnesOfTheArmedRespondingGroups)
{
    // 0x0A has bits 1 and 3, monitors 2 and 4. User 3 loses monitor 4 and keeps 0x02, while user 4
    // and user 0 are not affected by that lock.
    EXPECT_EQ(Monitors(0), Bytes{0x0A});
    EXPECT_EQ(Monitors(3), Bytes{0x02});
    EXPECT_EQ(Monitors(4), Bytes{0x0A});
}

TEST_F(UserAlarmTest, DataDescribesTheAlarmCamerasAndTheUsersMonitors)
{
    Alarm(1).SetInstructionText("door.txt");
    AlarmCamera(1, 1).SetCamera(0);
    AlarmCamera(1, 2).SetCamera(5);
    // Camera 17 is within the capacity of 320, so the alarm accepts it, but the camera table has
    // 16 rows and there is nothing to describe.
    AlarmCamera(1, 3).SetCamera(kCameras + 1);
    cameras->GetAt(1)->SetText("Lobby");
    cameras->GetAt(1)->SetIconIdentity(11);
    cameras->GetAt(5)->SetText("Dock");
    cameras->GetAt(5)->SetIconIdentity(55);
    monitors->GetAt(2)->SetText("Wall");
    monitors->GetAt(2)->SetIconIdentity(22);
    monitors->GetAt(4)->SetText("Door");
    // A monitor with logical number 0 is still listed; the expected bytes keep its title and show
    // the 0.
    monitors->GetAt(4)->SetLogicalNumber(0);

    BSTR data = Alarm(1).GetUserAlarmData(0);
    // The string is used as a plain byte buffer. The expected data is 149 bytes, an odd length, so
    // it must be measured in bytes and not in wide characters.
    const Bytes bytes = BytesOf(data);
    SysFreeString(data);

    Bytes expected;
    expected << Padded("Alarm1", 16) << std::string("door.txt") << LONG{4};
    // A camera entry is number, logical number, icon identity and title. Camera 0 and the camera
    // without a row shrink to a lone 0, which keeps the four entries in their positions.
    expected << LONG{1} << LONG{1} << LONG{11} << Padded("Lobby", 16);
    expected << LONG{0};
    expected << LONG{5} << LONG{5} << LONG{55} << Padded("Dock", 16);
    expected << LONG{0};
    // The monitors follow behind a 16-bit count, with titles of 12 characters where cameras have
    // 16.
    expected << SHORT{2};
    expected << LONG{2} << LONG{2} << LONG{22} << Padded("Wall", 12);
    expected << LONG{4} << LONG{0} << LONG{0} << Padded("Door", 12);
    expected << BYTE{0};
    EXPECT_EQ(bytes, expected);
}

TEST_F(UserAlarmTest, DetachedAlarmAnswersNoUserQuery)
{
    CAlarm& alarm = Alarm(kAlarms);
    // This reference keeps the row usable after SetSize drops it, and ExternalRelease gives it
    // back at the end.
    alarm.ExternalAddRef();
    alarms->SetSize(1);
    EXPECT_EQ(alarm.GetUserAlarmMonitors(0), nullptr);
    EXPECT_EQ(alarm.GetUserAlarmData(0), nullptr);
    alarm.ExternalRelease();
}

// ---- live members --------------------------------------------------------------------------------

class AlarmLiveTest : public AlarmTest {
protected:
    AlarmLiveTest()
    {
        CHardwareDispatch& handle = Alarm(3).GetTwinProxy()->GetHandle();
        // twin is a member of this class and is destroyed before the base fixture releases the
        // alarms, so nothing may call through this handle during teardown.
        handle.Attach(&twin, FALSE);
        handle.SetCookie(kTwinCookie);
    }

    // The proxy puts this value in front of the caller's arguments, so the tests find it as
    // argument 0.
    static constexpr LONG kTwinCookie = 0x55;
    RecordingDispatch twin;
    CComPtr<CRecordingSink> sink = MakeSink();
};

TEST_F(AlarmLiveTest, OffLineNothingIsSent)
{
    COleDispatchDriver driver = Driver(Alarm(3));
    static const BYTE kSink[] = VTS_DISPATCH VTS_I4;
    // The smart pointer is cast to a raw interface pointer because it is passed through a variable
    // argument list.
    driver.InvokeHelper(A::ResetAlarm, DISPATCH_METHOD, VT_EMPTY, nullptr, kSink, static_cast<LPDISPATCH>(sink),
                        LONG{4});
    // It starts as TRUE so that the FALSE below shows the get answered. The twin is attached in
    // this test too, so being off line is what keeps the calls from it.
    BOOL displaying = TRUE;
    driver.GetProperty(A::DisplayingVideo, VT_BOOL, &displaying);
    EXPECT_FALSE(displaying);
    EXPECT_TRUE(twin.calls.empty());
    EXPECT_TRUE(sink->calls.empty());
}

TEST_F(AlarmLiveTest, OnLineTheTwinGetsTheCallsAsTheyCame)
{
    document.onLine = TRUE;
    COleDispatchDriver driver = Driver(Alarm(3));
    static const BYTE kSink[] = VTS_DISPATCH VTS_I4;
    static const BYTE kSinkAndValue[] = VTS_DISPATCH VTS_I4 VTS_BOOL;
    driver.InvokeHelper(A::ResetAlarm, DISPATCH_METHOD, VT_EMPTY, nullptr, kSink, static_cast<LPDISPATCH>(sink),
                        LONG{4});
    // Active is a property with parameters: the sink and its number come before the new value.
    driver.InvokeHelper(A::Active, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kSinkAndValue,
                        static_cast<LPDISPATCH>(sink), LONG{5}, TRUE);
    ASSERT_EQ(twin.calls.size(), 2u);
    EXPECT_EQ(twin.calls[0].dispid, A::ResetAlarm);
    // Three arguments are the cookie followed by the caller's two in their order; the put below
    // has four because of its value.
    ASSERT_EQ(twin.calls[0].args.size(), 3u);
    EXPECT_EQ(twin.calls[0].args[0].value.lVal, kTwinCookie);
    EXPECT_EQ(twin.calls[0].args[2].value.lVal, 4);
    EXPECT_EQ(twin.calls[1].dispid, A::Active);
    ASSERT_EQ(twin.calls[1].args.size(), 4u);
    EXPECT_EQ(twin.calls[1].args[2].value.lVal, 5);
    EXPECT_NE(twin.calls[1].args[3].value.boolVal, 0);
}

// ---- memory image --------------------------------------------------------------------------------

// Where the alarm-camera count lies in an alarm's image: after the title of 16 characters
// (archived, then as 16 wide characters behind their upper bound), the number, the empty
// client storage and the logical number.
constexpr size_t kAlarmCameraCountOffset = 1 + 16 + 4 + 2 * 16 + 4 + 4 + 4;

SCODE PutRawData(CAlarm& alarm, const Bytes& image)
{
    VARIANT data;
    VariantInit(&data);
    data.vt = VT_BSTR;
    // The image is copied by byte length, so zero bytes inside it and an odd size survive.
    data.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(image.data()), static_cast<UINT>(image.size()));
    COleDispatchDriver driver(alarm.GetIDispatch(TRUE), TRUE);
    // ErrorOf turns a failed put into a status code, so the variant is cleared on failure as well.
    const SCODE sc = ErrorOf([&] { driver.SetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &data); });
    VariantClear(&data);
    return sc;
}

TEST_F(AlarmTest, ImageRoundTripsThroughRawData)
{
    CAlarm& source = Alarm(2);
    source.SetAlarmType(2);
    source.SetDeactivationAction("OFF");
    AlarmCamera(2, 3).SetRemoteFunction(0x42);
    const Bytes image = ImageOf(source);
    EXPECT_EQ(PutRawData(Alarm(5), image), S_OK);
    // Equal images mean that row 5 took over everything stored, including the number and title of
    // alarm 2.
    EXPECT_EQ(ImageOf(Alarm(5)), image);
    EXPECT_EQ(AlarmCamera(5, 3).GetRemoteFunction(), 0x42);
}

TEST_F(AlarmTest, ImageWithMoreAlarmCamerasThanTheAlarmHasIsRefused)
{
    const Bytes before = ImageOf(Alarm(5));
    // Five is one more than the alarm holds; -1 would pass a check that only looks for too large a
    // signed count.
    for (const LONG count : {LONG{5}, LONG{-1}}) {
        Bytes image = ImageOf(Alarm(2));
        // This guards the offset, 65 bytes in. If the layout before the count changes, the test
        // stops here instead of patching some other field.
        ASSERT_EQ(Bytes(image.begin() + kAlarmCameraCountOffset, image.begin() + kAlarmCameraCountOffset + 4),
                  (Bytes{4, 0, 0, 0}));
        Bytes stored;
        stored << count;
        std::copy(stored.begin(), stored.end(), image.begin() + kAlarmCameraCountOffset);
        // The fifth alarm camera's entry, for the count that claims it.
        if (count > kAlarmCameras)
            image.insert(image.begin() + kAlarmCameraCountOffset + 4 + 4 * 8, 8, BYTE{0x33});
        EXPECT_NE(PutRawData(Alarm(5), image), S_OK) << count;
        // The refusal must leave alarm 5 byte for byte as it was, so a bad image cannot be half
        // applied.
        EXPECT_EQ(ImageOf(Alarm(5)), before) << count;
    }
}

}  // namespace

}  // namespace corvane::corv
