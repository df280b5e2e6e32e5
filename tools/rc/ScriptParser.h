// The statements of a resource script: STRINGTABLE, DIALOG/DIALOGEX with their controls,
// MENU, ACCELERATORS, ICON, BITMAP and CURSOR. LANGUAGE statements and TEXTINCLUDE, DESIGNINFO and
// VERSIONINFO blocks are read over and dropped.
#pragma once

#include "tools/rc/Script.h"

#include <string>
#include <vector>

// Parses the preprocessed tokens of a script. Icon and bitmap files must exist relative to
// scriptFolder. Throws RcError at the first bad statement, a duplicate id or a missing file;
// a script that stops inside a statement is reported at its last token.
Script ParseScript(const std::vector<Token>& tokens, const std::string& scriptFolder);
