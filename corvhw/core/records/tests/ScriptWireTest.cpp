// The script's transfer lengths and ranges.
#include "corvhw/core/records/ScriptWire.h"

#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

// GetDownloadLength counts the characters before the first NUL and compares that count with the
// limit. The "AB\0CDEF" row is built with an explicit length of 7, so the NUL stays inside the
// string and the expected length is 2.
TEST(ScriptWireTest, ADownloadSendsTheTextUpToItsFirstNulAndRefusesOneBeyondTheLimit)
{
    const struct {
        const char* name;
        std::string text;
        LONG limit;
        HRESULT result;
        LONG length;
    } cases[] = {
        {"Whole", "AB\nC", 4096, S_OK, 4},
        {"EndsAtNul", std::string("AB\0CDEF", 7), 4096, S_OK, 2},
        {"AtTheLimit", std::string(4096, 'x'), 4096, S_OK, 4096},
        // Cut to the limit, the script would run without its end and the download would
        // still report success.
        {"BeyondTheLimit", std::string(5000, 'x'), 4096, kIllegalTableSize, -7},
        {"Empty", "", 0, S_OK, 0},
    };
    for (const auto& c : cases) {
        CScriptRecord script;
        script.text = c.text;
        // -7 can't be a real length. The refused row expects it back, which shows that a refusal
        // leaves the caller's variable as it was.
        LONG length = -7;
        EXPECT_EQ(CScriptWire::GetDownloadLength(script, c.limit, length), c.result) << c.name;
        EXPECT_EQ(length, c.length) << c.name;
    }
}

// A length reply is two bytes, high byte first, and one closing 0x00: 0x01 0x2C gives 256 + 44 =
// 300. Any other size or closing byte is kIllegalData.
TEST(ScriptWireTest, TheLengthReplySizesTheScript)
{
    const struct {
        const char* name;
        Bytes reply;
        HRESULT result;
        // The refused rows expect 5, the size of "hello", because a failed decode must not resize
        // the text.
        std::size_t size;  // of the text afterwards
    } cases[] = {
        // Longer than the text the configuration had: the whole script comes back.
        {"Longer", {0x01, 0x2C, 0x00}, S_OK, 300},
        {"Shorter", {0x00, 0x02, 0x00}, S_OK, 2},
        {"Empty", {0x00, 0x00, 0x00}, S_OK, 0},
        {"AtTheLimit", {0x10, 0x00, 0x00}, S_OK, 4096},
        {"BeyondTheLimit", {0x10, 0x01, 0x00}, kIllegalData, 5},
        {"NoClosingZero", {0x00, 0x02}, kIllegalData, 5},
        {"OtherClosingByte", {0x00, 0x02, 0x01}, kIllegalData, 5},
        {"TwoClosingZeros", {0x00, 0x02, 0x00, 0x00}, kIllegalData, 5},
        {"LengthCutShort", {0x00}, kIllegalData, 5},
    };
    for (const auto& c : cases) {
        CScriptRecord script;
        script.text = "hello";
        EXPECT_EQ(CScriptWire::DecodeLength(c.reply, 4096, script), c.result) << c.name;
        EXPECT_EQ(script.text.size(), c.size) << c.name;
        if (c.result == S_OK) {
            // The resized text holds zeros and nothing of the old content: the "Shorter" row gives
            // two NULs, not "he".
            EXPECT_EQ(script.text, std::string(c.size, '\0')) << c.name;
        }
    }
}

TEST(ScriptWireTest, RangeRepliesFillTheScriptAtTheirOffsets)
{
    CScriptRecord script;
    script.text.assign(5, '\0');
    // DecodeRange takes a zero-based offset and a count. The later range is decoded first, so the
    // result can't depend on the replies' order.
    EXPECT_EQ(CScriptWire::DecodeRange(Bytes{'C', 'D', 'E', 0x00}, 2, 3, script), S_OK);
    EXPECT_EQ(CScriptWire::DecodeRange(Bytes{'A', 'B', 0x00}, 0, 2, script), S_OK);
    EXPECT_EQ(script.text, "ABCDE");

    // A reply whose size or closing byte doesn't match the count is kIllegalData. A well-formed
    // reply whose range leaves the text is E_FAIL: offset 4 with 2 bytes would end at 6, past the
    // 5 characters.
    const struct {
        const char* name;
        Bytes reply;
        LONG first;
        LONG count;
        HRESULT result;
    } failures[] = {
        {"NoClosingZero", {'x', 'y'}, 0, 2, kIllegalData},
        {"ByteMissing", {'x', 0x00}, 0, 2, kIllegalData},
        {"ByteTooMany", {'x', 'y', 'z', 0x00}, 0, 2, kIllegalData},
        {"BeyondTheText", {'x', 'y', 0x00}, 4, 2, E_FAIL},
        {"BeforeTheText", {'x', 0x00}, -1, 1, E_FAIL},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(CScriptWire::DecodeRange(c.reply, c.first, c.count, script), c.result) << c.name;
        // The rows share one script, so even a partial write shows here. In "BeyondTheText" the
        // first byte alone would still have fitted at offset 4.
        EXPECT_EQ(script.text, "ABCDE") << c.name;
    }
}

}  // namespace

}  // namespace corvane::corvhw
