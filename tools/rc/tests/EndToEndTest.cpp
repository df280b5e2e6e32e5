// Sample.rc is compiled into this program by corvane_resources; these tests find its tables
// through the lookup calls, as the window layer does.
#include "platform/ui/Resources.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"
#include "tools/rc/tests/data/resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Follows one dialog from the script to the constant table, checking header fields first and then
// a sample of its controls.
TEST(RcCompiledScript, DialogFoundWithItsControls)
{
    const DialogTemplate* dialog = FindDialogResource(IDD_NOTICE);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->extended);
    // The parser adds WS_CAPTION for a CAPTION line and DS_SETFONT for a FONT line, so both bits
    // belong here even if the STYLE line leaves them out.
    EXPECT_EQ(dialog->style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    EXPECT_STREQ(dialog->caption, "Settings Have Changed");
    EXPECT_STREQ(dialog->fontName, "MS Sans Serif");
    EXPECT_EQ(dialog->fontSize, 8);
    EXPECT_EQ(dialog->cx, 186);
    EXPECT_EQ(dialog->cy, 54);
    // A header without MENU or CLASS gives a null menu id and a null class name, not empty
    // strings.
    EXPECT_TRUE(dialog->menu.IsNull());
    EXPECT_EQ(dialog->className, nullptr);
    // The ASSERT ends the test on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(dialog->controls.size(), 4u);
    EXPECT_STREQ(dialog->controls[0].className, "BUTTON");
    EXPECT_STREQ(dialog->controls[0].text, "Yes");
    EXPECT_EQ(dialog->controls[0].id, 6);
    EXPECT_EQ(dialog->controls[0].style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    EXPECT_EQ(dialog->controls[2].id, IDC_NOTICE_TEXT);
    // An empty text in the script stays "": EXPECT_STREQ tells it apart from a null pointer.
    EXPECT_STREQ(dialog->controls[2].text, "");
    EXPECT_STREQ(dialog->controls[3].className, "GridControl");

    // An id that has no dialog must give null, not a neighbouring entry.
    EXPECT_EQ(FindDialogResource(IDD_NOTICE + 1), nullptr);
}

// Walks from the top-level popup to its items through SubItems, which gives a view of the children
// and is empty for an item without any.
TEST(RcCompiledScript, MenuTree)
{
    const MenuResource* menu = FindMenuResource(IDR_SAMPLE);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 1u);
    EXPECT_STREQ(menu->items[0].text, "&File");
    EXPECT_EQ(menu->items[0].flags, MF_POPUP);
    std::span<const MenuItem> file = menu->items[0].SubItems();
    ASSERT_EQ(file.size(), 4u);
    EXPECT_STREQ(file[0].text, "&New\tCtrl+N");
    // The braces turn the id macro into the unsigned type of the field, so no signed value is
    // compared with an unsigned one.
    EXPECT_EQ(file[0].id, UINT{ID_FILE_NEW});
    // A separator carries a null text, so code that shows items must look at the flags or the
    // pointer before using it.
    EXPECT_EQ(file[2].text, nullptr);
    EXPECT_EQ(file[2].flags, MF_SEPARATOR);
    EXPECT_EQ(file[3].id, UINT{ID_GO_ONLINE});
    EXPECT_EQ(file[3].flags, MF_GRAYED);
    EXPECT_TRUE(file[3].SubItems().empty());
}

// Covers the other resource kinds; IDR_SAMPLE is used for several of them, which shows that each
// kind is looked up on its own.
TEST(RcCompiledScript, AcceleratorsStringsAndFiles)
{
    const AcceleratorTable* table = FindAcceleratorResource(IDR_SAMPLE);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->entries.size(), 2u);
    EXPECT_EQ(table->entries[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(table->entries[0].key, 'N');
    EXPECT_EQ(table->entries[0].cmd, ID_FILE_NEW);
    EXPECT_EQ(table->entries[1].key, VK_DELETE);

    EXPECT_STREQ(AfxFindStringResource(IDS_OPEN), "Open");
    EXPECT_STREQ(AfxFindStringResource(63756), "say \"hi\"\tC:\\dir\?\?=\303\274");
    CString text;
    EXPECT_TRUE(text.LoadString(63753));
    // The blank after the closing bars is part of the string and must survive compilation.
    EXPECT_EQ(text, "Corvane files (*.cvn)|*.cvn|All files (*.*)|*.*|| ");

    const FileResource* icon = FindIconResource(IDR_SAMPLE);
    ASSERT_NE(icon, nullptr);
    // The path is kept as the script wrote it, relative to the script's folder; joining it with
    // the stored folder gives the real file.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(icon->folder) / icon->path));
    const FileResource* bitmap = FindBitmapResource(IDB_ENABLED);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_STREQ(bitmap->path, "pictures/enabled.bmp");
    // IDR_SAMPLE names an icon, a menu and an accelerator table but no bitmap, so an id of another
    // kind must not match.
    EXPECT_EQ(FindBitmapResource(IDR_SAMPLE), nullptr);
    const FileResource* cursor = FindCursorResource(IDC_SAMPLE);
    ASSERT_NE(cursor, nullptr);
    EXPECT_STREQ(cursor->path, "sample.cur");
    EXPECT_EQ(FindCursorResource(IDR_SAMPLE), nullptr);
}

// Modules registered later are searched first; names compare without regard to case.
// Its ids are its own, so that the compiled script's tables stay as they are.
TEST(ResourceLookup, LaterModuleWinsAndNamesIgnoreCase)
{
    // Static storage keeps the tables alive after the test, since nothing here takes the modules
    // out of the registry again.
    static constexpr DialogTemplate first[] = {
        {ResourceId(500), FALSE, 0, 0, 0, 0, 1, 1, "first", nullptr, 0, 0, FALSE, {}, nullptr, {}},
        {ResourceId("ABOUTBOX"), FALSE, 0, 0, 0, 0, 1, 1, "about", nullptr, 0, 0, FALSE, {}, nullptr, {}},
    };
    static constexpr DialogTemplate second[] = {
        {ResourceId(500), FALSE, 0, 0, 0, 0, 1, 1, "second", nullptr, 0, 0, FALSE, {}, nullptr, {}},
    };
    static constexpr ResourceModule firstModule = {"first.rc", {}, first, {}, {}, {}, {}, {}};
    static constexpr ResourceModule secondModule = {"second.rc", {}, second, {}, {}, {}, {}, {}};
    RegisterResourceModule(firstModule);
    RegisterResourceModule(secondModule);
    // Both modules hold id 500; the second was registered last, so its caption is found.
    EXPECT_STREQ(FindDialogResource(500)->caption, "second");
    // The second module has no such name, so the search goes on to the first one.
    ASSERT_NE(FindDialogResource("AboutBox"), nullptr);
    EXPECT_STREQ(FindDialogResource("AboutBox")->caption, "about");
    // Only a whole name matches: "ABOUT" is just the start of "ABOUTBOX".
    EXPECT_EQ(FindDialogResource("ABOUT"), nullptr);
    // Neither new module has this id, so the search must still reach the compiled script's dialog.
    EXPECT_EQ(FindDialogResource(ResourceId(IDD_NOTICE))->cx, 186);
}

// The compiler itself: a bad script fails with file:line, exit status 1 and no output.
TEST(RcCompilerProgram, BadScriptFailsWithLocation)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rc_program_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // "oops" stands where a string must follow the id 2, on the fourth line, which is the line the
    // message has to give.
    std::ofstream(dir / "bad.rc") << "STRINGTABLE\nBEGIN\n  1 \"a\"\n  2 oops\nEND\n";
    std::string command = std::string(CORVANE_BINARY_DIR) + "/tools/rc/corvane_rc -o " + (dir / "out.cpp").string() +
                          " " + (dir / "bad.rc").string() + " 2> " + (dir / "err.txt").string();
    int status = std::system(command.c_str());
    // The message and the existence of the output are both read before the folder is removed, and
    // the checks come after it, so a failing check leaves no files behind.
    std::ifstream errors(dir / "err.txt");
    std::string message((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    bool outputWritten = std::filesystem::exists(dir / "out.cpp");
    std::filesystem::remove_all(dir);

    // std::system returns a wait status, whose exit code has a meaning only if the program ended
    // by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(message, (dir / "bad.rc").string() + ":4: error: expected a string\n");
    EXPECT_FALSE(outputWritten);
}

}  // namespace
