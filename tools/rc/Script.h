// What a resource script declares, as the parser reads it and the code writer emits it.
#pragma once

#include "tools/rc/Token.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A resource's number, or its name in upper case.
struct ScriptId {
    std::uint32_t number = 0;
    std::optional<std::string> name;

    bool operator==(const ScriptId&) const = default;
};

struct ScriptControl {
    std::string className;
    std::optional<std::string> text;  // absent when the control names an image by number
    std::uint32_t imageId = 0;
    std::int32_t id = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
};

struct ScriptDialog {
    ScriptId id;
    bool extended = false;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::optional<std::string> fontName;
    std::uint16_t fontSize = 0;
    std::uint16_t fontWeight = 0;
    bool fontItalic = false;
    std::optional<ScriptId> menu;
    std::optional<std::string> className;
    std::vector<ScriptControl> controls;
};

struct ScriptMenuItem {
    std::string text;
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::vector<ScriptMenuItem> items;  // of a popup
};

struct ScriptMenu {
    ScriptId id;
    std::vector<ScriptMenuItem> items;
};

struct ScriptAccelerator {
    std::uint8_t flags = 0;
    std::uint16_t key = 0;
    std::uint16_t command = 0;
};

struct ScriptAcceleratorTable {
    ScriptId id;
    std::vector<ScriptAccelerator> entries;
};

struct ScriptString {
    std::uint16_t id = 0;
    std::string text;
};

struct ScriptFile {
    ScriptId id;
    std::string path;  // as written, relative to the script
};

struct Script {
    std::vector<ScriptString> strings;
    std::vector<ScriptDialog> dialogs;
    std::vector<ScriptMenu> menus;
    std::vector<ScriptAcceleratorTable> accelerators;
    std::vector<ScriptFile> icons;
    std::vector<ScriptFile> bitmaps;
    std::vector<ScriptFile> cursors;
};
