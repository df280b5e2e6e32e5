// The pure codecs under the ports: marked tty input, and the virtual line's messages.
#include "platform/win32/SerialPortTty.h"
#include "platform/win32/VirtualLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes what it is told as text: bytes as they are, an error as <bits>.
class RecordingSink : public win32::SerialLineSink {
public:
    void OnBytes(std::span<const BYTE> bytes) override { text.append(bytes.begin(), bytes.end()); }
    // The bits are written in decimal, so CE_BREAK shows as <16> and CE_FRAME as <8>.
    void OnLineError(DWORD errors) override { text += "<" + std::to_string(errors) + ">"; }
    void OnModemStatus(DWORD) override {}
    std::string text;
};

DWORD BreakOrFrame(BYTE byte)
{
    return byte == 0 ? CE_BREAK : CE_FRAME;
}

// Feeds the input in two pieces that share one carry, as two reads from a device would. Complete
// input must leave nothing in the carry.
std::string Decode(const std::string& input, std::size_t split)
{
    RecordingSink sink;
    // Keeps the start of a mark that the first piece cuts off, such as a lone 0xFF, until the
    // second piece completes it.
    std::vector<BYTE> carry;
    const std::vector<BYTE> bytes(input.begin(), input.end());
    const std::span<const BYTE> all(bytes);
    win32::DecodeMarkedInput(all.first(split), carry, BreakOrFrame, sink);
    win32::DecodeMarkedInput(all.subspan(split), carry, BreakOrFrame, sink);
    EXPECT_TRUE(carry.empty());
    return sink.text;
}

TEST(MarkedInput, DecodesAtEverySplit)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    // 0xFF 0xFF stands for one 0xFF byte, and 0xFF 0x00 marks the next byte as faulty: before Z it
    // gives <8> and then Z, before a zero byte <16> and no data. Before anything else 0xFF passes
    // through. Lengths are explicit because of the embedded NULs, and the literals are split so
    // that a following "b" is not read as part of the hex escape.
    const Case cases[] = {
        {"plain", "plain"},
        {std::string("a\xFF\xFF"
                     "b",
                     4),
         "a\xFF"
         "b"},
        {std::string("a\xFF\x00\x00"
                     "b",
                     5),
         "a<16>b"},
        {std::string("a\xFF\x00Zb", 5), "a<8>Zb"},
        {std::string("\xFF\x00\x00\xFF\x00Q\xFF\xFF", 8), "<16><8>Q\xFF"},
        {std::string("\xFF"
                     "x",
                     2),
         "\xFF"
         "x"},
    };
    // Includes 0 and the full length, where one of the pieces is empty.
    for (const Case& c : cases)
        for (std::size_t split = 0; split <= c.input.size(); ++split)
            EXPECT_EQ(Decode(c.input, split), c.expected) << "split " << split;
}

// With a classifier that always answers parity, the zero byte is kept as data after its error.
// Only a break swallows its byte, hence the 8 characters expected, the last a NUL.
TEST(MarkedInput, ClassifiesWithTheGivenCounts)
{
    RecordingSink sink;
    std::vector<BYTE> carry;
    const BYTE input[] = {0xFF, 0x00, 'p', 0xFF, 0x00, 0x00};
    win32::DecodeMarkedInput(
        input, carry, [](BYTE) { return DWORD{CE_RXPARITY}; }, sink);
    EXPECT_EQ(sink.text, std::string("<4>p<4>\0", 8));
}

TEST(VirtualLineMessages, RoundTrip)
{
    namespace vl = win32::virtual_line;
    // No field is zero, so one lost on the way would show.
    const vl::Settings settings{CBR_57600, 7, EVENPARITY, TWOSTOPBITS, true};
    const std::optional<vl::Message> decoded = vl::Decode(vl::EncodeSettings(settings));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, vl::Kind::settings);
    EXPECT_EQ(decoded->settings, settings);

    // Four different bytes, so that a dropped or misplaced one changes the number.
    const std::optional<vl::Message> modem = vl::Decode(vl::EncodeModem(0x12345678));
    ASSERT_TRUE(modem);
    EXPECT_EQ(modem->bits, 0x12345678u);

    const std::optional<vl::Message> error = vl::Decode(vl::EncodeLineError(CE_FRAME, 'q'));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->bits, DWORD{CE_FRAME});
    EXPECT_EQ(error->data, std::vector<BYTE>{'q'});

    // The largest payload a data message may carry.
    const std::vector<BYTE> bytes(vl::kMaxData, 0xA5);
    const std::optional<vl::Message> data = vl::Decode(vl::EncodeData(bytes));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->data, bytes);
}

TEST(VirtualLineMessages, MalformedOnesAreRejected)
{
    const std::vector<std::vector<BYTE>> cases = {
        {},
        {0x00},
        {0x07, 1},
        {0x01},
        {0x02, 0, 0, 0, 0, 8, 0, 0},
        {0x03, 1},
        {0x04, 1, 0},
        {0x05, 1, 2, 3},
        {0x05, 1, 2, 3, 4, 5, 6},
        {0x06, 1, 2, 3, 4, 5},
        std::vector<BYTE>(win32::virtual_line::kMaxMessage + 1, 0x01),
    };
    // Covers the empty message as well as one a single byte over the limit.
    for (const std::vector<BYTE>& message : cases)
        EXPECT_FALSE(win32::virtual_line::Decode(message)) << message.size();
}

}  // namespace
