/*
 * Walks a borrowed token list with a single index that moves forward only when a token is taken.
 * The Accept calls test and step, and the Expect calls turn a mismatch into an RcError. Numeric
 * expressions descend from Expression through Sum to Unary, which re-enters Expression for
 * parentheses.
 */
#include "tools/rc/TokenCursor.h"

TokenCursor::TokenCursor(const std::vector<Token>& tokens, SourceLocation endOfInput)
    : m_tokens(tokens), m_end(std::move(endOfInput))
{
}

const Token& TokenCursor::Peek() const
{
    if (AtEnd())
        throw RcError(m_end, "unexpected end of input");
    return m_tokens[m_pos];
}

const Token& TokenCursor::Next()
{
    // Peek throws at the end before the position moves; the reference points into the token list,
    // so advancing leaves it valid.
    const Token& token = Peek();
    ++m_pos;
    return token;
}

const SourceLocation& TokenCursor::Where() const
{
    return AtEnd() ? m_end : m_tokens[m_pos].where;
}

bool TokenCursor::Accept(char punctuation)
{
    if (AtEnd() || !Peek().IsPunctuation(punctuation))
        return false;
    ++m_pos;
    return true;
}

bool TokenCursor::AcceptKeyword(const char* keyword)
{
    if (AtEnd() || !Peek().IsKeyword(keyword))
        return false;
    ++m_pos;
    return true;
}

void TokenCursor::Expect(char punctuation)
{
    if (!Accept(punctuation))
        Fail(std::string("expected '") + punctuation + "'");
}

std::string TokenCursor::ExpectString()
{
    if (Peek().kind != Token::Kind::String)
        Fail("expected a string");
    return Next().text;
}

void TokenCursor::ExpectKeyword(const char* keyword)
{
    if (!AcceptKeyword(keyword))
        Fail(std::string("expected ") + keyword);
}

void TokenCursor::Fail(const std::string& expected) const
{
    Peek();  // a script that stops here is reported as such
    throw RcError(Where(), expected);
}

std::uint32_t TokenCursor::Expression(std::uint32_t base)
{
    std::uint32_t value = base;
    do {
        // NOT covers the whole following sum, and terms apply left to right: from base 0x50, "NOT
        // 0x10 | 0x01" gives 0x40, then 0x41.
        if (AcceptKeyword("NOT"))
            value &= ~Sum();
        else
            value |= Sum();
    } while (Accept('|'));
    return value;
}

std::uint32_t TokenCursor::Sum()
{
    std::uint32_t value = Unary();
    for (;;) {
        if (Accept('+'))
            value += Unary();
        else if (Accept('-'))
            value -= Unary();
        else
            return value;
    }
}

std::uint32_t TokenCursor::Unary()
{
    // Unsigned wraparound gives two's complement, so -1 becomes 0xFFFFFFFF.
    if (Accept('-'))
        return 0u - Unary();
    if (Accept('(')) {
        // Starts again from base 0, so a NOT inside parentheses cannot clear bits of the outer
        // value.
        std::uint32_t value = Expression();
        Expect(')');
        return value;
    }
    const Token& token = Peek();
    if (token.kind == Token::Kind::Identifier)
        throw RcError(token.where, "undefined symbol " + token.text);
    if (token.kind != Token::Kind::Number)
        throw RcError(token.where, "expected a number");
    return Next().value;
}
