// The miscellaneous set-up against simulated switchers of several specification versions:
// the block carries the switches the version has, and an upload gives the others their
// fixed values; the layout is that of the controller in use when the transfer runs.
#include "corvhw/tables/MiscellaneousSetup.h"
#include "corvhw/tables/tests/HostTableFixture.h"

#include "shared/StatusCodes.h"
#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

using namespace host_table_test;

// Every value its own: value i is 0x10 + i, the broadcast duration 0x1234.
void Configure(CMiscellaneousSetupRecord& record)
{
    // Consecutive numbers make each byte of the block traceable to its index: 0x1B can only come
    // from value 11.
    for (std::size_t i = 0; i < record.values.size(); ++i)
        record.values[i] = static_cast<LONG>(0x10 + i);
    // This one takes two bytes, high byte first, and stands between values 1 and 2: 10 11 12 34 12
    // 13. The second 0x12 is value 2.
    record.shortValue = 0x1234;
}

// RawData of the record that fill makes of a blank one.
Bytes RawData(const std::function<void(CMiscellaneousSetupRecord&)>& fill = {})
{
    // The source, the target and the expected result all pass through here, so they are compared
    // in one and the same form. Without a fill function the record stays blank.
    CMiscellaneousSetupRecord record;
    if (fill)
        fill(record);
    return SingleRecordRawData(record);
}

// Indexes of the record's values that some versions lack.
constexpr std::size_t kKeyboardLogin = 2;
constexpr std::size_t kConsoleLogin = 3;
constexpr std::size_t kControlStatus = 9;
constexpr std::size_t kPhysicalCameraNumber = 11;
constexpr std::size_t kVideoLossSync = 13;

// A specification version, the block it must produce, and the values an upload must supply because
// the block has no byte for them.
struct VersionCase {
    const char* name;
    std::uint16_t version;
    Bytes record;                                      // after 0xF8 0x12
    std::vector<std::pair<std::size_t, LONG>> absent;  // what an upload gives them
};

class MiscellaneousSetupVersions : public HostTableTest, public ::testing::WithParamInterface<VersionCase> {
protected:
    // GetParam is static and the parameter is set before the fixture is built, so it can be used
    // here although the interface's base is constructed after HostTableTest.
    MiscellaneousSetupVersions() : HostTableTest(SShape{GetParam().version}) {}

    // As a member of the derived class this is built after the fixture's document, which it refers
    // to, and destroyed before it.
    CMiscellaneousSetup setup{&document, document};
};

TEST_P(MiscellaneousSetupVersions, CarryTheSwitchesTheVersionHasAndUploadTheOthersAsTheirFixedValues)
{
    const VersionCase& c = GetParam();
    CFakeConfigurationTable source(RawData(&Configure), ObjectTypeCode::MiscellaneousSetup);
    Call(setup, TableDispid::Download, &source);
    Bytes block = {0xF8, 0x12};
    block.insert(block.end(), c.record.begin(), c.record.end());
    // The whole set-up goes out as a single message, header included.
    EXPECT_EQ(table.SentTo(false), std::vector<Bytes>{block});
    EXPECT_EQ(Final(), Heard(TableDispid::Download, kId, S_OK));

    CFakeConfigurationTable target(RawData(), ObjectTypeCode::MiscellaneousSetup);
    // The upload reads back what the download above left in the simulated table, so the two steps
    // cannot be swapped.
    Call(setup, TableDispid::Upload, &target);
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, S_OK));
    const Bytes expected = RawData([&](CMiscellaneousSetupRecord& record) {
        // The configured values come first and the fixed ones then replace those the version
        // lacks. At 404, for instance, values 2 and 3 become 1 and value 11 becomes 0, whatever
        // was downloaded.
        Configure(record);
        for (const auto& [index, value] : c.absent)
            record.values[index] = value;
    });
    EXPECT_EQ(target.GetRecordSet(expected.size()), expected);
}

// The bytes of absent values are left out and not filled, so later ones move up: at 560 the byte
// 0x1A is followed directly by 0x1C. The block shrinks from 26 bytes to 25, 23 and 21. The absent
// logins come back as 1, the other absent values as 0.
INSTANTIATE_TEST_SUITE_P(
    Versions, MiscellaneousSetupVersions,
    ::testing::Values(VersionCase{"Newest",
                                  640,
                                  {0x10, 0x11, 0x12, 0x34, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
                                   0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
                                  {}},
                      VersionCase{"WithoutThePhysicalCameraNumberAt560",
                                  560,
                                  {0x10, 0x11, 0x12, 0x34, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
                                   0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
                                  {{kPhysicalCameraNumber, 0}}},
                      VersionCase{"WithoutThePasswordLoginsAt404",
                                  404,
                                  {0x10, 0x11, 0x12, 0x34, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1C,
                                   0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
                                  {{kKeyboardLogin, 1}, {kConsoleLogin, 1}, {kPhysicalCameraNumber, 0}}},
                      VersionCase{"WithoutTheControlStatusAndVideoLossSyncAt400",
                                  400,
                                  {0x10, 0x11, 0x12, 0x34, 0x14, 0x15, 0x16, 0x17, 0x18, 0x1A, 0x1C,
                                   0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27},
                                  {{kKeyboardLogin, 1},
                                   {kConsoleLogin, 1},
                                   {kControlStatus, 0},
                                   {kPhysicalCameraNumber, 0},
                                   {kVideoLossSync, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

class MiscellaneousSetupTest : public HostTableTest {
protected:
    CMiscellaneousSetup setup{&document, document};
};

TEST_F(MiscellaneousSetupTest, TakesTheVersionOfTheControllerInUseWhenTheTransferRuns)
{
    // The version changes after the set-up object was built but before the transfer. A layout
    // fixed at construction would not follow it.
    document.specificationVersion = 400;
    CFakeConfigurationTable source(RawData(&Configure), ObjectTypeCode::MiscellaneousSetup);
    Call(setup, TableDispid::Download, &source);
    ASSERT_EQ(table.sent.size(), 1u);
    // Two header bytes and the 21 of version 400: 19 one-byte values and the two-byte duration.
    EXPECT_EQ(table.sent[0].message.size(), 2u + 21u);
}

TEST_F(MiscellaneousSetupTest, AnUploadReplyWithoutItsClosingZeroWritesNothingBack)
{
    // Removing the last byte takes away only the closing zero; the values themselves are all
    // there. The reply is still rejected as a whole, and the target sees no write.
    table.alterReply = [](Bytes& reply) { reply.pop_back(); };
    CFakeConfigurationTable target(RawData(), ObjectTypeCode::MiscellaneousSetup);
    Call(setup, TableDispid::Upload, &target);
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, kIllegalData));
    EXPECT_EQ(target.writes, 0);
}

}  // namespace

}  // namespace corvane::corvhw
