// A camera as clients and editors see it: its defaults by number, the rules of its puts and
// what they adjust, the lockout sets as BSTRs, the icon members, the live members through its
// twin, and copies.
#include "corv/tables/tests/CameraFixture.h"
#include "corv/tables/tests/LiveMembers.h"

#include "corv/core/model/tests/RecordingSink.h"

#include "shared/CameraDispids.h"
#include "shared/RowDispids.h"
#include "shared/SinkDispids.h"
#include "shared/StatusCodes.h"

#include "platform/ole/OleErrors.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace corvane::corv {

using namespace camera_test;
using model_test::ErrorOf;

namespace {

namespace C = CameraDispid;
namespace R = RowDispid;

struct DefaultCase {
    LONG number;
    LONG logical;
    const char* title;
    SHORT type;
    LONG bay;
};

// Model 6 has 32 local cameras, so camera 32 is the last to get its own number and title. From 33
// on a camera starts unconfigured, with a blank title, type 1 and bay 1. The set lengths follow
// the tables: 10 users need 2 bytes, 4 keyboards need 1.
TEST(CameraDefaults, FollowTheNumberAndTheLocalCameraLimit)
{
    CameraDocument cameras(40);
    for (const DefaultCase& c : {DefaultCase{1, 1, "Camera 1", 0, 0}, DefaultCase{32, 32, "Camera 32", 0, 0},
                                 DefaultCase{33, kUnconfigured, "", 1, 1}, DefaultCase{40, kUnconfigured, "", 1, 1}}) {
        CCamera& camera = cameras.Camera(c.number);
        Client client(camera);
        EXPECT_EQ(camera.GetLogicalNumber(), c.logical) << c.number;
        EXPECT_EQ(camera.GetText(), Padded(c.title)) << c.number;
        EXPECT_EQ(client.GetShort(C::CameraType), c.type) << c.number;
        EXPECT_EQ(client.GetLong(C::RemoteBay), c.bay) << c.number;
        EXPECT_EQ(camera.GetLockedUsersSet().GetLength(), 2) << c.number;
        EXPECT_EQ(camera.GetRemoteFunctionLockedUsersSet().GetLength(), 2) << c.number;
        EXPECT_EQ(camera.GetLockedKeyboardsSet().GetLength(), 1) << c.number;
        EXPECT_EQ(camera.GetRemoteFunctionLockedKeyboardsSet().GetLength(), 1) << c.number;
    }
    // The table holds 40 cameras, but the 8 beyond the limit have no logical number and are not
    // among the configured rows.
    EXPECT_EQ(cameras.table->GetConfiguredRows().GetCount(), kLocalCameras);
}

// Taking away the logical number throws away the earlier puts as well: group 7, the control flag
// and the locked users all return to their defaults, and the title becomes blanks.
TEST(CameraDefaults, UnassigningResetsTheCameraAndTakesItOutOfTheConfiguredRows)
{
    CameraDocument cameras(3);
    CCamera& camera = cameras.Camera(2);
    Client client(camera);
    client.Put(C::CameraGroup, VT_I4, 7);
    client.Put(C::IsControllable, VT_BOOL, TRUE);
    client.PutBstr(R::LockedUsers, {0x01, 0x02});
    client.Put(R::LogicalNumber, VT_I4, kUnconfigured);
    EXPECT_EQ(client.GetLong(C::CameraGroup), 0);
    EXPECT_FALSE(client.GetBool(C::IsControllable));
    EXPECT_EQ(client.GetBstrCodes(R::LockedUsers), (std::vector<int>{0, 0}));
    EXPECT_EQ(camera.GetText(), Padded(""));
    ASSERT_EQ(cameras.table->GetConfiguredRows().GetCount(), 2);
    // The configured rows count from 1 and close up: with camera 2 gone, row 2 is camera 3.
    EXPECT_EQ(cameras.table->GetConfiguredRows().GetAt(2), &cameras.Camera(3));
}

struct AvailabilityCase {
    LONG number;
    BOOL available;
};

// Camera 2 holds number 2, so camera 3 can't have it. The highest number is 9999. kUnconfigured is
// available at any time, since several cameras may be unassigned at once, but other negative
// numbers such as -2 are refused.
TEST(CameraDefaults, LogicalNumbersTakenOrBeyondTheLimitAreRefused)
{
    CameraDocument cameras(3);
    CCamera& camera = cameras.Camera(3);
    const AvailabilityCase cases[] = {{kUnconfigured, TRUE}, {-2, FALSE}, {2, FALSE}, {9999, TRUE}, {10000, FALSE}};
    for (const AvailabilityCase& c : cases)
        EXPECT_EQ(camera.IsLogicalNumberAvailable(c.number), c.available) << c.number;
}

// ---- puts ---------------------------------------------------------------------------------------

struct PutCase {
    const char* label;
    SHORT type;  // the camera's type before the put
    DISPID dispid;
    VARTYPE vt;
    LONG value;
    // What a get returns after the put. For a refused put this is the value that came with the
    // type, such as bay 1 for types 1 and 2.
    LONG after;
    bool modified;
};

// The bay is fixed at 0 for type 0 and takes 1 to 256 for types 1 and 2. The trunk monitor can be
// put only for type 2, up to 999; it starts at 1 there and stays 0 for type 1. The group takes 0
// to 255 whatever the type. A put that is refused, or that repeats the stored value, leaves the
// table unmarked.
const PutCase kPuts[] = {
    {"RemoteBayOnALocalCamera", 0, C::RemoteBay, VT_I4, 5, 0, false},
    {"RemoteBayOnARemoteCamera", 1, C::RemoteBay, VT_I4, 5, 5, true},
    {"RemoteBayZero", 1, C::RemoteBay, VT_I4, 0, 1, false},
    {"RemoteBayAboveTheLimit", 1, C::RemoteBay, VT_I4, 257, 1, false},
    {"RemoteBayAtTheLimit", 2, C::RemoteBay, VT_I4, 256, 256, true},
    {"TrunkMonitorOnARemoteCamera", 1, C::TrunkMonitor, VT_I4, 5, 0, false},
    {"TrunkMonitorOnATrunkCamera", 2, C::TrunkMonitor, VT_I4, 999, 999, true},
    {"TrunkMonitorAboveTheLimit", 2, C::TrunkMonitor, VT_I4, 1000, 1, false},
    {"CameraGroupNegative", 0, C::CameraGroup, VT_I4, -1, 0, false},
    {"CameraGroupAtTheLimit", 0, C::CameraGroup, VT_I4, 255, 255, true},
    {"CameraGroupAboveTheLimit", 0, C::CameraGroup, VT_I4, 256, 0, false},
    {"RemoteID", 0, C::RemoteID, VT_BOOL, TRUE, TRUE, true},
    {"RemoteIDUnchanged", 0, C::RemoteID, VT_BOOL, FALSE, FALSE, false},
    {"EnableVideoLossResponse", 0, C::EnableVideoLossResponse, VT_BOOL, TRUE, TRUE, true},
    {"IsControllable", 0, C::IsControllable, VT_BOOL, TRUE, TRUE, true},
};

TEST(CameraPuts, StoreWhatTheRulesAllowAndIgnoreTheRest)
{
    for (const PutCase& c : kPuts) {
        CameraDocument cameras(1);
        CCamera& camera = cameras.Camera(1);
        Client client(camera);
        client.Put(C::CameraType, VT_I2, c.type);
        // Changing the type marks the table itself, so the flag is cleared to leave only the
        // effect of the put under test.
        cameras.table->SetModified(FALSE);
        // A refused put is ignored without an error; the client sees S_OK either way and has to
        // read the value back to know.
        EXPECT_EQ(ErrorOf([&] { client.Put(c.dispid, c.vt, c.value); }), S_OK) << c.label;
        const LONG after = c.vt == VT_BOOL ? client.GetBool(c.dispid) : client.GetLong(c.dispid);
        EXPECT_EQ(after, c.after) << c.label;
        EXPECT_EQ(cameras.table->IsModified(), c.modified ? TRUE : FALSE) << c.label;
    }
}

// The number given to Advise comes back as the first argument of each call, here 4, followed by
// the status and the new value. The repeated IsControllable put changes nothing and is not
// reported, and the camera group is not reported even though it changes. TRUE arrives as -1, which
// is VARIANT_TRUE.
TEST(CameraPuts, TheSinksHearTheTypeAndTheVideoLossAndControlFlags)
{
    CameraDocument cameras(1);
    CCamera& camera = cameras.Camera(1);
    auto sink = sink_test::MakeSink();
    camera.Advise(sink, 4);
    Client client(camera);
    client.Put(C::CameraType, VT_I2, 1);
    client.Put(C::EnableVideoLossResponse, VT_BOOL, TRUE);
    client.Put(C::IsControllable, VT_BOOL, TRUE);
    client.Put(C::IsControllable, VT_BOOL, TRUE);
    client.Put(C::CameraGroup, VT_I4, 3);
    using sink_test::Call;
    const std::string changed = sink_test::Status(kPropertyChanged);
    EXPECT_EQ(sink->Take(), (std::vector<Call>{{C::CameraType, {"I4 4", changed, "I2 1"}},
                                               {C::EnableVideoLossResponse, {"I4 4", changed, "BOOL -1"}},
                                               {C::IsControllable, {"I4 4", changed, "BOOL -1"}}}));
    camera.Unadvise(sink, 4);
}

// ---- the camera type ----------------------------------------------------------------------------

struct TypeChange {
    const char* label;
    SHORT from;
    SHORT to;
    LONG otherLogical;  // another camera's logical number (the default one stays when 0)
    LONG logical;
    // Follows the new logical number, not the camera's place in the table: camera 5 is titled
    // "Camera 1" when it ends up with number 1.
    const char* title;
    LONG bay;
    LONG trunkMonitor;
    BOOL remoteId;
};

// Going to type 2 gives up the logical number and the title and sets bay and trunk monitor to 1.
// Going to type 0 or 1 gives camera 5 its own number, or keeps it, and sets the trunk monitor to
// 0; the bay is 0 for type 0 and 1 for type 1. With number 5 taken, the camera gets 1, although 6
// is free as well.
const TypeChange kTypeChanges[] = {
    {"LocalToTrunk", 0, 2, 0, 0, "", 1, 1, FALSE},
    {"LocalToRemote", 0, 1, 0, 5, "Camera 5", 1, 0, FALSE},
    {"TrunkToLocal", 2, 0, 0, 5, "Camera 5", 0, 0, FALSE},
    {"TrunkToRemote", 2, 1, 0, 5, "Camera 5", 1, 0, FALSE},
    {"TrunkToLocalWithItsNumberTaken", 2, 0, 5, 1, "Camera 1", 0, 0, FALSE},
    {"RemoteToLocal", 1, 0, 0, 5, "Camera 5", 0, 0, FALSE},
    {"RemoteToTrunk", 1, 2, 0, 0, "", 1, 1, FALSE},
};

TEST(CameraType, ChangingItAdjustsWhatGoesWithTheInstallation)
{
    for (const TypeChange& c : kTypeChanges) {
        CameraDocument cameras(6);
        CCamera& camera = cameras.Camera(5);
        Client client(camera);
        client.Put(C::CameraType, VT_I2, c.from);
        // Set after the first type change, because a later change away from type 1 clears it.
        client.Put(C::RemoteID, VT_BOOL, TRUE);
        if (c.otherLogical != 0) {
            // The put of type 2 above has already freed number 5, so camera 6 can take it. Camera
            // 1 gives up its number to leave 1 free for camera 5.
            cameras.Camera(1).SetLogicalNumber(kUnconfigured);
            cameras.Camera(6).SetLogicalNumber(c.otherLogical);
        }
        // The setup marks the table too, so only the second type change may account for the flag
        // checked below.
        cameras.table->SetModified(FALSE);
        client.Put(C::CameraType, VT_I2, c.to);
        EXPECT_EQ(client.GetShort(C::CameraType), c.to) << c.label;
        EXPECT_EQ(camera.GetLogicalNumber(), c.logical) << c.label;
        EXPECT_EQ(camera.GetText(), Padded(c.title)) << c.label;
        EXPECT_EQ(client.GetLong(C::RemoteBay), c.bay) << c.label;
        EXPECT_EQ(client.GetLong(C::TrunkMonitor), c.trunkMonitor) << c.label;
        // What counts is the type the camera leaves: from type 1 the flag is cleared, from types 0
        // and 2 it stays as put.
        EXPECT_EQ(client.GetBool(C::RemoteID), c.from == 1 ? FALSE : TRUE) << c.label;
        EXPECT_TRUE(cameras.table->IsModified()) << c.label;
    }
}

// Camera 40 lies beyond the 32 local cameras and starts without a number. Changing it from type 2
// to type 0 gives it number 40, its own, and adds it to the configured rows as row 33, after the
// 32 local ones.
TEST(CameraType, AnUnassignedCameraThatGetsANumberJoinsTheConfiguredRows)
{
    CameraDocument cameras(40);
    CCamera& camera = cameras.Camera(40);
    Client client(camera);
    client.Put(C::CameraType, VT_I2, 2);
    client.Put(C::CameraType, VT_I2, 0);
    EXPECT_EQ(camera.GetLogicalNumber(), 40);
    ASSERT_EQ(cameras.table->GetConfiguredRows().GetCount(), kLocalCameras + 1);
    EXPECT_EQ(cameras.table->GetConfiguredRows().GetAt(kLocalCameras + 1), &camera);
}

// Unlike the other members, which ignore a bad value, the type reports one: 3 and -1 both raise
// DISP_E_OVERFLOW. The stored type stays 0 and the table stays unmarked.
TEST(CameraType, OutsideTheThreeInstallationsIsRefused)
{
    CameraDocument cameras(1);
    Client client(cameras.Camera(1));
    for (const SHORT type : {SHORT{3}, SHORT{-1}}) {
        EXPECT_EQ(ErrorOf([&] { client.Put(C::CameraType, VT_I2, type); }), DISP_E_OVERFLOW) << type;
        EXPECT_EQ(client.GetShort(C::CameraType), 0) << type;
    }
    EXPECT_FALSE(cameras.table->IsModified());
}

// ---- lockout sets -------------------------------------------------------------------------------

TEST(CameraSets, ABstrGetGivesBackTheBytesAPutStored)
{
    const DISPID sets[] = {R::LockedUsers, C::RemoteFunctionLockedUsers};
    for (const DISPID dispid : sets) {
        // A new document for each member, so that a mark left by one put can't satisfy the check
        // for the next.
        CameraDocument cameras(1);
        Client client(cameras.Camera(1));
        // The set has 2 bytes for 10 users, so the third character, 0x7F, is dropped.
        client.PutBstr(dispid, {0x80, 0x00, 0x7F});
        EXPECT_EQ(client.GetBstrCodes(dispid), (std::vector<int>{0x80, 0x00})) << dispid;
        EXPECT_TRUE(cameras.table->IsModified()) << dispid;
        cameras.table->SetModified(FALSE);
        // One character is too few for the set; the put leaves both bytes as they are and the
        // table unmarked.
        client.PutBstr(dispid, {0x80});
        EXPECT_EQ(client.GetBstrCodes(dispid), (std::vector<int>{0x80, 0x00})) << dispid;
        EXPECT_FALSE(cameras.table->IsModified()) << dispid;
    }
    for (const DISPID dispid : {R::LockedKeyboards, C::RemoteFunctionLockedKeyboards}) {
        CameraDocument cameras(1);
        Client client(cameras.Camera(1));
        // Four keyboards use only four bits, yet the whole byte is kept, including the bits that
        // belong to no keyboard.
        client.PutBstr(dispid, {0xFF});
        EXPECT_EQ(client.GetBstrCodes(dispid), (std::vector<int>{0xFF})) << dispid;
    }
}

// The calls pass no length: a user set reads 2 bytes from the pointer and a keyboard set 1, so the
// caller's array must be at least that long. A new camera's sets are all zero, which makes the
// first call a replacement with equal bytes.
TEST(CameraSets, ReplacingMarksTheCameraOnlyWhenTheSetChanged)
{
    CameraDocument cameras(1);
    CCamera& camera = cameras.Camera(1);
    const BYTE same[] = {0, 0};
    const BYTE other[] = {0x05, 0x01};
    camera.ReplaceLockedUsers(same);
    EXPECT_FALSE(cameras.table->IsModified());
    camera.ReplaceRemoteFunctionLockedUsers(other);
    camera.ReplaceLockedKeyboards(other);
    // Only the second byte, 0x01, is left from here, which is all a keyboard set reads.
    camera.ReplaceRemoteFunctionLockedKeyboards(other + 1);
    EXPECT_TRUE(cameras.table->IsModified());
    // Bits count from 0 at the low end of the first byte, so bit 8 is the lowest bit of the second
    // byte, 0x01.
    EXPECT_EQ(camera.GetRemoteFunctionLockedUsersSet().GetBit(8), 1);
    // GetBit returns the masked bit, not 0 or 1: bit 2 of 0x05 gives 4. Test its result against
    // zero rather than against 1.
    EXPECT_EQ(camera.GetLockedKeyboardsSet().GetBit(2), 4);
    EXPECT_EQ(camera.GetRemoteFunctionLockedKeyboardsSet().GetBit(0), 1);
}

// ---- icons --------------------------------------------------------------------------------------

TEST(CameraIcon, ANewDescriptionIsStoredAndRedrawsTheCameraPagesIconCell)
{
    CameraDocument cameras(3);
    Client client(cameras.Camera(3));
    client.PutBstr(R::IconTypeDescription, {'D', 'o', 'm', 'e'});
    client.PutBstr(R::IconTypeDescription, {'D', 'o', 'm', 'e'});
    client.PutBstr(R::IconTypeDescription, {}, true);
    EXPECT_EQ(client.GetBstrCodes(R::IconTypeDescription), (std::vector<int>{'D', 'o', 'm', 'e'}));
    client.PutBstr(R::IconTypeDescription, {});
    EXPECT_EQ(client.GetBstrCodes(R::IconTypeDescription), (std::vector<int>{}));
    EXPECT_EQ(cameras.document.iconCellsInvalidated, (std::vector<std::pair<int, LONG>>{{0, 3}, {0, 3}}));
    EXPECT_TRUE(cameras.table->IsModified());
}

TEST(CameraIcon, TheIdentityWorksDetachedAndMarksNothing)
{
    CameraDocument cameras(2);
    // Item hands out a reference of its own, which keeps camera 2 alive after ResizeArray drops it
    // from the table; the test gives it back at the end.
    LPDISPATCH held = cameras.table->Item(2);
    cameras.table->ResizeArray(1);
    // Shrinking the table may mark it, so the flag is cleared before the puts on the detached
    // camera.
    cameras.table->SetModified(FALSE);
    {
        // Borrows the reference, and its scope ends before the release below.
        COleDispatchDriver detached(held, FALSE);
        detached.SetProperty(R::IconIdentity, VT_I4, 77L);
        LONG identity = 0;
        detached.GetProperty(R::IconIdentity, VT_I4, &identity);
        EXPECT_EQ(identity, 77);
        // Starts at -1 to show that the get does answer, with 0, even though the put of type 2 had
        // no effect on a detached camera.
        SHORT type = -1;
        detached.SetProperty(C::CameraType, VT_I2, 2);
        detached.GetProperty(C::CameraType, VT_I2, &type);
        EXPECT_EQ(type, 0);
    }
    EXPECT_FALSE(cameras.table->IsModified());
    held->Release();
}

// Setting the identity sends nothing by itself; the one call recorded comes from
// FireConfigureIcon. It carries the number given to Advise, the status and the identity, where
// 0x4411 is 17425.
TEST(CameraIcon, ConfigureIconTellsTheSinksTheIdentity)
{
    CameraDocument cameras(1);
    CCamera& camera = cameras.Camera(1);
    auto sink = sink_test::MakeSink();
    camera.Advise(sink, 2);
    camera.SetIconIdentity(0x4411);
    camera.FireConfigureIcon();
    EXPECT_EQ(sink->Take(), (std::vector<sink_test::Call>{
                                {NotificationDispid::ConfigureIcon, {"I4 2", sink_test::Status(S_OK), "I4 17425"}}}));
    camera.Unadvise(sink, 2);
}

// ---- live members -------------------------------------------------------------------------------

constexpr LONG kTwinCookie = 0x51;

class CameraLive : public testing::Test {
protected:
    // The members are built before this body runs, so camera 1 already exists when its twin proxy
    // is pointed at hardware.
    CameraLive() { BindTwin(cameras.Camera(1), hardware, kTwinCookie); }

    // Declared ahead of the document and so destroyed after it, as the camera's twin proxy is
    // attached to this object. Moving the document up would reverse that.
    RecordingDispatch hardware;
    RecordingDispatch sink;
    CameraDocument cameras{1};
};

// Covers the members through the list that describes them, whereas kLiveCalls below spells out the
// arguments of each call by hand.
TEST_F(CameraLive, EveryDescribedMemberReachesTheTwinByItsName)
{
    cameras.document.onLine = TRUE;
// Turns an entry of the list into a test member: its name as text, its dispid from the camera's
// dispids, its kind, and its type joined to VT_, so that BOOL becomes VT_BOOL.
#define CORVANE_TEST_LIVE_MEMBER(kind, name, type) {#name, C::name, live_test::Kind::kind, VT_##type},
    const live_test::Member members[] = {CORVANE_CAMERA_LIVE_MEMBERS(CORVANE_TEST_LIVE_MEMBER)};
#undef CORVANE_TEST_LIVE_MEMBER
    live_test::ExpectEachReachesTheTwin(cameras.Camera(1), hardware, kTwinCookie, &sink, members);
}

struct LiveCall {
    const char* label;
    DISPID dispid;
    // The kind of invocation the twin has to see: a get, a put or a method call.
    WORD flags;
    // Calls the member as a client does.
    void (*call)(COleDispatchDriver& camera, LPDISPATCH sink);
    // The arguments the twin receives after the cookie, as I4 values (the sink as -1).
    std::vector<LONG> args;
};

// The parameter types for members that take just a sink and a number. The VTS_ macros are string
// literals that join into one list, ended by the terminating zero.
const BYTE kSinkId[] = VTS_DISPATCH VTS_I4;

// InvokeHelper takes its arguments through an ellipsis, so nothing converts them: their types and
// order have to match the VTS_ list, which is why the literals carry L or are made SHORT. Each
// args list repeats the values of its call in the order the client gave them, with -1 in place of
// the sink.
const LiveCall kLiveCalls[] = {
    {"RemoteLockUserGet",
     C::RemoteLockUser,
     DISPATCH_PROPERTYGET,
     [](COleDispatchDriver& d, LPDISPATCH s) {
         static const BYTE params[] = VTS_I4 VTS_DISPATCH VTS_I4;
         LONG user = 0;
         // GetProperty can't pass arguments, so a property get with parameters goes through
         // InvokeHelper.
         d.InvokeHelper(C::RemoteLockUser, DISPATCH_PROPERTYGET, VT_I4, &user, params, 3L, s, 8L);
     },
     {3, -1, 8}},
    {"RemoteLockUserPut",
     C::RemoteLockUser,
     DISPATCH_PROPERTYPUT,
     [](COleDispatchDriver& d, LPDISPATCH s) {
         // The last VTS_I4 is the value being put, 12. It follows the property's own arguments and
         // reaches the twin last.
         static const BYTE params[] = VTS_I4 VTS_DISPATCH VTS_I4 VTS_I4;
         d.InvokeHelper(C::RemoteLockUser, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, 3L, s, 8L, 12L);
     },
     {3, -1, 8, 12}},
    {"PerformRemoteFunction",
     C::PerformRemoteFunction,
     DISPATCH_METHOD,
     [](COleDispatchDriver& d, LPDISPATCH s) {
         // The second parameter is 16 bits wide, unlike its neighbours; AsLong reads it back as
         // 0x21.
         static const BYTE params[] = VTS_I4 VTS_I2 VTS_DISPATCH VTS_I4;
         d.InvokeHelper(C::PerformRemoteFunction, DISPATCH_METHOD, VT_EMPTY, nullptr, params, 3L, SHORT{0x21}, s, 8L);
     },
     {3, 0x21, -1, 8}},
    {"PerformExtendedRemoteFunction",
     C::PerformExtendedRemoteFunction,
     DISPATCH_METHOD,
     [](COleDispatchDriver& d, LPDISPATCH s) {
         static const BYTE params[] = VTS_I4 VTS_I4 VTS_I2 VTS_DISPATCH VTS_I4;
         d.InvokeHelper(C::PerformExtendedRemoteFunction, DISPATCH_METHOD, VT_EMPTY, nullptr, params, 3L, 0x70L,
                        SHORT{40}, s, 8L);
     },
     {3, 0x70, 40, -1, 8}},
    {"SetAbsolutePosition",
     C::SetAbsolutePosition,
     DISPATCH_METHOD,
     [](COleDispatchDriver& d, LPDISPATCH s) {
         static const BYTE params[] = VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_DISPATCH VTS_I4;
         // The three values differ, and one is negative, so that a swapped argument or a lost sign
         // shows up.
         d.InvokeHelper(C::SetAbsolutePosition, DISPATCH_METHOD, VT_EMPTY, nullptr, params, 3L, 100L, -20L, 7L, s, 8L);
     },
     {3, 100, -20, 7, -1, 8}},
    {"GetAbsolutePosition",
     C::GetAbsolutePosition,
     DISPATCH_METHOD,
     [](COleDispatchDriver& d, LPDISPATCH s) {
         d.InvokeHelper(C::GetAbsolutePosition, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkId, s, 8L);
     },
     {-1, 8}},
    {"BeginRepetitivePositionUpdates",
     C::BeginRepetitivePositionUpdates,
     DISPATCH_METHOD,
     [](COleDispatchDriver& d, LPDISPATCH s) {
         static const BYTE params[] = VTS_I4 VTS_DISPATCH VTS_I4;
         d.InvokeHelper(C::BeginRepetitivePositionUpdates, DISPATCH_METHOD, VT_EMPTY, nullptr, params, 2L, s, 8L);
     },
     {2, -1, 8}},
    {"EndRepetitivePositionUpdates",
     C::EndRepetitivePositionUpdates,
     DISPATCH_METHOD,
     [](COleDispatchDriver& d, LPDISPATCH s) {
         d.InvokeHelper(C::EndRepetitivePositionUpdates, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkId, s, 8L);
     },
     {-1, 8}},
    {"GetDeviceInfo",
     C::GetDeviceInfo,
     DISPATCH_METHOD,
     [](COleDispatchDriver& d, LPDISPATCH s) {
         d.InvokeHelper(C::GetDeviceInfo, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkId, s, 8L);
     },
     {-1, 8}},
    {"VideoPresent",
     C::VideoPresent,
     DISPATCH_PROPERTYGET,
     [](COleDispatchDriver& d, LPDISPATCH) {
         // The value is not looked at here. What counts is that the twin is asked with the cookie
         // alone, hence the empty args.
         BOOL value = FALSE;
         d.GetProperty(C::VideoPresent, VT_BOOL, &value);
     },
     {}},
    {"AlarmDisplayingVideo",
     C::AlarmDisplayingVideo,
     DISPATCH_PROPERTYGET,
     [](COleDispatchDriver& d, LPDISPATCH) {
         BOOL value = FALSE;
         d.GetProperty(C::AlarmDisplayingVideo, VT_BOOL, &value);
     },
     {}},
    {"PositionDataAvailable",
     C::PositionDataAvailable,
     DISPATCH_PROPERTYGET,
     [](COleDispatchDriver& d, LPDISPATCH) {
         BOOL value = FALSE;
         d.GetProperty(C::PositionDataAvailable, VT_BOOL, &value);
     },
     {}},
    {"VideoLossDetectionCapable",
     C::VideoLossDetectionCapable,
     DISPATCH_PROPERTYGET,
     [](COleDispatchDriver& d, LPDISPATCH) {
         BOOL value = FALSE;
         d.GetProperty(C::VideoLossDetectionCapable, VT_BOOL, &value);
     },
     {}},
    {"VideoLossResponseActive",
     C::VideoLossResponseActive,
     DISPATCH_PROPERTYGET,
     [](COleDispatchDriver& d, LPDISPATCH) {
         BOOL value = FALSE;
         d.GetProperty(C::VideoLossResponseActive, VT_BOOL, &value);
     },
     {}},
};

// Brings each argument down to one LONG for comparison with args. A 16-bit value has to be read
// from iVal, since only those bytes of the variant are set; types other than VT_DISPATCH and VT_I2
// are read as I4.
LONG AsLong(const VARIANT& arg)
{
    return arg.vt == VT_DISPATCH ? -1 : arg.vt == VT_I2 ? arg.iVal : arg.lVal;
}

TEST_F(CameraLive, OnLineEachMemberReachesTheTwinWithTheCallersArguments)
{
    cameras.document.onLine = TRUE;
    COleDispatchDriver camera(cameras.Camera(1).GetIDispatch(FALSE), FALSE);
    for (const LiveCall& c : kLiveCalls) {
        // Drops the previous member's call, so that exactly one is expected for each case.
        hardware.calls.clear();
        c.call(camera, &sink);
        ASSERT_EQ(hardware.calls.size(), 1u) << c.label;
        const RecordedCall& call = hardware.calls[0];
        EXPECT_EQ(call.dispid, c.dispid) << c.label;
        // Only the case's own flag is required; others may come with it.
        EXPECT_EQ(call.flags & c.flags, c.flags) << c.label;
        // One more than the caller passed, because the twin gets the cookie first.
        // RemoteLockUserPut, for example, arrives as 0x51, 3, the sink, 8 and 12. The size is
        // asserted, since the lines below index into the arguments.
        ASSERT_EQ(call.args.size(), c.args.size() + 1) << c.label;
        EXPECT_EQ(call.args[0].value.lVal, kTwinCookie) << c.label;
        for (size_t i = 0; i < c.args.size(); ++i)
            EXPECT_EQ(AsLong(call.args[i + 1].value), c.args[i]) << c.label << ", argument " << i;
    }
}

// The document is left off line. The hardware is set to answer TRUE, so a FALSE can only come from
// the camera itself, and no error is raised for gets, puts or methods.
TEST_F(CameraLive, OffLineNothingIsSentAndGetsAnswerFalse)
{
    hardware.answer.value.vt = VT_BOOL;
    hardware.answer.value.boolVal = VARIANT_TRUE;
    COleDispatchDriver camera(cameras.Camera(1).GetIDispatch(FALSE), FALSE);
    for (const LiveCall& c : kLiveCalls)
        c.call(camera, &sink);
    // Starts as TRUE, so the get has to write FALSE for the check to pass.
    BOOL present = TRUE;
    camera.GetProperty(C::VideoPresent, VT_BOOL, &present);
    EXPECT_FALSE(present);
    EXPECT_TRUE(hardware.calls.empty());
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(CameraLive, TheTwinsAnswerAndErrorsReachTheCaller)
{
    cameras.document.onLine = TRUE;
    Client client(cameras.Camera(1));
    hardware.answer.value.vt = VT_BOOL;
    hardware.answer.value.boolVal = VARIANT_TRUE;
    EXPECT_TRUE(client.GetBool(C::VideoPresent));
    hardware.answerHresult = E_FAIL;
    // A failure of the twin must reach the client as an error, not as a FALSE answer; which error
    // code it becomes is left open.
    EXPECT_NE(ErrorOf([&] { client.GetBool(C::VideoLossResponseActive); }), S_OK);
    hardware.calls.clear();
    // Neither the answered call nor the failed one may leave an extra reference on the document.
    EXPECT_EQ(cameras.document.m_dwRef, 1);
}

// ---- copies -------------------------------------------------------------------------------------

TEST(CameraCopy, TakesTheConfigurationButNotTheIcon)
{
    CameraDocument from(3);
    CCamera& source = from.Camera(2);
    // Unassigned first, because giving up the number resets the camera and would wipe out the puts
    // that follow.
    source.SetLogicalNumber(kUnconfigured);
    Client client(source);
    // Comes before the bay, which type 0 would refuse, and before the title, which a change of
    // type can rewrite.
    client.Put(C::CameraType, VT_I2, 1);
    client.Put(C::RemoteBay, VT_I4, 9);
    client.Put(C::CameraGroup, VT_I4, 4);
    client.Put(C::EnableVideoLossResponse, VT_BOOL, TRUE);
    client.Put(C::IsControllable, VT_BOOL, TRUE);
    client.Put(C::RemoteID, VT_BOOL, TRUE);
    client.PutBstr(R::LockedUsers, {0x03, 0x00});
    client.PutBstr(C::RemoteFunctionLockedKeyboards, {0x08});
    source.SetTitle("Gate");
    source.SetIconIdentity(5);

    // A separate document with the same numbers of users and keyboards, so the sets have equal
    // lengths on both sides.
    CameraDocument into(3);
    CCamera& target = into.Camera(2);
    Client to(target);
    // Gives the target an icon of its own, different from the source's, to show what the copy does
    // to it.
    to.PutBstr(R::IconTypeDescription, {'P', 'T', 'Z'});
    target.SetIconIdentity(6);
    target.CopyFrom(source);
    EXPECT_EQ(target.GetLogicalNumber(), kUnconfigured);
    EXPECT_EQ(target.GetText(), Padded("Gate"));
    EXPECT_EQ(to.GetBstrCodes(R::LockedUsers), (std::vector<int>{0x03, 0x00}));
    EXPECT_EQ(to.GetBstrCodes(C::RemoteFunctionLockedKeyboards), (std::vector<int>{0x08}));
    EXPECT_EQ(to.GetShort(C::CameraType), 1);
    EXPECT_EQ(to.GetLong(C::RemoteBay), 9);
    EXPECT_EQ(to.GetLong(C::CameraGroup), 4);
    EXPECT_TRUE(to.GetBool(C::EnableVideoLossResponse));
    EXPECT_TRUE(to.GetBool(C::IsControllable));
    EXPECT_TRUE(to.GetBool(C::RemoteID));
    // The description "PTZ" is gone after the copy, while the identity below stays the target's 6
    // and does not become the source's 5.
    EXPECT_EQ(to.GetBstrCodes(R::IconTypeDescription), (std::vector<int>{}));
    EXPECT_EQ(target.GetIconIdentity(), 6);
    // The target had number 2 until the copy made it unconfigured, so it also has to leave its own
    // table's configured rows, where camera 3 moves up to row 2.
    ASSERT_EQ(into.table->GetConfiguredRows().GetCount(), 2);
    EXPECT_EQ(into.table->GetConfiguredRows().GetAt(2), &into.Camera(3));
}

}  // namespace

}  // namespace corvane::corv
