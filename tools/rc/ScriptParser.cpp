/*
 * Turns the token list of a resource script into a Script by recursive descent. ParseScript builds
 * one Parser, whose loop reads a statement at a time, picks a method by the resource type and
 * appends the result to the matching list. The methods share one token cursor, so each must
 * consume exactly its own part of the grammar and leave the cursor on the token that follows.
 * Source locations are taken before the tokens they describe are read, so that messages point at
 * the start of the bad input. The first error throws RcError and ends the parse, so a caller gets
 * a whole Script or none.
 */
#include "tools/rc/ScriptParser.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WindowStyles.h"
#include "tools/rc/TokenCursor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>

namespace {

// The base of every control's style; statement defaults and written styles build on it.
constexpr std::uint32_t kChildStyle = WS_CHILD | WS_VISIBLE;
// Used only when a dialog has no STYLE option. A written STYLE replaces this value as a whole,
// unlike a control's style, which starts from its defaults.
constexpr std::uint32_t kDefaultDialogStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;

// The control statements that name their class and default style themselves.
struct ControlStatement {
    const char* keyword;
    const char* className;
    std::uint32_t style;  // added to WS_CHILD | WS_VISIBLE
    // When false the statement goes straight from its keyword to the control id, and the control's
    // text stays absent.
    bool hasText;
    // Taken only when the statement writes no style: a combo box's kind is the one written,
    // and ORing a default kind into it would turn a drop-down into a drop-down list.
    std::uint32_t unwrittenStyle = 0;
};

// Each row supplies what a CONTROL statement would spell out. CONTROL and ICON are not listed
// because their operands come in a different order; Control handles them before it searches here.
constexpr ControlStatement kControlStatements[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", "COMBOBOX", WS_TABSTOP, false, CBS_SIMPLE},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, false},
};

// The window classes that CONTROL may name by keyword; given as strings they are
// normalised to these spellings.
constexpr const char* kStandardClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR"};

// A keyword and the flag bits it adds. A flag may be 0, as for ASCII, so FindOption reports a
// match by pointer and not by the flag's value.
struct Option {
    const char* keyword;
    std::uint32_t flag;
};

constexpr Option kMenuOptions[] = {
    {"GRAYED", MF_GRAYED}, {"INACTIVE", MF_DISABLED}, {"CHECKED", MF_CHECKED}, {"MENUBARBREAK", MF_MENUBARBREAK},
    {"HELP", MF_HELP},
};

constexpr Option kAcceleratorOptions[] = {
    {"VIRTKEY", FVIRTKEY}, {"ASCII", 0},          {"NOINVERT", FNOINVERT},
    {"SHIFT", FSHIFT},     {"CONTROL", FCONTROL}, {"ALT", FALT},
};

// Load and memory options that may follow a resource type; they mean nothing here.
constexpr const char* kMemoryOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED",     "PURE",
                                          "IMPURE",      "PRELOAD",  "LOADONCALL"};

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes from 0x80 up would be where char is signed.
std::string Upper(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// The id as messages show it: the name if there is one, otherwise the number.
std::string Describe(const ScriptId& id)
{
    return id.name ? *id.name : std::to_string(id.number);
}

class Parser {
public:
    Parser(const std::vector<Token>& tokens, const SourceLocation& end, std::string folder)
        : m_in(tokens, end), m_folder(std::move(folder))
    {
    }

    // Good for one call: the result is moved out of the member, which a plain return would copy.
    Script Parse()
    {
        while (!m_in.AtEnd())
            Statement();
        return std::move(m_script);
    }

private:
    void Statement()
    {
        // STRINGTABLE and LANGUAGE come without a leading id, so they must be tested before
        // ResourceName, which would take either word for a resource's name.
        if (m_in.AcceptKeyword("STRINGTABLE")) {
            StringTable();
            return;
        }
        // Both language numbers are read and dropped. Resources are not kept apart by language, so
        // the same id under two LANGUAGE statements is a duplicate.
        if (m_in.AcceptKeyword("LANGUAGE")) {
            m_in.Expression();
            m_in.Expect(',');
            m_in.Expression();
            return;
        }
        SourceLocation where = m_in.Where();
        ScriptId id = ResourceName();
        const Token& type = m_in.Next();
        // Memory options stand between the type and the body, so they are skipped here once for
        // every type, before the type's own method reads on.
        SkipMemoryOptions();
        if (type.IsKeyword("DIALOG") || type.IsKeyword("DIALOGEX"))
            Dialog(id, type.IsKeyword("DIALOGEX"), where);
        else if (type.IsKeyword("MENU"))
            Menu(id, where);
        else if (type.IsKeyword("ACCELERATORS"))
            Accelerators(id, where);
        else if (type.IsKeyword("ICON"))
            File(m_script.icons, "icon", id, where);
        else if (type.IsKeyword("BITMAP"))
            File(m_script.bitmaps, "bitmap", id, where);
        else if (type.IsKeyword("CURSOR"))
            File(m_script.cursors, "cursor", id, where);
        else if (type.IsKeyword("TEXTINCLUDE") || type.IsKeyword("DESIGNINFO") || type.IsKeyword("VERSIONINFO"))
            SkipBlock();
        else
            throw RcError(type.where, "unknown resource type " + type.text);
    }

    // A number, or a name: an identifier that no #define gave a value.
    ScriptId ResourceName()
    {
        // Names are folded to upper case so that ids compare without regard to case: MyMenu and
        // MYMENU are the same resource. A named id keeps number 0, which ResourceNumber refuses,
        // so a name and a number never compare equal.
        const Token& token = m_in.Peek();
        if (token.kind == Token::Kind::Identifier)
            return ScriptId{0, Upper(m_in.Next().text)};
        return ScriptId{ResourceNumber(), std::nullopt};
    }

    // Zero is refused here, while Word accepts it. The check is made on the full 32 bits before
    // narrowing, so 65537 is an error and does not become 1.
    std::uint16_t ResourceNumber()
    {
        SourceLocation where = m_in.Where();
        std::uint32_t number = m_in.Expression();
        if (number == 0 || number > 0xFFFF)
            throw RcError(where, "resource id " + std::to_string(number) + " is not in 1 to 65535");
        return static_cast<std::uint16_t>(number);
    }

    // An unsigned 16-bit operand, with `what` naming it in the message. A negative value arrives
    // as a large unsigned one, -1 as 4294967295, and is refused.
    std::uint16_t Word(const char* what)
    {
        SourceLocation where = m_in.Where();
        std::uint32_t value = m_in.Expression();
        if (value > 0xFFFF)
            throw RcError(where, std::string(what) + " " + std::to_string(value) + " does not fit 16 bits");
        return static_cast<std::uint16_t>(value);
    }

    void SkipMemoryOptions()
    {
        // The end test comes first because an option may be the last token, with nothing left to
        // peek at.
        while (!m_in.AtEnd() && std::any_of(std::begin(kMemoryOptions), std::end(kMemoryOptions),
                                            [&](const char* option) { return m_in.Peek().IsKeyword(option); }))
            m_in.Next();
    }

    // BEGIN and { are the same token to the parser, as are END and }, so a block may open with one
    // form and close with the other.
    bool AcceptBegin() { return m_in.AcceptKeyword("BEGIN") || m_in.Accept('{'); }
    bool AcceptEnd() { return m_in.AcceptKeyword("END") || m_in.Accept('}'); }
    void ExpectBegin()
    {
        if (!AcceptBegin())
            throw RcError(m_in.Where(), "expected BEGIN");
    }

    // Passes over a resource whose content is not kept. Everything up to the first BEGIN is
    // dropped, then depth counts nested blocks: BEGIN BLOCK BEGIN END END goes 1, 2, 1, 0 and
    // stops after the outer END.
    void SkipBlock()
    {
        while (!AcceptBegin())
            m_in.Next();
        for (int depth = 1; depth > 0;) {
            if (AcceptBegin())
                ++depth;
            else if (AcceptEnd())
                --depth;
            else
                m_in.Next();
        }
    }

    // Ids need to be unique only within one kind, since each list is searched alone: dialog 100
    // and menu 100 may both exist. Callers check before they read the body, so a duplicate is
    // reported at its own statement.
    template <class Entry>
    void CheckUnique(const std::vector<Entry>& entries, const ScriptId& id, const SourceLocation& where,
                     const char* kind)
    {
        if (std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.id == id; }))
            throw RcError(where, std::string("duplicate ") + kind + " " + Describe(id));
    }

    std::int16_t Coordinate()
    {
        SourceLocation where = m_in.Where();
        // Expression yields unsigned 32 bits; the signed cast brings negative positions back, so
        // -5, held as 4294967291, is -5 again before the 16-bit range is tested.
        auto value = static_cast<std::int32_t>(m_in.Expression());
        if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
            throw RcError(where, "dialog unit " + std::to_string(value) + " out of range");
        return static_cast<std::int16_t>(value);
    }

    void Rectangle(std::int16_t& x, std::int16_t& y, std::int16_t& cx, std::int16_t& cy)
    {
        x = Coordinate();
        m_in.Expect(',');
        y = Coordinate();
        m_in.Expect(',');
        cx = Coordinate();
        m_in.Expect(',');
        cy = Coordinate();
    }

    void StringTable()
    {
        SkipMemoryOptions();
        ExpectBegin();
        while (!AcceptEnd()) {
            SourceLocation where = m_in.Where();
            std::uint16_t id = Word("string id");
            // The comma between id and text is optional, and Accept takes it only if it is there.
            m_in.Accept(',');
            std::string text = m_in.ExpectString();
            auto& strings = m_script.strings;
            // The search covers the strings of every STRINGTABLE read so far, because all tables
            // fill one list.
            if (std::any_of(strings.begin(), strings.end(), [&](const ScriptString& entry) { return entry.id == id; }))
                throw RcError(where, "duplicate string id " + std::to_string(id));
            strings.push_back({id, std::move(text)});
        }
    }

    void Dialog(const ScriptId& id, bool extended, const SourceLocation& where)
    {
        CheckUnique(m_script.dialogs, id, where, "dialog");
        ScriptDialog dialog;
        dialog.id = id;
        dialog.extended = extended;
        Rectangle(dialog.x, dialog.y, dialog.cx, dialog.cy);
        // Kept apart from dialog.style so that a written STYLE 0 differs from no STYLE at all;
        // only the latter gets the default.
        std::optional<std::uint32_t> style;
        while (!AcceptBegin())
            DialogOption(dialog, style);
        dialog.style = style.value_or(kDefaultDialogStyle);
        // Caption and font add their style bits after the header is complete, so the order of the
        // options does not matter and a later STYLE cannot erase them. An empty caption adds
        // nothing.
        if (!dialog.caption.empty())
            dialog.style |= WS_CAPTION;
        if (dialog.fontName)
            dialog.style |= DS_SETFONT;
        while (!AcceptEnd())
            dialog.controls.push_back(Control());
        m_script.dialogs.push_back(std::move(dialog));
    }

    // Reads one header option. The options come in any order, and a repeated one overwrites the
    // earlier value.
    void DialogOption(ScriptDialog& dialog, std::optional<std::uint32_t>& style)
    {
        const Token& option = m_in.Next();
        if (option.IsKeyword("STYLE")) {
            style = m_in.Expression();
        } else if (option.IsKeyword("EXSTYLE")) {
            dialog.exStyle = m_in.Expression();
        } else if (option.IsKeyword("CAPTION")) {
            dialog.caption = m_in.ExpectString();
        } else if (option.IsKeyword("FONT")) {
            Font(dialog);
        } else if (option.IsKeyword("MENU")) {
            dialog.menu = ResourceName();
        } else if (option.IsKeyword("CLASS")) {
            dialog.className = m_in.ExpectString();
        } else {
            throw RcError(option.where, "unexpected " + option.text + " in dialog header");
        }
    }

    void Font(ScriptDialog& dialog)
    {
        dialog.fontSize = Word("font size");
        m_in.Expect(',');
        dialog.fontName = m_in.ExpectString();
        // Only DIALOGEX has the longer form. In a plain DIALOG a comma after the face name is left
        // unread, and DialogOption then refuses it. Once the comma is taken, weight, italic and
        // character set must all follow.
        if (!dialog.extended || !m_in.Accept(','))
            return;
        dialog.fontWeight = Word("font weight");
        m_in.Expect(',');
        dialog.fontItalic = m_in.Expression() != 0;
        m_in.Expect(',');
        m_in.Expression();  // character set: the mapped fonts are Unicode
    }

    ScriptControl Control()
    {
        // The keyword decides the operand order. ICON here is a control inside a dialog, separate
        // from the ICON resource type that Statement handles.
        const Token& keyword = m_in.Next();
        if (keyword.IsKeyword("CONTROL"))
            return GenericControl();
        if (keyword.IsKeyword("ICON"))
            return IconControl();
        for (const ControlStatement& statement : kControlStatements) {
            if (keyword.IsKeyword(statement.keyword))
                return StandardControl(statement);
        }
        throw RcError(keyword.where, "unknown control statement " + keyword.text);
    }

    // The optional ", style [, exstyle]" that ends most control statements.
    void TrailingStyles(ScriptControl& control, std::uint32_t defaultStyle, std::uint32_t unwrittenStyle = 0)
    {
        control.style = kChildStyle | defaultStyle;
        if (!m_in.Accept(',')) {
            // No style was written, so the default kind goes in. For a combo box, CBS_SIMPLE (1)
            // combined with a written CBS_DROPDOWN (2) would give 3, CBS_DROPDOWNLIST.
            control.style |= unwrittenStyle;
            return;
        }
        // The defaults are handed to Expression as its starting value, so a written style adjusts
        // them and need not repeat WS_CHILD or WS_VISIBLE.
        control.style = m_in.Expression(control.style);
        if (m_in.Accept(','))
            control.exStyle = m_in.Expression();
    }

    std::int32_t ControlId()
    {
        // The id is kept signed so that the customary -1 of static controls stays -1 and not
        // 4294967295. The comma is consumed here because every control statement has more operands
        // after the id.
        std::int32_t id = static_cast<std::int32_t>(m_in.Expression());
        m_in.Expect(',');
        return id;
    }

    ScriptControl StandardControl(const ControlStatement& statement)
    {
        ScriptControl control;
        control.className = statement.className;
        if (statement.hasText) {
            control.text = m_in.ExpectString();
            m_in.Expect(',');
        }
        control.id = ControlId();
        Rectangle(control.x, control.y, control.cx, control.cy);
        TrailingStyles(control, statement.style, statement.unwrittenStyle);
        return control;
    }

    // ICON text, id, x, y [, cx, cy [, style [, exstyle]]]
    ScriptControl IconControl()
    {
        ScriptControl control;
        control.className = "STATIC";
        ControlText(control);
        control.id = ControlId();
        control.x = Coordinate();
        m_in.Expect(',');
        control.y = Coordinate();
        // Set before the optional part, because the short form returns here with its size left at
        // 0 by 0. A comma after y commits the statement to both cx and cy.
        control.style = kChildStyle | SS_ICON;
        if (!m_in.Accept(','))
            return control;
        control.cx = Coordinate();
        m_in.Expect(',');
        control.cy = Coordinate();
        TrailingStyles(control, SS_ICON);
        return control;
    }

    // CONTROL text, id, class, style, x, y, cx, cy [, exstyle]
    ScriptControl GenericControl()
    {
        ScriptControl control;
        ControlText(control);
        control.id = ControlId();
        control.className = ClassName();
        m_in.Expect(',');
        // Style is required here and starts from the child style alone. The class contributes no
        // defaults, so CONTROL with BUTTON gets WS_TABSTOP only if the script writes it.
        control.style = m_in.Expression(kChildStyle);
        m_in.Expect(',');
        Rectangle(control.x, control.y, control.cx, control.cy);
        if (m_in.Accept(','))
            control.exStyle = m_in.Expression();
        return control;
    }

    // A caption, or the number of the image resource a static control shows.
    void ControlText(ScriptControl& control)
    {
        // The token's kind picks the field: a string fills text, anything else must be an image
        // number from 1 to 65535. text stays absent in the second case, which is how the two are
        // told apart.
        if (m_in.Peek().kind == Token::Kind::String)
            control.text = m_in.Next().text;
        else
            control.imageId = ResourceNumber();
        m_in.Expect(',');
    }

    std::string ClassName()
    {
        const Token& token = m_in.Next();
        if (token.kind != Token::Kind::Identifier && token.kind != Token::Kind::String)
            throw RcError(token.where, "expected a window class");
        for (const char* standard : kStandardClasses) {
            // Matching ignores case, so "button" and Button both become BUTTON.
            if (Upper(token.text) == standard)
                return standard;
        }
        // A bare word must be a standard class. A string may name any other class and is kept as
        // written, case included.
        if (token.kind == Token::Kind::Identifier)
            throw RcError(token.where, "unknown window class " + token.text);
        return token.text;
    }

    void Menu(const ScriptId& id, const SourceLocation& where)
    {
        CheckUnique(m_script.menus, id, where, "menu");
        ScriptMenu menu{id, MenuItems()};
        m_script.menus.push_back(std::move(menu));
    }

    // Calls MenuEntry for each item, which calls back here for a popup, so submenus nest to any
    // depth. A block with nothing in it gives an empty list.
    std::vector<ScriptMenuItem> MenuItems()
    {
        ExpectBegin();
        std::vector<ScriptMenuItem> items;
        while (!AcceptEnd())
            items.push_back(MenuEntry());
        return items;
    }

    ScriptMenuItem MenuEntry()
    {
        ScriptMenuItem item;
        if (m_in.AcceptKeyword("POPUP")) {
            // A popup has no command id, so its id stays 0. Its options stand between the text and
            // BEGIN, and so are read before the nested items.
            item.text = m_in.ExpectString();
            item.flags = MF_POPUP | MenuOptions();
            item.items = MenuItems();
            return item;
        }
        m_in.ExpectKeyword("MENUITEM");
        // A separator has neither text, id nor options; testing for it first keeps the word from
        // being read as the item's text.
        if (m_in.AcceptKeyword("SEPARATOR")) {
            item.flags = MF_SEPARATOR;
            return item;
        }
        item.text = m_in.ExpectString();
        m_in.Expect(',');
        item.id = m_in.Expression();
        item.flags = MenuOptions();
        return item;
    }

    // Options follow a menu item separated by commas or blanks.
    std::uint32_t MenuOptions()
    {
        std::uint32_t flags = 0;
        for (;;) {
            // A comma promises an option, so an unknown word after it is an error. Without a comma
            // an unknown word belongs to the next item or ends the block, and the loop stops
            // without consuming it. For example, ", GRAYED CHECKED" gives MF_GRAYED (1) |
            // MF_CHECKED (8) = 9.
            bool comma = m_in.Accept(',');
            const Option* option = FindOption(kMenuOptions);
            if (!option) {
                if (comma)
                    throw RcError(m_in.Where(), "unknown menu option");
                return flags;
            }
            m_in.Next();
            flags |= option->flag;
        }
    }

    // Only peeks; the caller must call Next after a match, or its loop would find the same option
    // again. Null means that the next token is no option or that the input has ended.
    template <std::size_t N>
    const Option* FindOption(const Option (&options)[N])
    {
        if (m_in.AtEnd())
            return nullptr;
        for (const Option& option : options) {
            if (m_in.Peek().IsKeyword(option.keyword))
                return &option;
        }
        return nullptr;
    }

    void Accelerators(const ScriptId& id, const SourceLocation& where)
    {
        CheckUnique(m_script.accelerators, id, where, "accelerator table");
        ScriptAcceleratorTable table{id, {}};
        ExpectBegin();
        while (!AcceptEnd())
            table.entries.push_back(Accelerator());
        m_script.accelerators.push_back(std::move(table));
    }

    // event, id [, VIRTKEY | ASCII] [, NOINVERT] [, SHIFT] [, CONTROL] [, ALT]
    ScriptAccelerator Accelerator()
    {
        SourceLocation where = m_in.Where();
        ScriptAccelerator accelerator;
        // A character key is held back until the options are read, because VIRTKEY, which comes
        // later in the statement, decides its code: "a" is 97 alone and 65 with VIRTKEY.
        std::optional<std::string> character;
        std::uint32_t key = 0;
        if (m_in.Peek().kind == Token::Kind::String)
            character = m_in.Next().text;
        else
            key = m_in.Expression();
        m_in.Expect(',');
        accelerator.command = Word("command id");
        while (m_in.Accept(',')) {
            const Option* option = FindOption(kAcceleratorOptions);
            if (!option)
                throw RcError(m_in.Where(), "unknown accelerator option");
            m_in.Next();
            // Options may come in any order and combine: VIRTKEY, SHIFT, CONTROL gives 1 | 4 | 8 =
            // 13. ASCII adds no bit, as it is the default.
            accelerator.flags |= static_cast<std::uint8_t>(option->flag);
        }
        bool virtualKey = accelerator.flags & FVIRTKEY;
        if (character)
            key = CharacterKey(*character, virtualKey, where);
        // Without VIRTKEY the key is a character code, in which the modifiers have no part, so
        // they are refused. NOINVERT is allowed with either kind.
        if (!virtualKey && (accelerator.flags & (FSHIFT | FCONTROL | FALT)))
            throw RcError(where, "SHIFT, CONTROL and ALT need VIRTKEY");
        // Only a numeric key can fail this test; CharacterKey returns at most one byte's value.
        if (key > 0xFFFF)
            throw RcError(where, "accelerator key out of range");
        accelerator.key = static_cast<std::uint16_t>(key);
        return accelerator;
    }

    // "a" is the character, "^A" the control character; a virtual key is the upper-case
    // letter, since virtual-key codes of letters are those.
    static std::uint32_t CharacterKey(const std::string& text, bool virtualKey, const SourceLocation& where)
    {
        // Needs exactly a caret and a letter, in either case: "^C" and "^c" both give 'C' - 'A' +
        // 1 = 3. A lone "^" falls through and is an ordinary character.
        if (text.size() == 2 && text[0] == '^' && std::isalpha(static_cast<unsigned char>(text[1]))) {
            if (virtualKey)
                throw RcError(where, "a control character cannot be a VIRTKEY");
            return static_cast<std::uint32_t>(std::toupper(static_cast<unsigned char>(text[1])) - 'A' + 1);
        }
        if (text.size() != 1)
            throw RcError(where, "accelerator key \"" + text + "\" is not one character");
        // Going through unsigned char keeps a byte from 0x80 up in the range 128 to 255; sign
        // extension would make it a huge key.
        auto ch = static_cast<unsigned char>(text[0]);
        return virtualKey ? static_cast<std::uint32_t>(std::toupper(ch)) : ch;
    }

    // Shared by icons, bitmaps and cursors; `files` is the list in m_script to extend and `kind`
    // serves the duplicate message. The file is only looked for, not opened, so that a missing one
    // is reported at its line in the script. The path is tested relative to the folder but stored
    // as written.
    void File(std::vector<ScriptFile>& files, const char* kind, const ScriptId& id, const SourceLocation& where)
    {
        CheckUnique(files, id, where, kind);
        SourceLocation pathWhere = m_in.Where();
        std::string path = m_in.ExpectString();
        if (!std::filesystem::is_regular_file(std::filesystem::path(m_folder) / path))
            throw RcError(pathWhere, "cannot find " + path + " beside the script");
        files.push_back({id, std::move(path)});
    }

    TokenCursor m_in;
    std::string m_folder;
    Script m_script;
};

}  // namespace

Script ParseScript(const std::vector<Token>& tokens, const std::string& scriptFolder)
{
    // Errors at the end of the input have no token to point at, so they are given the place of the
    // last one. An empty list has no last token; it gets a default location and parses to an empty
    // Script.
    SourceLocation end = tokens.empty() ? SourceLocation{} : tokens.back().where;
    return Parser(tokens, end, scriptFolder).Parse();
}
