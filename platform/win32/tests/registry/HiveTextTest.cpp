/*
 * Pins down the REGEDIT4 text of a registry hive in both directions. FormatHive turns a tree of
 * keys into text, and ParseHive turns text into a tree or into an error with a line number. A
 * sample tree and a literal text stand for each other, so each function is checked against a fixed
 * partner and not against the other's output. Further tests cover hand-written text that the
 * parser accepts and damaged text that it must refuse.
 */
#include "platform/win32/HiveText.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using win32::FormatHive;
using win32::ParseHive;
using win32::RegKey;
using win32::RegValue;

namespace {

RegValue Text(std::string name, DWORD type, std::string_view text)
{
    RegValue value{std::move(name), type, {text.begin(), text.end()}};
    // The terminator is part of the stored data: "%P%" becomes 25,50,25,00 in the sample text.
    value.data.push_back(0);
    return value;
}

// Adds no terminator, so it can also build strings and numbers whose data is malformed.
RegValue Bytes(std::string name, DWORD type, std::vector<BYTE> data)
{
    return {std::move(name), type, std::move(data)};
}

// A hive with every kind of value the format writes differently.
RegKey SampleHive()
{
    RegKey root("HKEY_CLASSES_ROOT");
    // A value with an empty name is the key's default, written as @.
    root.SetValue(Text("", REG_SZ, "root default"));
    RegKey& app = root.OpenOrAddSubkey("CLSID").OpenOrAddSubkey("{A6B61503-CE3F-101B-9FA9-04021C009402}");
    app.SetValue(Text("", REG_SZ, "Corvane \"Application\""));
    app.SetValue(Text("Path", REG_SZ, "C:\\Corvane\\"));
    app.SetValue(Text("Caf\xC3\xA9", REG_SZ, "\xC3\xA9t\xC3\xA9"));
    // Little-endian bytes: 1f 00 00 80 is written as dword:8000001f.
    app.SetValue(Bytes("Count", REG_DWORD, {0x1f, 0, 0, 0x80}));
    // Two bytes are no full DWORD, so the text falls back to hex(4), which keeps the exact data.
    app.SetValue(Bytes("Short", REG_DWORD, {1, 2}));
    app.SetValue(Bytes("Empty", REG_BINARY, {}));
    app.SetValue(Text("Expand", REG_EXPAND_SZ, "%P%"));
    app.SetValue(Bytes("Multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}));
    // Quoted text implies a terminator. Without one the value has to be written as hex(1), and so
    // does "Lines" below because of its line break.
    app.SetValue(Bytes("Unterminated", REG_SZ, {'h', 'i'}));
    app.SetValue(Text("Lines", REG_SZ, "a\nb"));
    // Type 11 appears in the text as hex(b), because the type number is written in hexadecimal.
    app.SetValue(Bytes("Quad", 11, {1, 0, 0, 0, 0, 0, 0, 0}));
    app.SetValue(Text("Say \"hi\" \\o/", REG_SZ, "x"));
    std::vector<BYTE> blob;
    // Thirty bytes force a line break in the text: 22 on the first line and 8 on the next. The
    // cast wraps, so the last one, 29 * 9 = 261, becomes 05.
    for (int i = 0; i < 30; ++i)
        blob.push_back(static_cast<BYTE>(i * 9));
    app.SetValue(Bytes("Blob", REG_BINARY, blob));
    app.OpenOrAddSubkey("LastLogin");
    // Added after CLSID but expected before it. A comparison that minds case would put the capital
    // C first.
    root.OpenOrAddSubkey("apple");
    return root;
}

// In a raw string, backslashes and quotes stand for themselves, so this reads as the file does.
// The source must stay in UTF-8 for "Café" and "été" to match the \xC3\xA9 bytes in SampleHive.
constexpr const char* kSampleText = R"(REGEDIT4

[HKEY_CLASSES_ROOT]
@="root default"

[HKEY_CLASSES_ROOT\apple]

[HKEY_CLASSES_ROOT\CLSID]

[HKEY_CLASSES_ROOT\CLSID\{A6B61503-CE3F-101B-9FA9-04021C009402}]
@="Corvane \"Application\""
"Blob"=hex:00,09,12,1b,24,2d,36,3f,48,51,5a,63,6c,75,7e,87,90,99,a2,ab,b4,bd,\
  c6,cf,d8,e1,ea,f3,fc,05
"Café"="été"
"Count"=dword:8000001f
"Empty"=hex:
"Expand"=hex(2):25,50,25,00
"Lines"=hex(1):61,0a,62,00
"Multi"=hex(7):61,00,62,00,00
"Path"="C:\\Corvane\\"
"Quad"=hex(b):01,00,00,00,00,00,00,00
"Say \"hi\" \\o/"="x"
"Short"=hex(4):01,02
"Unterminated"=hex(1):68,69

[HKEY_CLASSES_ROOT\CLSID\{A6B61503-CE3F-101B-9FA9-04021C009402}\LastLogin]

)";

TEST(HiveText, WritesTheExportFormatSortedWithoutRegardToCase)
{
    EXPECT_EQ(FormatHive(SampleHive()), kSampleText);
}

TEST(HiveText, ReadsBackWhatItWrites)
{
    const win32::HiveParseResult parsed = ParseHive(kSampleText, "HKEY_CLASSES_ROOT");
    ASSERT_TRUE(parsed.root) << parsed.errorLine << ": " << parsed.error;
    EXPECT_EQ(*parsed.root, SampleHive());
}

TEST(HiveText, EmptyHiveIsJustTheHeader)
{
    // A root without values gets no section, whereas an empty subkey such as "apple" in the sample
    // does.
    EXPECT_EQ(FormatHive(RegKey("HKEY_LOCAL_MACHINE")), "REGEDIT4\n\n");
    const win32::HiveParseResult parsed = ParseHive("REGEDIT4\n\n", "HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(parsed.root);
    EXPECT_EQ(*parsed.root, RegKey("HKEY_LOCAL_MACHINE"));
}

// What a person may reasonably write by hand is understood.
TEST(HiveText, AcceptsHandEditedText)
{
    // Begins with a UTF-8 byte order mark and uses CRLF line ends. The parser sees a single
    // backslash in C:\temp and must keep it, not read \t as a tab.
    const char* text = "\xEF\xBB\xBFREGEDIT4\r\n"
                       "\r\n"
                       "; written by hand\r\n"
                       "[hkey_local_machine\\Software\\Tools]\r\n"
                       "\"Dir\"=\"C:\\temp\"   \r\n"
                       "\"Blob\"=hex: 01, 02,\\\r\n"
                       "      03\r\n"
                       "\"Level\"=dword:1\r\n"
                       "\"Level\"=dword:2\r\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\tools]\r\n"
                       "@=\"merged\"\r\n";
    const win32::HiveParseResult parsed = ParseHive(text, "HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(parsed.root) << parsed.errorLine << ": " << parsed.error;

    // Both sections name one key in different case, so their values are merged. "Level" is given
    // twice, and the later 2 wins.
    RegKey expected("HKEY_LOCAL_MACHINE");
    RegKey& tools = expected.OpenOrAddSubkey("Software").OpenOrAddSubkey("Tools");
    tools.SetValue(Text("Dir", REG_SZ, "C:\\temp"));
    tools.SetValue(Bytes("Blob", REG_BINARY, {1, 2, 3}));
    tools.SetValue(Bytes("Level", REG_DWORD, {2, 0, 0, 0}));
    tools.SetValue(Text("", REG_SZ, "merged"));
    EXPECT_EQ(*parsed.root, expected);
}

struct DamagedCase {
    const char* what;
    const char* text;
    // Counted from 1; 0 stands for a text that has no line at all.
    std::size_t line;
};

class HiveTextDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(HiveTextDamaged, IsRejectedAtTheLineAtFault)
{
    const win32::HiveParseResult parsed = ParseHive(GetParam().text, "HKEY_CLASSES_ROOT");
    EXPECT_FALSE(parsed.root);
    EXPECT_EQ(parsed.errorLine, GetParam().line);
    EXPECT_FALSE(parsed.error.empty());
}

const DamagedCase kDamagedCases[] = {
    {"empty file", "", 0},
    {"no header", "[HKEY_CLASSES_ROOT\\A]\n", 1},
    {"version 5 header", "Windows Registry Editor Version 5.00\n", 1},
    {"value before section", "REGEDIT4\n\n\"A\"=\"b\"\n", 3},
    {"another root", "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n", 3},
    {"root prefix only", "REGEDIT4\n\n[HKEY_CLASSES_ROOTX\\A]\n", 3},
    {"section without bracket", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A\n", 3},
    {"empty key name", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A\\\\B]\n", 3},
    {"unknown line", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\nA=1\n", 4},
    {"unterminated name", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A=\"b\"\n", 4},
    {"unterminated string", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=\"b\n", 4},
    {"text after string", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=\"b\"c\n", 4},
    {"no equals sign", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\" \"b\"\n", 4},
    {"bad dword", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=dword:12x\n", 4},
    {"dword too long", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=dword:123456789\n", 4},
    {"bad hex byte", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=hex:01,2g\n", 4},
    {"hex byte too long", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=hex:100\n", 4},
    {"hex ends in comma", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=hex:01,\n", 4},
    {"bad hex type", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=hex(z):01\n", 4},
    {"continuation past end", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=hex:01,\\\n", 4},
    {"unknown data", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=qword:1\n", 4},
    {"truncated write", "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n\"A\"=\"abc", 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, HiveTextDamaged, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             std::string name = info.param.what;
                             // googletest takes only letters, digits and underscores in these
                             // names: "bad hex byte" becomes bad_hex_byte. Two descriptions must
                             // not become equal this way.
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
