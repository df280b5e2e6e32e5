/*
 * Turns one line of text into tokens in a single pass from left to right. LexLine picks the
 * token's kind from its first character and hands strings and numbers to helpers that move the
 * shared position past what they read. No state is kept between lines, so a string must close on
 * the line it opens on. Whatever fits no kind throws RcError with the caller's location.
 */
#include "tools/rc/Lexer.h"

#include <cctype>

namespace {

constexpr std::string_view kPunctuation = ",|+-(){}";

// The cast matters here and in the other character tests: the cctype functions are undefined for a
// negative char.
bool IsIdentifierStart(char ch)
{
    return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_';
}

bool IsIdentifierChar(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

// Unknown escapes throw rather than pass through, so a path's backslashes have to be doubled:
// "res\icon.ico" fails at \i.
char DecodeEscape(char ch, const SourceLocation& where)
{
    switch (ch) {
    case 't':
        return '\t';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case '0':
        return '\0';
    case '\\':
        return '\\';
    case '"':
        return '"';
    default:
        throw RcError(where, std::string("unknown escape \\") + ch + " in string");
    }
}

// Reads the string that opens at line[pos]; pos ends after its closing quote.
std::string LexString(std::string_view line, std::size_t& pos, const SourceLocation& where)
{
    std::string text;
    ++pos;
    while (pos < line.size()) {
        char ch = line[pos++];
        if (ch == '"') {
            // A doubled quote is one quote and the string goes on: "a""b" gives a"b.
            if (pos < line.size() && line[pos] == '"') {
                text += '"';
                ++pos;
                continue;
            }
            return text;
        }
        if (ch == '\\') {
            if (pos == line.size())
                break;
            text += DecodeEscape(line[pos++], where);
            continue;
        }
        text += ch;
    }
    throw RcError(where, "unterminated string");
}

// A leading 0 does not mean octal: 010 is ten. The sign is no part of the number, since - is a
// token of its own.
std::uint32_t LexNumber(std::string_view line, std::size_t& pos, const SourceLocation& where)
{
    int base = 10;
    if (line.substr(pos, 2) == "0x" || line.substr(pos, 2) == "0X") {
        base = 16;
        pos += 2;
    }
    std::uint64_t value = 0;
    std::size_t digits = 0;
    // Hex digits are taken in either base, so 12ab fails as a bad digit instead of splitting into
    // a number and a name.
    for (; pos < line.size() && std::isxdigit(static_cast<unsigned char>(line[pos])); ++pos, ++digits) {
        char ch = line[pos];
        int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : std::tolower(ch) - 'a' + 10;
        if (digit >= base)
            throw RcError(where, "bad digit in number");
        value = value * base + digit;
        // Checked after each digit, which keeps value small enough that the next multiplication
        // cannot overflow 64 bits.
        if (value > 0xFFFFFFFFu)
            throw RcError(where, "number does not fit 32 bits");
    }
    // Only 0x gets here without digits, because LexLine calls this on a digit.
    if (digits == 0)
        throw RcError(where, "hex number without digits");
    while (pos < line.size() && std::string_view("LlUu").find(line[pos]) != std::string_view::npos)
        ++pos;
    if (pos < line.size() && IsIdentifierChar(line[pos]))
        throw RcError(where, "bad character after number");
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::vector<Token> LexLine(std::string_view line, const SourceLocation& where)
{
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        char ch = line[pos];
        if (std::isspace(static_cast<unsigned char>(ch))) {
            ++pos;
            continue;
        }
        Token token;
        token.where = where;
        if (ch == '"') {
            token.kind = Token::Kind::String;
            token.text = LexString(line, pos, where);
        } else if (std::isdigit(static_cast<unsigned char>(ch))) {
            token.kind = Token::Kind::Number;
            std::size_t start = pos;
            token.value = LexNumber(line, pos, where);
            // The text keeps the number as spelled, suffix included: 0x10L has the value 16 and
            // the text 0x10L.
            token.text = line.substr(start, pos - start);
        } else if (IsIdentifierStart(ch)) {
            token.kind = Token::Kind::Identifier;
            std::size_t start = pos;
            while (pos < line.size() && IsIdentifierChar(line[pos]))
                ++pos;
            token.text = line.substr(start, pos - start);
        } else if (kPunctuation.find(ch) != std::string_view::npos) {
            token.kind = Token::Kind::Punctuation;
            token.text = std::string(1, ch);
            ++pos;
        } else {
            throw RcError(where, std::string("unexpected character '") + ch + "'");
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}
