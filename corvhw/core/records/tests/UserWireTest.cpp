// A user's record on the wire, and which users may be downloaded.
#include "corvhw/core/records/UserWire.h"

#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The fields that vary between cases; Fill sets the others to fixed values.
struct SUser {
    LONG logicalNumber;
    const char* name;
    SHORT priority;
    SHORT remotePriority = 4;
};

// Password "pw", camera 3, privileges 1 and 2, camera group 0.
void Fill(CUserRecord& user, const SUser& fields)
{
    user.number.value = fields.logicalNumber;
    user.name = fields.name;
    user.password = "pw";
    user.priority = fields.priority;
    user.defaultLogonCamera = 3;
    user.relativeSequences = 1;
    user.acknowledgeAlarmPrivilege = 2;
    user.primaryCameraGroup = 0;
    user.primaryRemotePriority = fields.remotePriority;
}

// Names of 4 bytes, passwords of 3, cameras in one byte.
const CUserWire kCodec(4, 3, CNumberFormat::FromCount(200));

Bytes Encoded(const SUser& fields)
{
    CUserRecord user;
    Fill(user, fields);
    Bytes wire;
    CWireWriter out(wire);
    kCodec.Encode(user, out);
    return wire;
}

// In order: number (2 bytes), name (4), password (3), priority, camera, two privileges, camera
// group (2) and remote priority, 16 bytes in all. Priorities and the camera travel one lower, so
// priority 1 is 0x00 and 256 is 0xFF. The number travels as it is, except that -1 becomes 0. Text
// is padded with spaces or cut: "Barbara" leaves as "Barb".
TEST(UserWireTest, TheRecordTravelsInFixedFields)
{
    const struct {
        const char* name;
        SUser user;
        Bytes wire;
    } cases[] = {
        {"LevelOne", {0x0102, "Al", 1}, {0x01, 0x02, 'A', 'l', ' ', ' ', 'p', 'w', ' ', 0x00, 0x02, 1, 2, 0, 0, 3}},
        {"NameCut", {5, "Barbara", 256}, {0x00, 0x05, 'B', 'a', 'r', 'b', 'p', 'w', ' ', 0xFF, 0x02, 1, 2, 0, 0, 3}},
        {"NoNumber", {-1, "", 2}, {0x00, 0x00, ' ', ' ', ' ', ' ', 'p', 'w', ' ', 0x01, 0x02, 1, 2, 0, 0, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encoded(c.user), c.wire) << c.name;
        EXPECT_EQ(kCodec.GetRecordSize(), c.wire.size()) << c.name;
    }
}

// The reverse of the mapping above: number 0 becomes -1, and priorities and camera gain one, so
// 0xFF is read as 256. Name and password keep their padding.
TEST(UserWireTest, AnUploadReadsTheRecordBack)
{
    const Bytes wire = {0x00, 0x00, 'A', 'l', ' ', ' ', 'p', 'w', ' ', 0x03, 0x04, 1, 2, 0, 0, 0xFF};
    CWireReader in(wire);
    CUserRecord user;
    kCodec.Decode(in, user);
    EXPECT_FALSE(in.IsShort());
    EXPECT_EQ(user.number.value, -1);
    EXPECT_STREQ(user.name.GetString(), "Al  ");
    EXPECT_STREQ(user.password.GetString(), "pw ");
    EXPECT_EQ(user.priority, 4);
    EXPECT_EQ(user.defaultLogonCamera, 5);
    EXPECT_EQ(user.relativeSequences, 1);
    EXPECT_EQ(user.acknowledgeAlarmPrivilege, 2);
    EXPECT_EQ(user.primaryCameraGroup, 0);
    EXPECT_EQ(user.primaryRemotePriority, 256);
}

// Two of the name's four bytes are there, which is not enough to replace the old name. The fields
// after it read as 0xFF bytes: the priority becomes 255 + 1 = 256, the privileges stay at 255 and
// the two-byte group is 0xFFFF. Unlike a time event, this record raises no error, so the caller
// has to ask IsShort.
TEST(UserWireTest, ARecordCutInTheNameKeepsTheNameAndReadsFillers)
{
    const Bytes wire = {0x00, 0x09, 'A', 'l'};
    CWireReader in(wire);
    CUserRecord user;
    Fill(user, {1, "Old", 1});
    kCodec.Decode(in, user);
    EXPECT_TRUE(in.IsShort());
    EXPECT_EQ(user.number.value, 9);
    EXPECT_STREQ(user.name.GetString(), "Old");
    EXPECT_EQ(user.priority, 256);
    EXPECT_EQ(user.relativeSequences, 255);
    EXPECT_EQ(user.primaryCameraGroup, 0xFFFF);
}

TEST(UserWireTest, ADownloadNeedsALevelOneUserAndPrioritiesTheByteCarries)
{
    // Both priorities must lie in 1 to 256, the values that fit a byte once lowered by one. The
    // priority cases include a level one user, so the range alone decides their result. The level
    // one user may come at any place in the list.
    const struct {
        const char* name;
        std::vector<SUser> users;
        HRESULT result;
    } cases[] = {
        {"NoUsers", {}, kLevelOneUserRequired},
        {"LevelTwoOnly", {{1, "A", 2}, {2, "B", 2}}, kLevelOneUserRequired},
        {"LevelOneLast", {{1, "A", 2}, {2, "B", 1}}, S_OK},
        {"LowestPriorities", {{1, "A", 1}, {2, "B", 256, 256}}, S_OK},
        {"PriorityZero", {{1, "A", 1}, {2, "B", 0}}, kIllegalData},
        {"PriorityTooLow", {{1, "A", 1}, {2, "B", 257}}, kIllegalData},
        {"RemotePriorityZero", {{1, "A", 1, 0}}, kIllegalData},
        {"RemotePriorityTooLow", {{1, "A", 1, 257}}, kIllegalData},
    };
    for (const auto& c : cases) {
        // The check gathers its verdict over the users added, so a new one is needed for each
        // list.
        CUserDownloadCheck check;
        for (const SUser& fields : c.users) {
            CUserRecord user;
            Fill(user, fields);
            check.Add(user);
        }
        EXPECT_EQ(check.GetResult(), c.result) << c.name;
    }
}

}  // namespace

}  // namespace corvane::corvhw
