// The resource tables of a module: dialog templates, menus, accelerator tables, string
// tables, icons, bitmaps and cursors. The resource compiler (tools/rc) turns each program's script
// into static tables of these types and registers them at static-initialisation time; the
// window layer finds them by id. All tables are plain constant data owned by the module that
// registered them and live for the whole process.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <span>

// A resource is named by a 16-bit number or by a name (stored upper case, compared
// without regard to case).
struct ResourceId {
    constexpr ResourceId() = default;
    constexpr ResourceId(UINT id) : number(id) {}
    constexpr ResourceId(LPCTSTR resourceName) : name(resourceName) {}

    bool IsName() const { return name != nullptr; }
    bool IsNull() const { return name == nullptr && number == 0; }
    friend bool operator==(const ResourceId& left, const ResourceId& right);

    UINT number = 0;  // meaningful when name is null
    LPCTSTR name = nullptr;
};

// One control of a dialog template. Positions and sizes are in dialog units.
struct DialogControl {
    LPCTSTR className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" or custom
    LPCTSTR text;       // caption; null when the control names an image resource instead
    UINT imageId;       // the icon or bitmap resource of the control when text is null
    INT id;             // -1 for controls the program never addresses
    SHORT x, y, cx, cy;
    DWORD style;  // WS_CHILD | WS_VISIBLE and the statement's defaults already included
    DWORD exStyle;
};

// A dialog template. fontName is null when the template has no FONT (no DS_SETFONT).
struct DialogTemplate {
    ResourceId id;
    BOOL extended;  // DIALOGEX
    DWORD style;
    DWORD exStyle;
    SHORT x, y, cx, cy;
    LPCTSTR caption;  // empty when the template has none
    LPCTSTR fontName;
    WORD fontSize;      // points
    WORD fontWeight;    // DIALOGEX only, else 0
    BOOL fontItalic;    // DIALOGEX only
    ResourceId menu;    // null when none
    LPCTSTR className;  // null for the standard dialog class
    std::span<const DialogControl> controls;
};

// Menu item flags, with the Windows values.
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;  // INACTIVE in a script
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_HELP = 0x4000;

// One item of a menu: a command, a separator (MF_SEPARATOR, no text) or a popup whose
// items follow in subItems. Texts keep their '&' mnemonics and "\t" accelerator hints.
struct MenuItem {
    LPCTSTR text;
    UINT id;  // 0 for separators and popups
    UINT flags;
    const MenuItem* subItems;
    std::size_t subItemCount;

    std::span<const MenuItem> SubItems() const { return {subItems, subItemCount}; }
};

struct MenuResource {
    ResourceId id;
    std::span<const MenuItem> items;  // the menu bar (or the top level of a context menu)
};

// Accelerator flags, with the Windows values. Without FVIRTKEY the key is a character code.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FNOINVERT = 0x02;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

struct AcceleratorTable {
    ResourceId id;
    std::span<const ACCEL> entries;
};

// An icon or bitmap kept in its own file: path as the script wrote it, relative to folder,
// the absolute folder of the script when it was compiled.
struct FileResource {
    ResourceId id;
    LPCTSTR path;
    LPCTSTR folder;
};

struct ResourceModule {
    LPCTSTR script;  // file name of the script
    std::span<const AfxStringResource> strings;
    std::span<const DialogTemplate> dialogs;
    std::span<const MenuResource> menus;
    std::span<const AcceleratorTable> accelerators;
    std::span<const FileResource> icons;
    std::span<const FileResource> bitmaps;
    std::span<const FileResource> cursors;
};

// Makes a module's resources visible to the Find calls below and its strings to LoadString
// (AfxRegisterStringTable). The module and all it points to must live for the rest of the
// process. Modules registered later are searched first. Any thread, also during static
// initialisation.
void RegisterResourceModule(const ResourceModule& module);

// The resource of the given id from the registered modules, or null when none has it.
// The result stays valid for the rest of the process. Any thread.
const DialogTemplate* FindDialogResource(ResourceId id);
const MenuResource* FindMenuResource(ResourceId id);
const AcceleratorTable* FindAcceleratorResource(ResourceId id);
const FileResource* FindIconResource(ResourceId id);
const FileResource* FindBitmapResource(ResourceId id);
const FileResource* FindCursorResource(ResourceId id);
