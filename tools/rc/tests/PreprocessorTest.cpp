/*
 * Feeds small scripts through the preprocessor and the parser together, and judges the
 * preprocessor by the string table entries or the error message that come out. Cases without files
 * are rows of two tables, run in memory by CompileText and CompileError. Cases with #include need
 * real files, so a fixture writes them to a temporary folder and the tests drive Preprocessor
 * directly, which also lets them set include folders and look at Files().
 */
#include "tools/rc/Preprocessor.h"

#include "ScriptFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

// The numbers of a one-string-per-entry string table: each case's script yields the
// entries it keeps, so a case shows which lines the preprocessor let through.
std::string Entries(const Script& script)
{
    // Entries keep script order and each ends in a blank, so 1 "a" gives "1=a " and an empty table
    // gives "".
    std::string out;
    for (const ScriptString& entry : script.strings)
        out += std::to_string(entry.id) + "=" + entry.text + " ";
    return out;
}

struct Case {
    const char* name;
    const char* body;  // inside STRINGTABLE BEGIN ... END
    const char* expected;
};

// Expected ids show the arithmetic: 0x100 + 2 is 258, and (0x10 | 3) - 1 is 19 - 1 = 18. In
// "nested inactive" the #else belongs to the inner #ifdef and must not switch the outer block on,
// and #bogus is passed over there although it is an error in active text. In "self reference
// stops" S must be replaced once only, or expansion would never end.
const Case kCases[] = {
    {"define", "#define A 10\nA \"a\"\n", "10=a "},
    {"define of defines", "#define BASE 0x100\n#define B (BASE + 2)\nB \"b\"\n", "258=b "},
    {"or and minus", "#define C (0x10 | 3) - 1\nC \"c\"\n", "18=c "},
    {"undef", "#define U 1\n#undef U\n#ifdef U\n1 \"kept\"\n#endif\n2 \"x\"\n", "2=x "},
    {"ifdef else", "#define D\n#ifdef D\n1 \"yes\"\n#else\n2 \"no\"\n#endif\n", "1=yes "},
    {"ifndef", "#ifndef MISSING\n1 \"yes\"\n#endif\n", "1=yes "},
    {"if 0", "#if 0\n1 \"dropped\"\n#else\n2 \"kept\"\n#endif\n", "2=kept "},
    {"if defined", "#define E 1\n#if defined(E) | defined F\n3 \"e\"\n#endif\n", "3=e "},
    {"undefined name in if is 0", "#if NOPE\n1 \"x\"\n#endif\n4 \"y\"\n", "4=y "},
    {"nested inactive", "#if 0\n#ifdef X\n#else\n1 \"x\"\n#endif\n#bogus\n#endif\n5 \"z\"\n", "5=z "},
    {"line comment", "6 \"six\" // 7 \"seven\"\n", "6=six "},
    {"block comment over lines", "/* 1 \"a\"\n 2 \"b\" */ 8 \"eight\"\n", "8=eight "},
    {"comment marks inside a string", "9 \"http://x /* y */\"\n", "9=http://x /* y */ "},
    {"pragma ignored", "#pragma code_page(1252)\n10 \"t\"\n", "10=t "},
    {"self reference stops", "#define S S\n#ifdef S\n11 \"s\"\n#endif\n", "11=s "},
};

class RcPreprocessorCase : public ::testing::TestWithParam<Case> {};

TEST_P(RcPreprocessorCase, KeepsTheLinesItShould)
{
    std::string script = std::string("STRINGTABLE\nBEGIN\n") + GetParam().body + "END\n";
    EXPECT_EQ(Entries(CompileText(script)), GetParam().expected);
}

// Test names may hold only letters, digits and underscores, so "if 0" becomes "if_0"; two cases
// whose names differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(RcDirectives, RcPreprocessorCase, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// Unlike Case, the text is a whole script, so the line in the message counts from its first line.
struct ErrorCase {
    const char* text;
    const char* message;
};

// An open #if is reported at its own line, not at the end of the text. A second #else counts as
// one without #if. 0x100000000 is one more than 32 bits can hold.
const ErrorCase kErrors[] = {
    {"#if 1\nSTRINGTABLE BEGIN END\n", "test.rc:1: error: #if without #endif"},
    {"\n#endif\n", "test.rc:2: error: #endif without #if"},
    {"#if 0\n#else\n#else\n#endif\n", "test.rc:3: error: #else without #if"},
    {"\n\n#warning x\n", "test.rc:3: error: unknown directive #warning"},
    {"#include \"missing.h\"\n", "test.rc:1: error: cannot find include file missing.h"},
    {"#include missing.h\n", "test.rc:1: error: #include needs \"file\" or <file>"},
    {"#define\n", "test.rc:1: error: #define needs a name"},
    {"\n1 DIALOG 0, 0, 1, 1 @\n", "test.rc:2: error: unexpected character '@'"},
    {"STRINGTABLE BEGIN\n1 \"open\nEND\n", "test.rc:2: error: unterminated string"},
    {"STRINGTABLE BEGIN 1 \"a\\qb\" END\n", "test.rc:1: error: unknown escape \\q in string"},
    {"STRINGTABLE BEGIN 0x \"a\" END\n", "test.rc:1: error: hex number without digits"},
    {"STRINGTABLE BEGIN 0x100000000 \"a\" END\n", "test.rc:1: error: number does not fit 32 bits"},
    {"STRINGTABLE BEGIN 12ab \"a\" END\n", "test.rc:1: error: bad digit in number"},
};

TEST(RcPreprocessorErrors, NameFileAndLine)
{
    // CompileError returns "" for a script that compiles, so a missing error fails the comparison
    // too; the loop then goes on with the next row.
    for (const ErrorCase& error : kErrors)
        EXPECT_EQ(CompileError(error.text), error.message) << error.text;
}

// Gives each test a new folder and removes it with all its files afterwards.
class RcPreprocessorFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the chosen name in place of the X characters.
        char pattern[] = "/tmp/rc_pp_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Returns the full path, making subfolders as needed. The stream is a temporary that closes at
    // the end of its statement, so the file is complete before a preprocessor opens it.
    std::string Write(const std::string& name, const std::string& text)
    {
        std::string path = m_dir + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
        return path;
    }

    std::string m_dir;
};

// A header is read as C: its declarations are skipped, its #defines kept.
TEST_F(RcPreprocessorFiles, HeaderGivesOnlyItsDefines)
{
    // The struct, its character literal and the macro with a parameter must neither raise an error
    // nor reach the parser.
    Write("ids.h", "#pragma once\n#define IDS_A 7 // text\nstruct Foo { int x = 'a'; };\n"
                   "#define FN(x) ((x) + 1)\n");
    std::string script = Write("main.rc", "#include \"ids.h\"\nSTRINGTABLE BEGIN IDS_A \"a\" END\n");
    Preprocessor preprocessor({});
    Script parsed = ParseScript(preprocessor.Run(script), m_dir);
    EXPECT_EQ(Entries(parsed), "7=a ");
    // The script comes first, then what it included; corvane_rc writes its dependency rule from
    // this list.
    ASSERT_EQ(preprocessor.Files().size(), 2u);
    EXPECT_EQ(preprocessor.Files()[1], m_dir + "/ids.h");
}

// An included script contributes its statements; errors inside it name it.
TEST_F(RcPreprocessorFiles, IncludedScriptAndIncludePath)
{
    // Lies in a subfolder so that <more.rc> is found only through the include folder given below.
    Write("inc/more.rc", "STRINGTABLE BEGIN 2 \"b\" END\n");
    Write("bad.rc", "\nSTRINGTABLE BEGIN 3 $ END\n");
    std::string script = Write("main.rc", "#include <more.rc>\nSTRINGTABLE BEGIN 1 \"a\" END\n");
    Preprocessor preprocessor({m_dir + "/inc"});
    // The included entry comes first because its tokens take the place of the #include line.
    EXPECT_EQ(Entries(ParseScript(preprocessor.Run(script), m_dir)), "2=b 1=a ");

    std::string bad = Write("uses_bad.rc", "#include \"bad.rc\"\n");
    Preprocessor again({});
    try {
        // The bad character is reported by Run itself, before any parsing.
        again.Run(bad);
        FAIL() << "no error";
    } catch (const RcError& error) {
        EXPECT_EQ(std::string(error.what()), m_dir + "/bad.rc:2: error: unexpected character '$'");
    }
}

// Must end in an RcError instead of including the file without end.
TEST_F(RcPreprocessorFiles, SelfIncludeIsCaught)
{
    std::string script = Write("loop.rc", "#include \"loop.rc\"\n");
    Preprocessor preprocessor({});
    EXPECT_THROW(preprocessor.Run(script), RcError);
}

}  // namespace
