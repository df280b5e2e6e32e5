// The keyboard table's records in the switcher's three layouts against bytes written out by
// hand, by specification version and character set; each form downloaded to the simulated
// switcher and uploaded back; the live state written for the partner server.
#include "corvhw/tables/Keyboard.h"
#include "corvhw/tables/tests/SimulatedDocumentFixture.h"

#include "shared/TableDispids.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using namespace simulated_document;
using transfer_test::CFakeConfigurationTable;
using L = CKeyboardTransferLayout;

// Users 1 and 10 locked out, logical number 0x123, "KB", enabled, default monitor 10,
// video loss 1, audio 2.
void Fill(CKeyboardRecord& r)
{
    r.name.title = u"KB ";
    r.name.block.value = 0x123;
    // User u is bit (u - 1) % 8 of byte (u - 1) / 8. User 10 is therefore bit 1 of byte 1, giving
    // 0x02 there, and user 1 is bit 0 of byte 0.
    r.set = {0x01, 0x02};
    r.values = {1, 10};
    // These two are kept apart from the other values because older specification versions have no
    // bytes for them.
    r.laterValues = {1, 2};
}

// One layout at one version and character set. The change is applied before encoding, the bytes
// are what must be written, and decoded turns the encoded record into the one that reading must
// give.
struct CodecCase {
    const char* name;
    std::uint16_t version;
    std::int32_t characterSetSize;
    std::int32_t titleLength;
    BYTE code;
    std::function<void(CKeyboardRecord&)> change;
    Bytes bytes;
    std::function<void(CKeyboardRecord&)> decoded;  // the change the round trip makes
};

// Used where a case needs no change before encoding, or where the round trip loses nothing.
void Keep(CKeyboardRecord&) {}

class KeyboardCodecTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(KeyboardCodecTest, WritesTheLayoutAndReadsItBack)
{
    const CodecCase& c = GetParam();
    CSwitcherDocument document(SmallSwitcher(c.version, c.characterSetSize, c.titleLength));
    CKeyboardTransferLayout layout(*document.keyboards, c.code);
    CKeyboardRecord record;
    Fill(record);
    c.change(record);
    // The buffer has room for the largest record of the layout, which may be more than this
    // version writes. Only the length the writer reports is compared.
    Bytes out(layout.GetLargestRecordSize());
    CRecordWriter writer(out);
    layout.EncodeRecord(record, 2, writer);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(writer.GetLength())), c.bytes);

    CKeyboardRecord read;
    // The later values start as those of the encoded record, to show what decoding does when their
    // bytes are absent. At 562 the absent video loss is overwritten with 0, while the absent audio
    // value keeps its 2.
    read.laterValues = record.laterValues;
    CRecordReader reader(c.bytes);
    layout.DecodeRecord(read, 2, reader);
    // The record has already been encoded, so it can now be turned into the expected result of
    // reading.
    c.decoded(record);
    // Bytes left over would mean that reading and writing disagree on the layout.
    EXPECT_EQ(reader.GetRemaining(), 0u);
    // The layout of kOtherCode has no lockout bytes, so the set that was read stays at its initial
    // value and cannot be compared.
    if (c.code != L::kOtherCode) {
        EXPECT_EQ(read.set, record.set);
    }
    // The lockout layout carries the set and nothing else, so the remaining fields are checked
    // only for the other two.
    if (c.code != L::kLockoutCode) {
        EXPECT_EQ(read.name.block.value, record.name.block.value);
        EXPECT_EQ(read.values, record.values);
        EXPECT_EQ(read.laterValues, record.laterValues);
        // Below this version the layout has no title, and decoding gives nothing to compare with.
        if (c.version >= L::kFirstVersionWithTitle) {
            EXPECT_EQ(read.name.title, record.name.title);
        }
    }
}

// Logical number 0x123 with the high byte first, the three title characters, enabled, default
// monitor 10 counted from zero as 0x09, video loss 1 and audio 2.
const Bytes kOther = {0x01, 0x23, 'K', 'B', ' ', 0x01, 0x09, 0x01, 0x02};

// The lockout bytes go out last byte first: {0x01, 0x02} becomes 02 01. A logical number of -1 is
// written as 00 00 and a default monitor of 0 as 0xFF, and both read back as they were. With 300
// characters in the set, two title characters share three bytes, the middle one holding their high
// bits: A and U+0142 give 41 01 42. The fifth character, without a partner, takes two bytes, 45
// 00.
INSTANTIATE_TEST_SUITE_P(Layouts, KeyboardCodecTest,
                         ::testing::Values(CodecCase{"lockout", 640, 256, 3, L::kLockoutCode, Keep, {0x02, 0x01}, Keep},
                                           CodecCase{"other", 640, 256, 3, L::kOtherCode, Keep, kOther, Keep},
                                           CodecCase{"whole",
                                                     640,
                                                     256,
                                                     3,
                                                     L::kWholeCode,
                                                     Keep,
                                                     {0x02, 0x01, 0x01, 0x23, 'K', 'B', ' ', 0x01, 0x09, 0x01, 0x02},
                                                     Keep},
                                           CodecCase{"no_audio_byte_at_563",
                                                     563,
                                                     256,
                                                     3,
                                                     L::kOtherCode,
                                                     Keep,
                                                     {0x01, 0x23, 'K', 'B', ' ', 0x01, 0x09, 0x01},
                                                     Keep},
                                           CodecCase{"no_video_loss_byte_at_562",
                                                     562,
                                                     256,
                                                     3,
                                                     L::kOtherCode,
                                                     Keep,
                                                     {0x01, 0x23, 'K', 'B', ' ', 0x01, 0x09},
                                                     [](CKeyboardRecord& r) { r.laterValues[0] = 0; }},
                                           CodecCase{"no_title_at_403",
                                                     403,
                                                     256,
                                                     3,
                                                     L::kOtherCode,
                                                     Keep,
                                                     {0x01, 0x23, 0x01, 0x09},
                                                     [](CKeyboardRecord& r) { r.laterValues[0] = 0; }},
                                           CodecCase{"no_logical_number",
                                                     640,
                                                     256,
                                                     3,
                                                     L::kOtherCode,
                                                     [](CKeyboardRecord& r) { r.name.block.value = -1; },
                                                     {0x00, 0x00, 'K', 'B', ' ', 0x01, 0x09, 0x01, 0x02},
                                                     Keep},
                                           CodecCase{"no_default_monitor",
                                                     640,
                                                     256,
                                                     3,
                                                     L::kOtherCode,
                                                     [](CKeyboardRecord& r) { r.values[1] = 0; },
                                                     {0x01, 0x23, 'K', 'B', ' ', 0x01, 0xFF, 0x01, 0x02},
                                                     Keep},
                                           CodecCase{"twelve_bit_title",
                                                     640,
                                                     300,
                                                     5,
                                                     L::kOtherCode,
                                                     [](CKeyboardRecord& r) { r.name.title = u"A\u0142CDE"; },
                                                     {0x01, 0x23, 0x41, 0x01, 0x42, 0x43, 0x00, 0x44, 0x45, 0x00, 0x01,
                                                      0x09, 0x01, 0x02},
                                                     Keep}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardCodec, FieldsCutShortTakeTheirFillers)
{
    CSwitcherDocument document(SmallSwitcher(640));
    CKeyboardTransferLayout layout(*document.keyboards, L::kOtherCode);
    CKeyboardRecord read;
    // Starting from a filled record makes it visible which fields the decoder overwrites and which
    // it leaves alone.
    Fill(read);
    // A single byte is not enough even for the two-byte logical number, so every field of the
    // layout is cut short.
    const Bytes cut = {0x01};
    CRecordReader reader(cut);
    layout.DecodeRecord(read, 1, reader);
    // The lone byte 0x01 does not become part of the number; the whole field takes its filler
    // 0xFFFF.
    EXPECT_EQ(read.name.block.value, 65535);
    // The title is the exception: it keeps the text it had before decoding.
    EXPECT_EQ(read.name.title, u"KB ");
    // Both bytes are taken as 0xFF. For enabled that is 255 as it stands, but for the default
    // monitor 0xFF means none, which is 0.
    EXPECT_EQ(read.values, (std::array<LONG, 2>{255, 0}));
    EXPECT_EQ(read.laterValues, (std::array<LONG, 2>{255, 255}));
}

TEST(KeyboardCodec, TheLargestRecordIsTheWholeOneAtTheNewestVersion)
{
    // The document is at version 403, whose records have neither title nor later values. The sizes
    // below count them nevertheless, so they do not depend on the version in use.
    CSwitcherDocument document(SmallSwitcher(403, 300, 5));
    const auto size = [&](BYTE code) {
        return CKeyboardTransferLayout(*document.keyboards, code).GetLargestRecordSize();
    };
    EXPECT_EQ(size(L::kLockoutCode), 2u);
    // Fourteen bytes in all: two for the logical number, eight for five characters of a title in
    // the larger character set, and one each for enabled, default monitor, video loss and audio.
    // The whole record adds the two lockout bytes.
    EXPECT_EQ(size(L::kOtherCode), 1u + 8u + 5u);
    EXPECT_EQ(size(L::kWholeCode), 2u + 1u + 8u + 5u);
}

// The configuration server's keyboards: keyboard n with its own values.
std::vector<CKeyboardRecord> Configured()
{
    // Values differ between keyboards so that a record stored in the wrong row shows up. Keyboard
    // 5, for example, has title "K5 ", logical number 105, lockout bytes 0x05 and 0x85, enabled 1,
    // default monitor 5 and audio 2.
    std::vector<CKeyboardRecord> records(8);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto n = static_cast<LONG>(i + 1);
        CKeyboardRecord& r = records[i];
        r.name.title = std::u16string{u'K', static_cast<char16_t>(u'0' + n), u' '};
        r.name.block.number = n;
        // Keyboard 4 has no logical number, which takes that case through the download and the
        // upload too.
        r.name.block.value = n == 4 ? -1 : 100 + n;
        r.set = {static_cast<BYTE>(n), static_cast<BYTE>(0x80 | n)};
        r.values = {n % 2, n};
        r.laterValues = {1, n % 3};
    }
    return records;
}

// Both the upload's target and the expected result start from these records, so a field that a
// form does not carry must come back blank.
std::vector<CKeyboardRecord> Blank()
{
    std::vector<CKeyboardRecord> records(8);
    for (CKeyboardRecord& r : records) {
        r.name.title = u"   ";
        r.set = {0, 0};
    }
    return records;
}

// A form of the table: the members that download and upload it, and the fields that it moves.
struct RoundTripCase {
    const char* name;
    DISPID download;
    DISPID upload;
    std::function<void(CKeyboardRecord&, const CKeyboardRecord&)> carried;  // into the blank record
};

class KeyboardRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(KeyboardRoundTripTest, ADownloadedTableUploadsBackEqual)
{
    const RoundTripCase& c = GetParam();
    object_test::RecordingSink sink;
    CSwitcherDocument document(SmallSwitcher());
    auto configured = Configured();
    CFakeConfigurationTable source(RecordSet(configured), ObjectTypeCode::Keyboards);
    auto blank = Blank();
    CFakeConfigurationTable target(RecordSet(blank), ObjectTypeCode::Keyboards);
    VARIANT result;
    // Starts one transfer and runs the document, so that the transfer is over before the next
    // call. A failed ASSERT_EQ leaves only the lambda, not the test.
    auto call = [&](DISPID dispid, IDispatch* table) {
        ASSERT_EQ(object_test::Call(*document.keyboards, dispid, DISPATCH_METHOD,
                                    {object_test::Dispatch(table), object_test::Dispatch(&sink), object_test::Long(7)},
                                    result),
                  S_OK);
        document.Run();
    };
    // The download takes the source's records to the simulated switcher, and the upload brings
    // back what the switcher now holds. The order is essential: the upload has nothing else to
    // return.
    call(c.download, &source);
    call(c.upload, &target);

    ASSERT_FALSE(sink.calls.empty());
    // Only the last call is checked. It must be the end of the upload, with the id 7 and status 0.
    EXPECT_EQ(sink.calls.back(), object_test::Hex(static_cast<std::uint32_t>(c.upload)) + "(I4 7, ERROR 0x0)");
    auto expected = Blank();
    for (std::size_t i = 0; i < expected.size(); ++i)
        c.carried(expected[i], configured[i]);
    EXPECT_EQ(target.GetRecordSet(RecordSet(expected).size()), RecordSet(expected));
    // The -1 of keyboard 4 is 0 on the switcher. This holds for the lockout form as well, which
    // does not touch the logical number.
    EXPECT_EQ(document.tables.Keyboards().At(4).logicalNumber, 0u);
    EXPECT_EQ(document.pending, 0);
}

void CarryLockout(CKeyboardRecord& to, const CKeyboardRecord& from)
{
    to.set = from.set;
}

// Takes over everything except the lockout set. Of the block only its value is copied; its number
// stays that of the blank record.
void CarryOther(CKeyboardRecord& to, const CKeyboardRecord& from)
{
    to.name.title = from.name.title;
    to.name.block.value = from.name.block.value;
    to.values = from.values;
    to.laterValues = from.laterValues;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, KeyboardRoundTripTest,
    ::testing::Values(RoundTripCase{"whole", TableDispid::Download, TableDispid::Upload,
                                    [](CKeyboardRecord& to, const CKeyboardRecord& from) {
                                        CarryLockout(to, from);
                                        CarryOther(to, from);
                                    }},
                      RoundTripCase{"other", TableDispid::DownloadOther, TableDispid::UploadOther, CarryOther},
                      RoundTripCase{"lockout", TableDispid::DownloadLockout, TableDispid::UploadLockout, CarryLockout}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardLiveState, ErrorsOnlyWhereShownThenUsersMonitorsAndFlagBitsInTheHostsMessageForm)
{
    switchersim::SimulatorConfig config = SmallSwitcher();
    // Two keyboards keep the expected bytes short: one with nothing to report and one with
    // everything set.
    config.capacity[switchersim::kKeyboardLimit] = 2;
    CSwitcherDocument document(config);
    // Keyboard 2 shows error 0x0102 with code 3, locked by user 4; user 5 at monitor 6,
    // performing a remote function and beeping.
    document.Route(Bytes{0x60, 0x01, 0x01, 0x01, 0x02, 0x03, 0x03, 0x61, 0x01, 0x04, 0x62, 0x01, 0x05, 0x63, 0x01, 0x01,
                         0x64, 0x01, 0x01},
                   nullptr, 0);
    CString state;
    document.keyboards->AppendLiveState(state);
    // Keyboard 1 has no user and no monitor, hence 0xFF for both, and no 0x60 record because it
    // shows no error. Keyboard 2 follows with its error, user 5 as 0x04 and monitor 6 as 0x05. The
    // flags come after all keyboards, one message for 0x63 and one for 0x64; their last byte 0x02
    // is bit 1, keyboard 2.
    const Bytes expected = {0x07, 0x61, 0x00, 0xFF, 0x07, 0x62, 0x00, 0xFF, 0x07, 0x60, 0x01, 0x01,
                            0x01, 0x02, 0x03, 0x03, 0x07, 0x61, 0x01, 0x04, 0x07, 0x62, 0x01, 0x05,
                            0x00, 0xF1, 0x63, 0x00, 0x01, 0x02, 0x00, 0xF1, 0x64, 0x00, 0x01, 0x02};
    // The state contains zero bytes, so it has to be compared by its length and not as a
    // zero-terminated string.
    EXPECT_EQ(Bytes(state.GetString(), state.GetString() + state.GetLength()), expected);
}

}  // namespace

}  // namespace corvane::corvhw
