// Writes the C++ source that holds a script's tables and registers them.
#pragma once

#include "tools/rc/Script.h"

#include <string>

// A translation unit of constant tables (platform/ui/Resources.h) that registers them with
// RegisterResourceModule during static initialisation. scriptName names the module;
// scriptFolder is where its icon and bitmap paths are relative to.
std::string WriteResourceSource(const Script& script, const std::string& scriptName, const std::string& scriptFolder);
