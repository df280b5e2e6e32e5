// The monitor table's transfer records against bytes made by hand: each code's layout, the
// specification versions with and without the video-loss byte, the wide title, and what a
// reply cut short reads as.
#include "corvhw/core/records/MonitorTransferRecords.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// 1152 cameras (two bytes), 8 monitor groups (one byte), 12 users (two set bytes), 8
// keyboards (one set byte), titles of 4 characters from a set of 256.
SMonitorRecordLayout Layout(WORD version = 563, std::size_t characterSetSize = 256, std::size_t titleSlots = 4)
{
    SMonitorRecordLayout layout;
    // A count of 1152 is past 255, so a camera number takes two bytes; the 8 monitor groups fit in
    // one.
    layout.camera = CNumberFormat::FromCount(1152);
    layout.monitorGroup = CNumberFormat::FromCount(8);
    layout.userSetBytes = 2;
    layout.keyboardSetBytes = 1;
    layout.titleSlots = titleSlots;
    layout.characterSetSize = characterSetSize;
    // The byte exists from version 563 on, so 562 and 563 are the two sides of the edge and the
    // cases use both.
    layout.videoLossByte = version >= 563;
    return layout;
}

// Some values are chosen because they change on the way: the title "AB" is padded to four slots,
// and the response mode 2 travels as one bit and returns as 1. A record read back is therefore not
// equal to this one, although its bytes are.
void Fill(CMonitorRecord& record)
{
    record.name.block.value = 7;
    record.name.title = u"AB";
    record.lockedUsers = {0x01, 0x02};
    record.lockedKeyboards = {0x80};
    record.defaultCamera = 25;
    record.overlayEnableDate = 1;
    record.overlayEnableTitles = 0;
    record.overlayDisplayStatus = 1;
    record.overlayBrightness = 5;
    record.overlayXPosition = 6;
    record.overlayYPosition = 7;
    record.monitorGroup = 3;
    record.alarmResponseMode = 2;
    record.armed = 1;
    record.enableVideoLossResponse = 1;
}

// The user set {0x01, 0x02} travels last byte first, followed by the one keyboard byte.
const Bytes kLockout = {0x02, 0x01, 0x80};
// Monitor group 3 travels as 3 - 1 = 2, and both flags share the second byte.
const Bytes kAlarm = {0x02, 0x81};
// The logical number 7 is written as it is, but camera 25 as 24 (0x18). The six overlay values
// close the 14 bytes, and the video-loss byte, where there is one, follows them.
const Bytes kOther562 = {0x00, 0x07, 'A', 'B', ' ', ' ', 0x00, 0x18, 1, 0, 1, 5, 6, 7};

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct LayoutCase {
    const char* name;
    BYTE code;
    WORD version;
    Bytes bytes;
    // The largest size counts the video-loss byte in either version: code 0x48 gives 15 even for
    // 562, where 14 bytes are written. The whole record has 3 + 2 + 15 = 20.
    std::size_t largest;
};

class MonitorRecordLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(MonitorRecordLayoutTest, WritesTheCodesLayoutAndReadsItBack)
{
    const LayoutCase& c = GetParam();
    const CMonitorTransferRecords records(Layout(c.version));
    CMonitorRecord record;
    Fill(record);
    Bytes written;
    records.Write(c.code, record, written);
    EXPECT_EQ(written, c.bytes);
    EXPECT_EQ(records.GetLargestRecord(c.code), c.largest);

    CMonitorRecord read;
    // This starts as TRUE so that the check below fails unless Read itself clears it.
    BOOL cutShort = TRUE;
    EXPECT_EQ(records.Read(c.code, written, read, cutShort), written.size());
    EXPECT_FALSE(cutShort);
    // The comparison is made on bytes written a second time, since the padded title and the
    // one-bit response mode make the two records differ.
    Bytes again;
    records.Write(c.code, read, again);
    EXPECT_EQ(again, written) << "what is read is what was sent";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MonitorRecordLayoutTest,
    ::testing::Values(LayoutCase{"Lockout", 0x41, 563, kLockout, 3}, LayoutCase{"Alarm", 0x44, 563, kAlarm, 2},
                      LayoutCase{"Other", 0x48, 563, Joined({kOther562, {1}}), 15},
                      LayoutCase{"OtherBeforeVideoLoss", 0x48, 562, kOther562, 15},
                      LayoutCase{"Whole", 0x4D, 563, Joined({kLockout, kAlarm, kOther562, {1}}), 20},
                      LayoutCase{"WholeBeforeVideoLoss", 0x4D, 562, Joined({kLockout, kAlarm, kOther562}), 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonitorTransferRecords, ReadsTheFieldsAsTheyCame)
{
    const CMonitorTransferRecords records(Layout());
    CMonitorRecord read;
    BOOL cutShort = FALSE;
    // Code 0x4D is the three smaller layouts one after another, in the order lockout, alarm,
    // other.
    records.Read(0x4D, Joined({kLockout, kAlarm, kOther562, {1}}), read, cutShort);
    EXPECT_EQ(read.lockedUsers, (CByteSpan{0x01, 0x02}));
    EXPECT_EQ(read.lockedKeyboards, (CByteSpan{0x80}));
    EXPECT_EQ(read.monitorGroup, 3);
    EXPECT_EQ(read.alarmResponseMode, 1) << "sent as the bit";
    EXPECT_EQ(read.armed, 1);
    EXPECT_EQ(read.name.block.value, 7);
    // The padding is not stripped, so the title comes back with the width of its four slots.
    EXPECT_EQ(read.name.title, u"AB  ");
    EXPECT_EQ(read.defaultCamera, 25);
    EXPECT_EQ(read.overlayBrightness, 5);
    EXPECT_EQ(read.enableVideoLossResponse, 1);
}

TEST(MonitorTransferRecords, NoLogicalNumberOrCameraTravelsAndReturnsAsNone)
{
    const CMonitorTransferRecords records(Layout());
    CMonitorRecord record;
    Fill(record);
    // A logical number of -1 stands for none and is written as 0x0000, so zero on the wire reads
    // as -1 and not as 0.
    record.name.block.value = -1;
    // Camera 0 follows from the n - 1 form: 0 - 1 gives 0xFFFF in two bytes, and reading must turn
    // that into 0 again, not 65536.
    record.defaultCamera = 0;
    Bytes written;
    records.Write(0x48, record, written);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 2), (Bytes{0x00, 0x00}));
    // The camera starts at offset 6, after two bytes of logical number and four of title.
    EXPECT_EQ(Bytes(written.begin() + 6, written.begin() + 8), (Bytes{0xFF, 0xFF}));
    CMonitorRecord read;
    BOOL cutShort = FALSE;
    records.Read(0x48, written, read, cutShort);
    EXPECT_EQ(read.name.block.value, -1);
    EXPECT_EQ(read.defaultCamera, 0);
}

TEST(MonitorTransferRecords, BeforeTheVideoLossVersionAnUploadClearsIt)
{
    const CMonitorTransferRecords records(Layout(562));
    CMonitorRecord read;
    // Fill sets the video-loss response to 1, so the 0 expected below can come only from Read. A
    // record without the byte is complete for 562 and does not count as cut short.
    Fill(read);
    BOOL cutShort = TRUE;
    records.Read(0x48, kOther562, read, cutShort);
    EXPECT_EQ(read.enableVideoLossResponse, 0);
    EXPECT_FALSE(cutShort);
}

TEST(MonitorTransferRecords, AWideCharacterSetPacksTwoCharactersInThreeBytes)
{
    const CMonitorTransferRecords records(Layout(563, 300, 5));
    // Five wide characters take two groups of three bytes and two bytes for the odd one, which
    // makes 8. The 2 before them is the logical number, and the 9 after them is the camera (2),
    // the overlay values (6) and the video-loss byte (1).
    EXPECT_EQ(records.GetLargestRecord(0x48), 2u + 8u + 9u);
    CMonitorRecord record;
    Fill(record);
    // The pair is written as the low byte of the first character, a byte shared by the high parts,
    // and the low byte of the second: 'A' and 0x0123 give 41 01 23. Two padding spaces give 20 00
    // 20, and the fifth, alone, gives 20 00.
    record.name.title = u"A\x0123";
    Bytes written;
    records.Write(0x48, record, written);
    EXPECT_EQ(Bytes(written.begin() + 2, written.begin() + 10),
              (Bytes{0x41, 0x01, 0x23, 0x20, 0x00, 0x20, 0x20, 0x00}));
    CMonitorRecord read;
    BOOL cutShort = FALSE;
    records.Read(0x48, written, read, cutShort);
    EXPECT_EQ(read.name.title, u"A\x0123   ");
}

// A reply cut short: what each field reads as, and that the decoding says so.
TEST(MonitorTransferRecords, ARecordCutShortReadsMissingFieldsAndSaysSo)
{
    struct Case {
        const char* name;
        BYTE code;
        Bytes data;
        // Each case checks just the fields its code carries, because the others are not read.
        std::function<void(const CMonitorRecord&)> check;
    };
    const Case cases[] = {
        {"OneByteOfLogicalNumber",
         0x48,
         {0x00},
         [](const CMonitorRecord& r) {
             // A missing half makes the whole number read as all ones, 65535, which is distinct
             // from the -1 that a complete 0x0000 gives.
             EXPECT_EQ(r.name.block.value, 65535);
             EXPECT_EQ(r.name.title, u"old ") << "kept, resized";
             EXPECT_EQ(r.defaultCamera, 0);
             EXPECT_EQ(r.overlayEnableDate, 255);
         }},
        {"AlarmFlagsMissing",
         0x44,
         {0x02},
         [](const CMonitorRecord& r) {
             EXPECT_EQ(r.monitorGroup, 3);
             // Without their byte both flags read as set, while the group before them is still
             // decoded from 0x02 as 3.
             EXPECT_EQ(r.alarmResponseMode, 1);
             EXPECT_EQ(r.armed, 1);
         }},
        {"KeyboardSetCutShort",
         0x41,
         {0x02, 0x01},
         [](const CMonitorRecord& r) {
             EXPECT_EQ(r.lockedUsers, (CByteSpan{0x01, 0x02}));
             EXPECT_EQ(r.lockedKeyboards, (CByteSpan{0x44})) << "kept";
         }},
    };
    const CMonitorTransferRecords records(Layout());
    for (const Case& c : cases) {
        CMonitorRecord read;
        // These values are put in before the read so that a field left alone can be told from one
        // that was filled in.
        read.name.title = u"old";
        read.lockedKeyboards = {0x44};
        BOOL cutShort = FALSE;
        // The bytes that were there count as used, even a single byte of a two-byte number, so the
        // result equals the size of the data.
        EXPECT_EQ(records.Read(c.code, c.data, read, cutShort), c.data.size()) << c.name;
        EXPECT_TRUE(cutShort) << c.name;
        c.check(read);
    }
}

}  // namespace

}  // namespace corvane::corvhw
