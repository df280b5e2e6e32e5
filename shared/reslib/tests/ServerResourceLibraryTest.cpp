/*
 * Tests the library parser on texts in memory, the file loading on real files, and the registry
 * lookups on keys the test writes. The parser tests are tables of inputs with the expected value
 * or the start of the expected message. The tests that touch files or the registry share a
 * fixture, which makes one temporary folder for the suite, sets CORVANE_ROOT to it before the
 * first of them runs and removes it after the last. Each writes the files or keys it needs, so
 * none depends on another having run.
 */
#include "shared/reslib/ServerResourceLibrary.h"

#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace corvane {
namespace {

struct DecimalCase {
    const char* text;
    std::optional<long> value;
};

// "007" is 7, so a leading zero does not mean octal, and "0x10" is refused because the digits stop
// at the x. The 20 digits of the last case exceed even a 64-bit long.
TEST(ResourceDecimalTest, DigitsWithOneOptionalSignAndNothingElse)
{
    const DecimalCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-12", -12},
        {"007", 7},
        {"", {}},
        {"+", {}},
        {"-", {}},
        {"+-1", {}},
        {"-+1", {}},
        {"++1", {}},
        {"--1", {}},
        {"12a", {}},
        {"12 ", {}},
        {" 12", {}},
        {"1.5", {}},
        {"0x10", {}},
        {"a1", {}},
        {"99999999999999999999", {}},
    };
    // The quotes in the message make a leading or trailing blank visible.
    for (const DecimalCase& c : cases)
        EXPECT_EQ(ParseResourceDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(ResourceManifestTest, ReadsStringsAndBitmapsWithEscapesCommentsAndBothLineEnds)
{
    const SManifestParse parsed = ParseResourceManifest("corvane resource library 1\r\n"
                                                        "# the menu\n"
                                                        "\n"
                                                        "string 1 &Corvane\\tserver\r\n"
                                                        "string 2 Opens a configuration\\nOpen\n"
                                                        "string 3 \n"
                                                        "string 65535 back\\\\slash  spaced \n"
                                                        "bitmap CAMERA bitmaps/camera.bmp\n");
    ASSERT_TRUE(parsed.manifest) << parsed.error;
    // Blanks inside and at the end of string 65535 are part of its text and must survive. Whole
    // maps are compared, so an extra entry fails as well.
    const std::map<UINT, std::string> strings{
        {1, "&Corvane\tserver"}, {2, "Opens a configuration\nOpen"}, {3, ""}, {65535, "back\\slash  spaced "}};
    EXPECT_EQ(parsed.manifest->strings, strings);
    const std::map<std::string, std::string> bitmaps{{"CAMERA", "bitmaps/camera.bmp"}};
    EXPECT_EQ(parsed.manifest->bitmaps, bitmaps);
}

// text is a std::string because some cases contain a NUL, which would end a C string. error is
// only the beginning of the expected message.
struct MalformedCase {
    std::string text;
    const char* error;
};

TEST(ResourceManifestTest, RefusesMalformedFilesWithTheLineAndTheReason)
{
    const std::string header = "corvane resource library 1\n";
    // The two cases with a NUL give their length, 13 and 6 bytes, as the literal would otherwise
    // end at the NUL. The last case would be one valid comment line, but the 27 bytes of the
    // header lift it above the limit; the size is checked before any line is read, so its message
    // has no line number.
    const MalformedCase cases[] = {
        {"", "empty file"},
        {"corvane resource library 2\nstring 1 x\n", "line 1: not a resource library"},
        {"string 1 x\n", "line 1: not a resource library"},
        {header + "string 1\n", "line 2: string 1 has no text"},
        {header + "string x text\n", "line 2: a string id is a number from 0 to 65535"},
        {header + "string 65536 text\n", "line 2: a string id"},
        {header + "string -1 text\n", "line 2: a string id"},
        {header + "string +1 text\n", "line 2: a string id"},
        {header + "string  1 text\n", "line 2: a string id"},
        {header + "string 1 a\nstring 1 b\n", "line 3: string 1 is given twice"},
        {header + "string 1 ends\\\n", "line 2: a backslash ends the text"},
        {header + "string 1 \\x41\n", "line 2: unknown escape \\x"},
        {header + std::string("string 1 a\0b\n", 13), "line 2: a control character"},
        {header + "string 1 a\rb\n", "line 2: a control character"},
        {header + std::string("# a\0b\n", 6), "line 2: a control character"},
        {header + "strings 1 a\n", "line 2: neither a string nor a bitmap"},
        {header + " string 1 a\n", "line 2: neither a string nor a bitmap"},
        {header + "bitmap CAMERA\n", "line 2: a bitmap line is"},
        {header + "bitmap  camera.bmp\n", "line 2: a bitmap line is"},
        {header + "bitmap A /etc/passwd\n", "line 2: bitmap A needs a relative file"},
        {header + "bitmap A ../other/a.bmp\n", "line 2: bitmap A needs a relative file"},
        {header + "bitmap A bits/./a.bmp\n", "line 2: bitmap A needs a relative file"},
        {header + "bitmap A bits//a.bmp\n", "line 2: bitmap A needs a relative file"},
        {header + "bitmap A bits\\a.bmp\n", "line 2: bitmap A needs a relative file"},
        {header + "bitmap A \n", "line 2: bitmap A needs a relative file"},
        {header + "bitmap A a.bmp\nbitmap A b.bmp\n", "line 3: bitmap A is given twice"},
        {header + std::string(kMaxResourceLibrarySize, '#'), "larger than"},
    };
    for (const MalformedCase& c : cases) {
        const SManifestParse parsed = ParseResourceManifest(c.text);
        // Only the first 80 characters are printed, since the last case is over a megabyte long.
        EXPECT_FALSE(parsed.manifest) << c.text.substr(0, 80);
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error << " for " << c.text.substr(0, 80);
    }
}

class ServerResourceLibraryTest : public ::testing::Test {
protected:
    // A registry of the suite's own: the tests write the application's keys.
    static void SetUpTestSuite()
    {
        // A local array, not a pointer to a literal: mkdtemp writes the final name over the X
        // characters.
        char pattern[] = "/tmp/corvane-reslib-XXXXXX";
        s_root = mkdtemp(pattern);
        // The 1 replaces a value already in the environment, so the tests do not work on a root
        // set outside.
        setenv("CORVANE_ROOT", s_root.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed removal does not fail the
        // suite.
        std::filesystem::remove_all(s_root, ignored);
    }

    static CString WriteLibrary(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::path(s_root) / name;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned. Binary mode keeps the line ends as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string().c_str();
    }

    static inline std::string s_root;
};

TEST_F(ServerResourceLibraryTest, StringsAreReadByIdAndCutToTheBuffer)
{
    // 260 is the longest text that is not cut. The longer one changes from b to c exactly there,
    // so a cut one character off would show.
    const std::string text260(260, 'a');
    const std::string text300 = std::string(260, 'b') + std::string(40, 'c');
    const CString path = WriteLibrary("cut.reslib", "corvane resource library 1\nstring 1 " + text260 + "\nstring 2 " +
                                                        text300 + "\nstring 3 short\nbitmap SEED seeds/seed.bmp\n");
    CString error;
    const std::unique_ptr<CServerResourceLibrary> library = CServerResourceLibrary::Load(path, error);
    ASSERT_TRUE(library) << error.GetString();

    struct Case {
        UINT id;
        BOOL found;
        std::string text;
    };
    const Case cases[] = {{1, TRUE, text260}, {2, TRUE, std::string(260, 'b')}, {3, TRUE, "short"}, {4, FALSE, ""}};
    for (const Case& c : cases) {
        // Starts non-empty, so that case 4 proves an unknown id empties the text and does not
        // merely leave it alone.
        CString text = "before";
        EXPECT_EQ(library->LoadString(c.id, text), c.found) << c.id;
        EXPECT_EQ(std::string(text.GetString()), c.text) << c.id;
    }
    CString file;
    ASSERT_TRUE(library->FindBitmap("SEED", file));
    // The bitmap file is never created; the lookup only joins its name to the library's folder.
    // Names are case-sensitive, so "seed" is not found.
    EXPECT_EQ(std::string(file.GetString()), (std::filesystem::path(s_root) / "seeds/seed.bmp").string());
    EXPECT_FALSE(library->FindBitmap("seed", file));
}

TEST_F(ServerResourceLibraryTest, AMissingOrMalformedFileIsRefusedWithItsPath)
{
    CString error;
    // Nothing writes this file, so Load fails at opening it.
    const CString missing = (std::filesystem::path(s_root) / "none.reslib").string().c_str();
    EXPECT_FALSE(CServerResourceLibrary::Load(missing, error));
    EXPECT_STREQ(error.GetString(), ("can't open " + missing).GetString());

    // The line has neither a numeric id nor a text; the id is checked first and decides the
    // message. Load puts the path before the parser's reason.
    const CString bad = WriteLibrary("bad.reslib", "corvane resource library 1\nstring one\n");
    EXPECT_FALSE(CServerResourceLibrary::Load(bad, error));
    EXPECT_STREQ(error.GetString(), (bad + ": line 2: a string id is a number from 0 to 65535").GetString());
}

TEST_F(ServerResourceLibraryTest, TheRegistryLeadsFromClassIdOrProgIdToTheLibrary)
{
    const char kClass[] = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";
    const char kPath[] = "/opt/plugin/plugin.reslib";
    // Writes the library path below the class key; the next call leads a ProgID to the same class,
    // which completes the chain for the first case.
    ASSERT_EQ(RegisterResourceLibrary(kClass, kPath), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Plugin.Application.1\\CLSID", REG_SZ, kClass, 0), ERROR_SUCCESS);
    // A ProgID without a class, one whose class is no plug-in, and one whose "class" would
    // lead the key elsewhere.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Bare.Application.1", REG_SZ, "Bare", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Plain.Application.1\\CLSID", REG_SZ,
                          "{00000000-0000-0000-0000-000000000001}", 0),
              ERROR_SUCCESS);
    // The class key exists but has no server subkey, so the class is known and still gives no
    // library.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000001}", REG_SZ, "Plain", 0),
              ERROR_SUCCESS);
    // The value starts with a registered class id, but the added "\\.." makes it 41 characters
    // instead of 38, so the shape check refuses it before a key is built.
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Sly.Application.1\\CLSID", REG_SZ,
                          "{12345678-9ABC-DEF0-1234-56789ABCDEF0}\\..", 0),
              ERROR_SUCCESS);

    // In the second table progId holds a class id.
    struct Case {
        const char* progId;
        const char* path;
    };
    // The last case runs through a key that exists, and is refused for its backslashes before the
    // registry is read.
    const Case byProgId[] = {{"Plugin.Application.1", kPath},
                             {"Missing.Application.1", ""},
                             {"Bare.Application.1", ""},
                             {"Plain.Application.1", ""},
                             {"Sly.Application.1", ""},
                             {"", ""},
                             {"CLSID\\{12345678-9ABC-DEF0-1234-56789ABCDEF0}\\QuendalMirethServer\\..", ""}};
    for (const Case& c : byProgId)
        EXPECT_STREQ(FindResourceLibraryOfProgId(c.progId).GetString(), c.path) << c.progId;

    // The lower-case id finds the entry written in upper case, as registry key names ignore case.
    // The id ending in 2 was never written, and the last one lacks its braces.
    const Case byClass[] = {{kClass, kPath},
                            {"{12345678-9abc-def0-1234-56789abcdef0}", kPath},
                            {"{00000000-0000-0000-0000-000000000001}", ""},
                            {"{00000000-0000-0000-0000-000000000002}", ""},
                            {"12345678-9ABC-DEF0-1234-56789ABCDEF0", ""}};
    for (const Case& c : byClass)
        EXPECT_STREQ(FindResourceLibraryOfClass(c.progId).GetString(), c.path) << c.progId;
    // An id of the wrong shape is turned down with an error code before anything is written.
    EXPECT_EQ(RegisterResourceLibrary("Plugin", kPath), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace corvane
