// The audio group table against simulated switchers: every group downloaded inside its
// brackets and uploaded back, a group numbered 0 in the whole record like every other, the
// blocks filled with as many records of the largest size as fit, and upload replies that
// end inside a record.
#include "corvhw/tables/AudioGroups.h"
#include "corvhw/core/transfers/tests/CameraRecordSet.h"
#include "corvhw/tables/tests/HostTableFixture.h"

#include "shared/StatusCodes.h"
#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

using namespace host_table_test;

struct SGroup {
    LONG logicalNumber;
    std::u16string title;
    CByteSpan cameras;
};

// Six groups of 5-character titles and 20 cameras (3 bytes): a number of 0 and none,
// titles longer and shorter than 5, a camera set too long and one empty.
const std::vector<SGroup>& Configured()
{
    static const std::vector<SGroup> groups = {
        {101, u"ONE", {0x01, 0x02, 0x04}},       {0, u"TWO", {0x80, 0x00, 0x0F}}, {-1, u"THREE", {0x00, 0x00, 0x08}},
        {104, u"LONGTITLE", {0xFF, 0xFF, 0x0F}}, {105, u"", {1, 2, 3, 4, 5}},     {106, u"SIX", {}}};
    return groups;
}

// The same groups as the switcher gives them back.
const std::vector<SGroup>& Uploaded()
{
    static const std::vector<SGroup> groups = {{101, u"ONE  ", {0x01, 0x02, 0x04}}, {-1, u"TWO  ", {0x80, 0x00, 0x0F}},
                                               {-1, u"THREE", {0x00, 0x00, 0x08}},  {104, u"LONGT", {0xFF, 0xFF, 0x0F}},
                                               {105, u"     ", {1, 2, 3}},          {106, u"SIX  ", {0, 0, 0}}};
    return groups;
}

Bytes RawData(const std::vector<SGroup>& groups)
{
    return transfer_test::ArchiveRecordSet<CAudioGroupRecord>(
        static_cast<LONG>(groups.size()), [&](LONG n, CAudioGroupRecord& r) {
            const SGroup& g = groups[static_cast<std::size_t>(n - 1)];
            r.name.block.value = g.logicalNumber;
            r.name.title = g.title;
            r.set = g.cameras;
        });
}

Bytes Blank(LONG count)
{
    return transfer_test::ArchiveRecordSet<CAudioGroupRecord>(count, [](LONG, CAudioGroupRecord&) {});
}

class AudioGroupsTest : public HostTableTest {
protected:
    explicit AudioGroupsTest(const SShape& shape = {}) : HostTableTest(shape) {}

    CAudioGroups groups{&document, document, *capacity};
};

TEST_F(AudioGroupsTest, DownloadsEveryGroupInItsWholeRecordAndUploadsThemBack)
{
    CFakeConfigurationTable source(RawData(Configured()), ObjectTypeCode::AudioGroups);
    Call(groups, TableDispid::Download, &source);
    EXPECT_EQ(Final(), Heard(TableDispid::Download, kId, S_OK));
    const std::vector<Bytes> sent = table.SentTo(false);
    ASSERT_EQ(sent.size(), 8u) << "brackets and a block a group";
    EXPECT_EQ(sent.front(), (Bytes{0x01, 0x01, 0x80}));
    EXPECT_EQ(sent[2], (Bytes{0xF8, 0xCF, 0x01, 0x01, 0x00, 0x00, 'T', 'W', 'O', ' ', ' ', 0x0F, 0x00, 0x80}));
    EXPECT_EQ(sent.back(), (Bytes{0x01, 0x00, 0x80}));
    const switchersim::AudioGroupTable& stored = table.primary.AudioGroups();
    EXPECT_EQ(stored.At(2).logicalNumber, 0u);
    EXPECT_EQ(stored.At(3).title, (std::vector<std::uint16_t>{'T', 'H', 'R', 'E', 'E'}));
    EXPECT_EQ(stored.At(3).cameras, (std::vector<std::uint8_t>{0x00, 0x00, 0x08}));

    CFakeConfigurationTable target(Blank(6), ObjectTypeCode::AudioGroups);
    Call(groups, TableDispid::Upload, &target);
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, S_OK));
    EXPECT_EQ(target.GetRecordSet(RawData(Uploaded()).size()), RawData(Uploaded()));
    EXPECT_EQ(table.pending, 0);
}

// 400 groups of 16-character titles and 64 cameras: records of 26 bytes, 73 of which fill
// a block of the line's 1920 bytes.
class LargeAudioGroupTable : public AudioGroupsTest {
protected:
    LargeAudioGroupTable() : AudioGroupsTest(SShape{640, 256, 400, 16, 64}) {}
};

TEST_F(LargeAudioGroupTable, FillsEachBlockWithAsManyRecordsAsFitAndUploadsThemBack)
{
    EXPECT_EQ(groups.GetRecordSize(), 26u);
    const Bytes configured = transfer_test::ArchiveRecordSet<CAudioGroupRecord>(400, [](LONG n, CAudioGroupRecord& r) {
        r.name.block.value = n;
        r.name.title = u"GROUP " + std::u16string(10, static_cast<char16_t>(u'A' + n % 26));
        r.set = CByteSpan(8, static_cast<BYTE>(n));
    });
    CFakeConfigurationTable source(configured, ObjectTypeCode::AudioGroups);
    Call(groups, TableDispid::Download, &source);
    const std::vector<Bytes> sent = table.SentTo(false);
    ASSERT_EQ(sent.size(), 2u + 6u);
    EXPECT_EQ(Bytes(sent[1].begin(), sent[1].begin() + 6), (Bytes{0xF8, 0xCF, 0x00, 0x00, 0x00, 0x48}));
    EXPECT_EQ(sent[1].size(), 6u + 73u * 26u);

    CFakeConfigurationTable target(Blank(400), ObjectTypeCode::AudioGroups);
    Call(groups, TableDispid::Upload, &target);
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, S_OK));
    EXPECT_EQ(target.GetRecordSet(configured.size()), configured);
}

struct GroupReplyCase {
    const char* name;
    std::function<void(Bytes&)> alter;  // a reply: 0xF9, the token, one group, 0x00
};

class AudioGroupMalformedReplies : public AudioGroupsTest, public ::testing::WithParamInterface<GroupReplyCase> {};

TEST_P(AudioGroupMalformedReplies, FailTheUploadAsIllegalDataAndWriteNothingBack)
{
    CFakeConfigurationTable source(RawData(Configured()), ObjectTypeCode::AudioGroups);
    Call(groups, TableDispid::Download, &source);
    table.alterReply = GetParam().alter;
    CFakeConfigurationTable target(Blank(6), ObjectTypeCode::AudioGroups);
    Call(groups, TableDispid::Upload, &target);
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, kIllegalData));
    EXPECT_EQ(target.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AudioGroupMalformedReplies,
    ::testing::Values(GroupReplyCase{"ACameraByteMissing", [](Bytes& reply) { reply.erase(reply.end() - 2); }},
                      GroupReplyCase{"OnlyTheLogicalNumbersFirstByte", [](Bytes& reply) { reply.resize(6); }},
                      GroupReplyCase{"WithoutTheClosingZero", [](Bytes& reply) { reply.pop_back(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
