// The folders of the suite's own files (registry, run-time records, logs) live under one root:
// $CORVANE_ROOT when it is set, else ~/.local/share/corvane.
#pragma once

#include <string>

namespace win32 {

// <root>/<name>; not created.
std::string CorvaneFolder(const char* name);

// mkdir -p, with mode 0700 for every folder it creates. False when a part cannot be made.
bool MakeFolders(const std::string& path);

}  // namespace win32
