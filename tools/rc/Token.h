// Tokens of a resource script as the preprocessor hands them to the parser, and the error
// that every stage of the compiler reports bad input with.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct SourceLocation {
    std::string file;
    int line = 0;
};

struct Token {
    enum class Kind { Identifier, Number, String, Punctuation };

    Kind kind = Kind::Punctuation;
    std::string text;         // identifier name, decoded string, or the punctuation character
    std::uint32_t value = 0;  // numbers only
    SourceLocation where;

    bool Is(Kind wanted, const std::string& wantedText) const { return kind == wanted && text == wantedText; }
    bool IsPunctuation(char ch) const { return kind == Kind::Punctuation && text.size() == 1 && text[0] == ch; }
    // Keywords of the script are case-insensitive.
    bool IsKeyword(const char* keyword) const;
};

// Bad input. what() reads "file:line: error: message" ("file: error: message" when the
// file cannot be read at all).
class RcError : public std::runtime_error {
public:
    RcError(const SourceLocation& where, const std::string& message);
};
