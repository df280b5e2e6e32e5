// Splits one line of a script (comments already removed) into tokens.
#pragma once

#include "tools/rc/Token.h"

#include <string_view>
#include <vector>

// Tokens of the line, each located at `where`. Strings are decoded: "" stands for one
// quote, and \t \n \r \\ \" \0 for their characters. Numbers are decimal or 0x hex with
// optional L/U suffixes and must fit 32 bits. Throws RcError for anything else.
std::vector<Token> LexLine(std::string_view line, const SourceLocation& where);
