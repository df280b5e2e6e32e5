// A read position in a token list, with the numeric expressions of the script syntax.
#pragma once

#include "tools/rc/Token.h"

#include <cstdint>
#include <vector>

class TokenCursor {
public:
    // The tokens must outlive the cursor. endOfInput locates "unexpected end" errors.
    TokenCursor(const std::vector<Token>& tokens, SourceLocation endOfInput);

    bool AtEnd() const { return m_pos == m_tokens.size(); }
    // The current token; throws RcError at the end of the input.
    const Token& Peek() const;
    const Token& Next();
    // Where the current token (or the end of input) is.
    const SourceLocation& Where() const;

    // Takes the punctuation character when it is next; false (nothing taken) otherwise.
    bool Accept(char punctuation);
    bool AcceptKeyword(const char* keyword);
    // As Accept, but a different token is an error naming what was expected.
    void Expect(char punctuation);
    std::string ExpectString();
    void ExpectKeyword(const char* keyword);

    // A numeric expression: terms joined by '|', each term a sum or difference of numbers,
    // negations and parenthesised expressions. A term written "NOT term" clears its bits
    // instead of setting them, starting from `base`, so that a style can drop a default bit.
    // Identifiers are errors (defined names were replaced by the preprocessor).
    std::uint32_t Expression(std::uint32_t base = 0);

private:
    [[noreturn]] void Fail(const std::string& expected) const;
    std::uint32_t Sum();
    std::uint32_t Unary();

    const std::vector<Token>& m_tokens;
    std::size_t m_pos = 0;
    SourceLocation m_end;
};
