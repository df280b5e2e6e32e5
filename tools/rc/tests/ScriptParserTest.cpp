/*
 * Compiles short scripts in memory and compares the parsed Script with the values expected for
 * each statement. Control statements and accelerators are tables of cases, each put inside a
 * minimal dialog or accelerator block; headers, menus, strings and files have tests of their own.
 * The last table holds broken scripts and the exact message, with its line, that each must give.
 * Since CompileText runs the preprocessor first, a script can include the platform headers and use
 * their style and key names.
 */
#include "tools/rc/ScriptParser.h"

#include "ScriptFixture.h"
#include "platform/ui/Resources.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"

#include <gtest/gtest.h>

namespace {

// The bits a control starts with whatever its statement; a script can still drop one, as the
// CONTROL case with NOT WS_VISIBLE does.
constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;

// Wraps control statements in a dialog of fixed size. The #include gives the style names their
// values; without it a name such as SS_NOTIFY would be an undefined symbol.
std::string InDialog(const std::string& controls)
{
    return "#include \"platform/ui/WindowStyles.h\"\n1 DIALOG 0, 0, 100, 50\nBEGIN\n" + controls + "\nEND\n";
}

// One control statement and the fields it must yield. The id is signed because scripts use -1 for
// controls that are never addressed, and null text differs from "".
struct ControlCase {
    const char* statement;
    const char* className;
    const char* text;  // null: no text
    std::int32_t id;
    std::int16_t x, y, cx, cy;
    std::uint32_t style;
    std::uint32_t exStyle;
};

// Each style is the statement's default with the script's bits added, or removed by NOT. A combo
// box gets CBS_SIMPLE only when no style is written: were it always added, CBS_DROPDOWN would turn
// into CBS_DROPDOWNLIST, as 1 | 2 = 3. ICON may leave out its size, which is then 0 by 0. CONTROL
// takes class and style before the position; a known class may be unquoted or in lower case and
// comes out as "BUTTON" or "STATIC", while "GridControl" keeps its spelling.
const ControlCase kControls[] = {
    {"LTEXT \"&Name:\", 1000, 1, 2, 30, 8", "STATIC", "&Name:", 1000, 1, 2, 30, 8, kChild | SS_LEFT | WS_GROUP, 0},
    {"RTEXT \"r\", -1, 1, 2, 3, 4", "STATIC", "r", -1, 1, 2, 3, 4, kChild | SS_RIGHT | WS_GROUP, 0},
    {"CTEXT \"c\", 5, 1, 2, 3, 4, SS_NOTIFY", "STATIC", "c", 5, 1, 2, 3, 4, kChild | SS_CENTER | WS_GROUP | SS_NOTIFY,
     0},
    {"PUSHBUTTON \"Help\", 1272, 1, 2, 50, 14", "BUTTON", "Help", 1272, 1, 2, 50, 14,
     kChild | BS_PUSHBUTTON | WS_TABSTOP, 0},
    {"DEFPUSHBUTTON \"OK\", 1, 1, 2, 50, 14", "BUTTON", "OK", 1, 1, 2, 50, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP,
     0},
    {"CHECKBOX \"k\", 9, 1, 2, 3, 4", "BUTTON", "k", 9, 1, 2, 3, 4, kChild | BS_CHECKBOX | WS_TABSTOP, 0},
    {"AUTOCHECKBOX \"&Keyboard Table\", 1328, 1, 2, 3, 4", "BUTTON", "&Keyboard Table", 1328, 1, 2, 3, 4,
     kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
    {"RADIOBUTTON \"r\", 9, 1, 2, 3, 4", "BUTTON", "r", 9, 1, 2, 3, 4, kChild | BS_RADIOBUTTON | WS_TABSTOP, 0},
    {"AUTORADIOBUTTON \"r\", 9, 1, 2, 3, 4, WS_GROUP", "BUTTON", "r", 9, 1, 2, 3, 4,
     kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0},
    {"GROUPBOX \"Rows\", -1, 1, 2, 3, 4", "BUTTON", "Rows", -1, 1, 2, 3, 4, kChild | BS_GROUPBOX, 0},
    {"EDITTEXT 1305, 1, 2, 3, 4, ES_MULTILINE | ES_AUTOVSCROLL | NOT WS_BORDER, WS_EX_CLIENTEDGE", "EDIT", nullptr,
     1305, 1, 2, 3, 4, kChild | ES_LEFT | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE},
    {"COMBOBOX 7, 1, 2, 3, 4, CBS_DROPDOWNLIST | WS_VSCROLL", "COMBOBOX", nullptr, 7, 1, 2, 3, 4,
     kChild | CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 0},
    {"COMBOBOX 7, 1, 2, 3, 4, CBS_DROPDOWN | CBS_SORT", "COMBOBOX", nullptr, 7, 1, 2, 3, 4,
     kChild | CBS_DROPDOWN | CBS_SORT | WS_TABSTOP, 0},
    {"COMBOBOX 7, 1, 2, 3, 4, WS_VSCROLL | NOT WS_TABSTOP", "COMBOBOX", nullptr, 7, 1, 2, 3, 4, kChild | WS_VSCROLL, 0},
    {"COMBOBOX 7, 1, 2, 3, 4", "COMBOBOX", nullptr, 7, 1, 2, 3, 4, kChild | CBS_SIMPLE | WS_TABSTOP, 0},
    {"LISTBOX 1329, 1, 2, 3, 4", "LISTBOX", nullptr, 1329, 1, 2, 3, 4, kChild | LBS_NOTIFY | WS_BORDER, 0},
    {"SCROLLBAR 8, 1, 2, 3, 4, SBS_VERT", "SCROLLBAR", nullptr, 8, 1, 2, 3, 4, kChild | SBS_VERT, 0},
    {"ICON \"APP\", -1, 5, 6", "STATIC", "APP", -1, 5, 6, 0, 0, kChild | SS_ICON, 0},
    {"ICON \"APP\", 3, 5, 6, 20, 21, SS_CENTERIMAGE", "STATIC", "APP", 3, 5, 6, 20, 21,
     kChild | SS_ICON | SS_CENTERIMAGE, 0},
    {"CONTROL \"\", 1023, \"GridControl\", WS_TABSTOP, 1, 2, 3, 4", "GridControl", "", 1023, 1, 2, 3, 4,
     kChild | WS_TABSTOP, 0},
    {"CONTROL \"x\", 4, \"button\", BS_AUTOCHECKBOX | NOT WS_VISIBLE, 1, 2, 3, 4, WS_EX_STATICEDGE", "BUTTON", "x", 4,
     1, 2, 3, 4, WS_CHILD | BS_AUTOCHECKBOX, WS_EX_STATICEDGE},
    {"CONTROL \"y\", 4, STATIC, SS_ETCHEDFRAME, -1, -2, 3, 4", "STATIC", "y", 4, -1, -2, 3, 4, kChild | SS_ETCHEDFRAME,
     0},
};

class RcControlStatement : public ::testing::TestWithParam<ControlCase> {};

// Runs once per row of kControls. The two counts are asserted first, so that a statement read as
// none or as two controls stops the test before the first one is used.
TEST_P(RcControlStatement, MapsToClassAndStyle)
{
    const ControlCase& c = GetParam();
    Script script = CompileText(InDialog(c.statement));
    ASSERT_EQ(script.dialogs.size(), 1u);
    ASSERT_EQ(script.dialogs[0].controls.size(), 1u);
    const ScriptControl& control = script.dialogs[0].controls[0];
    EXPECT_EQ(control.className, c.className);
    // Presence is compared apart from content, because value_or below makes a missing text and an
    // empty one look alike.
    EXPECT_EQ(control.text.has_value(), c.text != nullptr);
    EXPECT_EQ(control.text.value_or(""), c.text ? c.text : "");
    EXPECT_EQ(control.id, c.id);
    EXPECT_EQ(control.x, c.x);
    EXPECT_EQ(control.y, c.y);
    EXPECT_EQ(control.cx, c.cx);
    EXPECT_EQ(control.cy, c.cy);
    // On failure the style is also printed in hex, where single bits are easier to tell.
    EXPECT_EQ(control.style, c.style) << std::hex << control.style;
    EXPECT_EQ(control.exStyle, c.exStyle);
}

// Without a name function the cases are numbered from 0 in table order, so a new row in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(RcStatements, RcControlStatement, ::testing::ValuesIn(kControls));

// Two dialogs without a STYLE line show the default style and what the optional header lines add
// to it.
TEST(RcDialogHeader, DefaultStyleCaptionAndFont)
{
    Script script = CompileText("#include \"platform/ui/WindowStyles.h\"\n"
                                "#define IDD_X 184\n"
                                "IDD_X DIALOG DISCARDABLE 10, 20, 186, 95\n"
                                "CAPTION \"Print Preview Selection\"\n"
                                "FONT 8, \"MS Sans Serif\"\n"
                                "BEGIN END\n"
                                "PLAIN DIALOG 0, 0, 5, 5 { }\n");
    ASSERT_EQ(script.dialogs.size(), 2u);
    const ScriptDialog& dialog = script.dialogs[0];
    // A ScriptId holds a number or a name: here IDD_X was replaced by 184, so the name is unset.
    EXPECT_EQ(dialog.id, (ScriptId{184, std::nullopt}));
    EXPECT_FALSE(dialog.extended);
    // The default is popup, border and system menu; CAPTION brings WS_CAPTION and FONT brings
    // DS_SETFONT.
    EXPECT_EQ(dialog.style, WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION | DS_SETFONT);
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, 20);
    EXPECT_EQ(dialog.cx, 186);
    EXPECT_EQ(dialog.cy, 95);
    EXPECT_EQ(dialog.caption, "Print Preview Selection");
    EXPECT_EQ(dialog.fontName.value_or(""), "MS Sans Serif");
    EXPECT_EQ(dialog.fontSize, 8);

    const ScriptDialog& plain = script.dialogs[1];
    // PLAIN is not defined, so it stays an identifier and becomes the resource's name, with 0 as
    // the number. No numbered resource can be mistaken for it, since id 0 is an error.
    EXPECT_EQ(plain.id, (ScriptId{0, "PLAIN"}));
    // With neither caption nor font only the default bits remain. This dialog also shows that
    // braces may stand for BEGIN and END.
    EXPECT_EQ(plain.style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    EXPECT_FALSE(plain.fontName);
}

// A DIALOGEX with each optional header line. MENU and CLASS here set fields of the dialog; they do
// not start new resources.
TEST(RcDialogHeader, ExtendedWithStyleMenuAndClass)
{
    Script script = CompileText("#include \"platform/ui/WindowStyles.h\"\n"
                                "202 DIALOGEX 0, 0, 186, 54\n"
                                "STYLE DS_MODALFRAME | WS_POPUP | NOT WS_SYSMENU\n"
                                "EXSTYLE WS_EX_TOPMOST\n"
                                "CAPTION \"/Transfer/Communication Setup... Settings Have Changed\"\n"
                                "MENU 128\n"
                                "CLASS \"CorvDialog\"\n"
                                "FONT 8, \"MS Sans Serif\", 700, 1, 0x1\n"
                                "BEGIN END\n");
    // at() throws when no dialog was parsed, which fails the test instead of reading past the end.
    const ScriptDialog& dialog = script.dialogs.at(0);
    EXPECT_TRUE(dialog.extended);
    // WS_SYSMENU, part of the default style, must be absent after NOT, while the bits brought by
    // CAPTION and FONT are added to the written style.
    EXPECT_EQ(dialog.style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_SETFONT);
    EXPECT_EQ(dialog.exStyle, WS_EX_TOPMOST);
    EXPECT_EQ(dialog.caption, "/Transfer/Communication Setup... Settings Have Changed");
    EXPECT_EQ(dialog.menu, (ScriptId{128, std::nullopt}));
    EXPECT_EQ(dialog.className.value_or(""), "CorvDialog");
    // The third and fourth FONT values are weight and italic. The fifth must parse, but its value
    // is not checked here.
    EXPECT_EQ(dialog.fontWeight, 700);
    EXPECT_TRUE(dialog.fontItalic);
}

// Checks nesting and option flags on a tree three levels deep. PRELOAD and DISCARDABLE must be
// accepted before the block, and IDR_MAINFRAME, not being defined, becomes a name.
TEST(RcMenu, PopupTreeWithFlags)
{
    Script script = CompileText("IDR_MAINFRAME MENU PRELOAD DISCARDABLE\n"
                                "BEGIN\n"
                                "  POPUP \"&File\"\n"
                                "  BEGIN\n"
                                "    MENUITEM \"&New\\tCtrl+N\", 57600\n"
                                "    MENUITEM SEPARATOR\n"
                                "    POPUP \"&Recent\", GRAYED\n"
                                "    BEGIN\n"
                                "      MENUITEM \"Recent File\", 57616, GRAYED\n"
                                "    END\n"
                                "    MENUITEM \"Go On-&Line\", 32787, CHECKED INACTIVE\n"
                                "  END\n"
                                "  MENUITEM \"&Next\", 2, MENUBARBREAK\n"
                                "  POPUP \"&Help\", HELP\n"
                                "  BEGIN MENUITEM \"&About\", 57664 END\n"
                                "END\n");
    ASSERT_EQ(script.menus.size(), 1u);
    const ScriptMenu& menu = script.menus[0];
    EXPECT_EQ(menu.id, (ScriptId{0, "IDR_MAINFRAME"}));
    ASSERT_EQ(menu.items.size(), 3u);

    const ScriptMenuItem& file = menu.items[0];
    EXPECT_EQ(file.text, "&File");
    // A popup always carries MF_POPUP, with its own options added to it, as "&Recent" and "&Help"
    // show below.
    EXPECT_EQ(file.flags, MF_POPUP);
    ASSERT_EQ(file.items.size(), 4u);
    // The script holds a backslash and a t, which the string rules turn into one tab.
    EXPECT_EQ(file.items[0].text, "&New\tCtrl+N");
    EXPECT_EQ(file.items[0].id, 57600u);
    EXPECT_EQ(file.items[0].flags, 0u);
    EXPECT_EQ(file.items[1].flags, MF_SEPARATOR);
    EXPECT_EQ(file.items[2].flags, MF_POPUP | MF_GRAYED);
    // Checked before the indexing below: the inner END must close "&Recent" alone, and the item
    // after it must land in "&File" again.
    ASSERT_EQ(file.items[2].items.size(), 1u);
    EXPECT_EQ(file.items[2].items[0].id, 57616u);
    EXPECT_EQ(file.items[2].items[0].flags, MF_GRAYED);
    // Options may follow each other without a comma, and INACTIVE becomes MF_DISABLED, unlike
    // GRAYED, which becomes MF_GRAYED.
    EXPECT_EQ(file.items[3].flags, MF_CHECKED | MF_DISABLED);

    EXPECT_EQ(menu.items[1].flags, MF_MENUBARBREAK);
    EXPECT_EQ(menu.items[2].flags, MF_POPUP | MF_HELP);
    EXPECT_EQ(menu.items[2].items.at(0).text, "&About");
}

// One accelerator line with the flags and key it must yield; the command is 100 in all rows, so it
// is not a field.
struct AcceleratorCase {
    const char* entry;
    std::uint8_t flags;
    std::uint16_t key;
};

// With VIRTKEY a letter is stored as its capital, because virtual key codes of letters are the
// capital ASCII codes: "n" gives 'N'. Without it the character stays as typed. A caret makes a
// control character, so "^C" is 67 - 64 = 3. Key names and plain numbers such as 65 are taken as
// they are.
const AcceleratorCase kAccelerators[] = {
    {"\"N\", 100, VIRTKEY, CONTROL", FVIRTKEY | FCONTROL, 'N'},
    {"\"n\", 100, VIRTKEY, CONTROL", FVIRTKEY | FCONTROL, 'N'},
    {"\"n\", 100", 0, 'n'},
    {"\"n\", 100, ASCII, NOINVERT", FNOINVERT, 'n'},
    {"\"^C\", 100", 0, 3},
    {"VK_DELETE, 100, VIRTKEY, NOINVERT", FVIRTKEY | FNOINVERT, VK_DELETE},
    {"VK_F6, 100, VIRTKEY, SHIFT, ALT", FVIRTKEY | FSHIFT | FALT, VK_F6},
    {"VK_OEM_MINUS, 100, VIRTKEY, CONTROL, SHIFT, ALT", FVIRTKEY | FCONTROL | FSHIFT | FALT, VK_OEM_MINUS},
    {"65, 100, VIRTKEY", FVIRTKEY, 65},
};

// Each row is compiled as a script of its own, and its text is added to each check so that a
// failure names the row.
TEST(RcAccelerators, KeysAndFlags)
{
    for (const AcceleratorCase& c : kAccelerators) {
        Script script = CompileText("#include \"platform/ui/VirtualKeys.h\"\n1 ACCELERATORS\nBEGIN\n" +
                                    std::string(c.entry) + "\nEND\n");
        ASSERT_EQ(script.accelerators.size(), 1u) << c.entry;
        ASSERT_EQ(script.accelerators[0].entries.size(), 1u) << c.entry;
        const ScriptAccelerator& accelerator = script.accelerators[0].entries[0];
        EXPECT_EQ(accelerator.flags, c.flags) << c.entry;
        EXPECT_EQ(accelerator.key, c.key) << c.entry;
        EXPECT_EQ(accelerator.command, 100) << c.entry;
    }
}

// Covers ids with and without a comma after them, the escapes, and a doubled quote, which stands
// for one quote inside a string.
TEST(RcStringTable, EscapesAndIds)
{
    Script script = CompileText("#define IDS_MSG 8200\n"
                                "STRINGTABLE DISCARDABLE\n"
                                "BEGIN\n"
                                "  IDS_MSG \"can't be performed.\\n\\nDo you want to continue?\"\n"
                                "  8197, \"a \"\"quoted\"\" word\\tand \\\\ and \\\"\"\n"
                                "  0xF900 \"\"\n"
                                "END\n");
    ASSERT_EQ(script.strings.size(), 3u);
    EXPECT_EQ(script.strings[0].id, 8200);
    EXPECT_EQ(script.strings[0].text, "can't be performed.\n\nDo you want to continue?");
    EXPECT_EQ(script.strings[1].id, 8197);
    EXPECT_EQ(script.strings[1].text, "a \"quoted\" word\tand \\ and \"");
    // 0xF900 needs all 16 bits, so the id must not be kept in a signed 16-bit field. Its empty
    // text still makes an entry.
    EXPECT_EQ(script.strings[2].id, 0xF900);
    EXPECT_EQ(script.strings[2].text, "");
}

// The first four statements must leave nothing behind. Their blocks nest, so skipping has to count
// BEGIN and END: stopping at the first END would leave the second to be read as a new statement.
// The word DIALOG inside DESIGNINFO must not start a dialog, and the number 0x3fL must pass with
// its suffix.
TEST(RcScript, SkipsBlocksOfNoUseAndKeepsFiles)
{
    Script script = CompileText("LANGUAGE 9, 1\n"
                                "1 TEXTINCLUDE BEGIN \"resource.h\\0\" END\n"
                                "GUIDELINES DESIGNINFO BEGIN 184, DIALOG BEGIN LEFTMARGIN, 7 END END\n"
                                "1 VERSIONINFO FILEVERSION 1,0,0,1 FILEFLAGSMASK 0x3fL\n"
                                "BEGIN BLOCK \"StringFileInfo\" BEGIN VALUE \"FileVersion\", \"1, 0\" END END\n"
                                "128 ICON \"sample.ico\"\n"
                                "2 BITMAP MOVEABLE PURE \"pictures/enabled.bmp\"\n"
                                "28007 CURSOR DISCARDABLE \"sample.cur\"\n");
    ASSERT_EQ(script.icons.size(), 1u);
    EXPECT_EQ(script.icons[0].id, (ScriptId{128, std::nullopt}));
    // The path stays as written in the script; the file itself is looked for in the test data
    // folder.
    EXPECT_EQ(script.icons[0].path, "sample.ico");
    ASSERT_EQ(script.bitmaps.size(), 1u);
    EXPECT_EQ(script.bitmaps[0].path, "pictures/enabled.bmp");
    ASSERT_EQ(script.cursors.size(), 1u);
    EXPECT_EQ(script.cursors[0].id, (ScriptId{28007, std::nullopt}));
    EXPECT_EQ(script.cursors[0].path, "sample.cur");
}

// Shares its name with a struct of the preprocessor tests; the unnamed namespaces keep the two
// apart.
struct ErrorCase {
    const char* text;
    const char* message;
};

const ErrorCase kErrors[] = {
    {"\n1 WIDGET 0, 0, 1, 1\n", "test.rc:2: error: unknown resource type WIDGET"},
    {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  BUTTONX \"a\", 1, 1, 1, 1, 1\nEND\n",
     "test.rc:3: error: unknown control statement BUTTONX"},
    {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", IDC_MISSING, 1, 1, 1, 1\nEND\n",
     "test.rc:3: error: undefined symbol IDC_MISSING"},
    {"1 DIALOG 0, 0, 1, 1\nBEGIN\n  LTEXT \"a\", 1, 1, 1, 1\nEND\n", "test.rc:4: error: expected ','"},
    {"1 DIALOG 0, 0, 40000, 1\nBEGIN END\n", "test.rc:1: error: dialog unit 40000 out of range"},
    {"1 DIALOG 0, 0, 1, 1\nSIZE 3\nBEGIN END\n", "test.rc:2: error: unexpected SIZE in dialog header"},
    {"1 DIALOG 0, 0, 1, 1\nBEGIN\nCONTROL \"\", 1, WIDGET, 0, 1, 1, 1, 1\nEND\n",
     "test.rc:3: error: unknown window class WIDGET"},
    {"1 DIALOG 0, 0, 1, 1 BEGIN END\n\n1 DIALOG 0, 0, 1, 1 BEGIN END\n", "test.rc:3: error: duplicate dialog 1"},
    {"STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND\n", "test.rc:3: error: duplicate string id 1"},
    {"0 MENU BEGIN END\n", "test.rc:1: error: resource id 0 is not in 1 to 65535"},
    {"1 MENU BEGIN\nMENUITEM \"a\", 1, SHADED\nEND\n", "test.rc:2: error: unknown menu option"},
    {"1 MENU BEGIN\nPOPUP \"a\"\nBEGIN\nMENUITEM \"b\", 2\n", "test.rc:4: error: unexpected end of input"},
    {"1 ACCELERATORS BEGIN\n\"ab\", 1\nEND\n", "test.rc:2: error: accelerator key \"ab\" is not one character"},
    {"1 ACCELERATORS BEGIN\n\"a\", 1, CONTROL\nEND\n", "test.rc:2: error: SHIFT, CONTROL and ALT need VIRTKEY"},
    {"1 ACCELERATORS BEGIN\n\"^a\", 1, VIRTKEY\nEND\n", "test.rc:2: error: a control character cannot be a VIRTKEY"},
    {"1 ACCELERATORS BEGIN\n\"a\", 1, SHOUT\nEND\n", "test.rc:2: error: unknown accelerator option"},
    {"STRINGTABLE BEGIN\n0x10000 \"a\"\nEND\n", "test.rc:2: error: string id 65536 does not fit 16 bits"},
    {"1 ICON\n\"none.ico\"\n", "test.rc:2: error: cannot find none.ico beside the script"},
};

TEST(RcScriptErrors, NameFileAndLine)
{
    // The whole message is compared, so a change of wording in the parser needs the same change in
    // the table.
    for (const ErrorCase& error : kErrors)
        EXPECT_EQ(CompileError(error.text), error.message) << error.text;
}

}  // namespace
