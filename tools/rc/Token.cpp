#include "tools/rc/Token.h"

#include <strings.h>

bool Token::IsKeyword(const char* keyword) const
{
    return kind == Kind::Identifier && strcasecmp(text.c_str(), keyword) == 0;
}

namespace {

// "file:line", or just the file for errors about the file as a whole.
std::string Describe(const SourceLocation& where)
{
    return where.line > 0 ? where.file + ":" + std::to_string(where.line) : where.file;
}

}  // namespace

RcError::RcError(const SourceLocation& where, const std::string& message)
    : std::runtime_error(Describe(where) + ": error: " + message)
{
}
