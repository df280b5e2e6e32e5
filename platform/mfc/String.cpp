/*
 * Implements CString on top of a std::string, and the process-wide list of string tables behind
 * LoadString. Null text is turned into "" before the standard library sees it. Left, Right and the
 * Span calls all reduce to Mid, which does the clipping, while trimming, replacing and inserting
 * edit the string in place. Lengths and positions count bytes, so a two-byte UTF-8 character
 * counts as 2.
 */
#include "platform/mfc/String.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The mutex guards the vector only; the texts are read without it after a lookup, which is why
// they have to stay alive and unchanged.
struct StringTables {
    std::mutex mutex;
    std::vector<std::span<const AfxStringResource>> tables;
};

StringTables& Tables()
{
    // Built on the first call, so a table can be registered from a static initialiser of another
    // source file, whatever the order of initialisation.
    static StringTables tables;
    return tables;
}

char FoldLower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

char FoldUpper(char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

bool IsWhiteSpace(char ch)
{
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return, independent of the locale.
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

LPCTSTR OrEmpty(LPCTSTR text)
{
    return text ? text : "";
}

}  // namespace

void AfxRegisterStringTable(std::span<const AfxStringResource> table)
{
    StringTables& state = Tables();
    std::lock_guard lock(state.mutex);
    state.tables.push_back(table);
}

LPCTSTR AfxFindStringResource(UINT id)
{
    StringTables& state = Tables();
    std::lock_guard lock(state.mutex);
    // Walks from the newest table to the oldest and stops at the first match, which is what lets a
    // later table override an earlier one.
    for (auto table = state.tables.rbegin(); table != state.tables.rend(); ++table) {
        for (const AfxStringResource& entry : *table) {
            if (entry.id == id)
                return entry.text;
        }
    }
    return nullptr;
}

CString::CString(LPCTSTR text) : m_data(OrEmpty(text)) {}

// Copies exactly length bytes, including any NUL among them, so text must have that many. Null
// text or a negative length gives the empty string.
CString::CString(LPCTSTR text, int length)
    : m_data(text ? text : "", text ? static_cast<size_t>(std::max(length, 0)) : 0)
{
}

CString::CString(TCHAR ch, int repeat) : m_data(static_cast<size_t>(std::max(repeat, 0)), ch) {}

CString& CString::operator=(LPCTSTR text)
{
    m_data = OrEmpty(text);
    return *this;
}

CString& CString::operator=(TCHAR ch)
{
    m_data.assign(1, ch);
    return *this;
}

TCHAR CString::GetAt(int index) const
{
    // A negative index turns into a huge size_t, so at() rejects it just like one past the end.
    return m_data.at(static_cast<size_t>(index));
}

void CString::SetAt(int index, TCHAR ch)
{
    m_data.at(static_cast<size_t>(index)) = ch;
}

CString& CString::operator+=(const CString& text)
{
    m_data += text.m_data;
    return *this;
}

CString& CString::operator+=(LPCTSTR text)
{
    m_data += OrEmpty(text);
    return *this;
}

CString& CString::operator+=(TCHAR ch)
{
    m_data += ch;
    return *this;
}

CString operator+(const CString& left, const CString& right)
{
    CString result(left);
    return result += right;
}

CString operator+(const CString& left, LPCTSTR right)
{
    CString result(left);
    return result += right;
}

CString operator+(LPCTSTR left, const CString& right)
{
    CString result(left);
    return result += right;
}

CString operator+(const CString& left, TCHAR right)
{
    CString result(left);
    return result += right;
}

CString operator+(TCHAR left, const CString& right)
{
    CString result(left);
    return result += right;
}

// Stops at the first NUL on either side, whereas == between two CStrings compares the full
// lengths.
int CString::Compare(LPCTSTR text) const
{
    return std::strcmp(m_data.c_str(), OrEmpty(text));
}

int CString::CompareNoCase(LPCTSTR text) const
{
    LPCTSTR left = m_data.c_str();
    LPCTSTR right = OrEmpty(text);
    for (;; ++left, ++right) {
        // Going through unsigned char orders bytes from 0x80 up after ASCII, as strcmp does, even
        // where char is signed.
        const int a = static_cast<unsigned char>(FoldLower(*left));
        const int b = static_cast<unsigned char>(FoldLower(*right));
        if (a != b || a == 0)
            return a - b;
    }
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // Clipped against what remains after first: Mid(1, 9) of "hello" has 4 bytes left and returns
    // "ello".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_data.data() + first, count);
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    // Clipped before the subtraction, so that Right(10) of "abc" starts at 0 and returns the whole
    // string.
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(LPCTSTR charSet) const
{
    return Left(static_cast<int>(std::strspn(m_data.c_str(), OrEmpty(charSet))));
}

CString CString::SpanExcluding(LPCTSTR charSet) const
{
    return Left(static_cast<int>(std::strcspn(m_data.c_str(), OrEmpty(charSet))));
}

CString& CString::MakeUpper()
{
    std::transform(m_data.begin(), m_data.end(), m_data.begin(), FoldUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_data.begin(), m_data.end(), m_data.begin(), FoldLower);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_data.begin(), m_data.end());
    return *this;
}

CString& CString::TrimLeft()
{
    m_data.erase(m_data.begin(), std::find_if_not(m_data.begin(), m_data.end(), IsWhiteSpace));
    return *this;
}

CString& CString::TrimLeft(TCHAR target)
{
    // When every character is the target the search gives npos, and erasing npos characters from 0
    // empties the string.
    m_data.erase(0, m_data.find_first_not_of(target));
    return *this;
}

CString& CString::TrimLeft(LPCTSTR targets)
{
    m_data.erase(0, m_data.find_first_not_of(OrEmpty(targets)));
    return *this;
}

CString& CString::TrimRight()
{
    // base() of the reverse iterator points just behind the last character to keep; for a string
    // of white space it is begin(), and everything goes.
    m_data.erase(std::find_if_not(m_data.rbegin(), m_data.rend(), IsWhiteSpace).base(), m_data.end());
    return *this;
}

CString& CString::TrimRight(TCHAR target)
{
    const size_t last = m_data.find_last_not_of(target);
    // npos means that nothing is to be kept, so the erase starts at 0.
    m_data.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::TrimRight(LPCTSTR targets)
{
    const size_t last = m_data.find_last_not_of(OrEmpty(targets));
    m_data.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

int CString::Replace(TCHAR oldChar, TCHAR newChar)
{
    int count = 0;
    for (char& ch : m_data) {
        if (ch != oldChar)
            continue;
        ch = newChar;
        ++count;
    }
    return count;
}

int CString::Replace(LPCTSTR oldText, LPCTSTR newText)
{
    const std::string from = OrEmpty(oldText);
    const std::string to = OrEmpty(newText);
    // An empty search text would match at every position, and the loop would not advance properly.
    if (from.empty())
        return 0;
    int count = 0;
    // The search resumes behind the inserted text, so a replacement that contains the search text
    // is not replaced again: "a" to "aa" turns "aba" into "aabaa" and returns 2.
    for (size_t at = m_data.find(from); at != std::string::npos; at = m_data.find(from, at + to.size())) {
        m_data.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

int CString::Remove(TCHAR ch)
{
    const size_t before = m_data.size();
    std::erase(m_data, ch);
    return static_cast<int>(before - m_data.size());
}

int CString::Insert(int index, TCHAR ch)
{
    m_data.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int index, LPCTSTR text)
{
    m_data.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), OrEmpty(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    index = std::max(index, 0);
    // The test keeps erase from throwing for an index past the end; a count that is too large is
    // cut by erase itself.
    if (index < GetLength() && count > 0)
        m_data.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

int CString::Find(TCHAR ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const size_t at = m_data.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR text, int start) const
{
    // Unlike the search for a character, start may equal the length here, where an empty text
    // still matches.
    if (start < 0 || start > GetLength())
        return -1;
    const size_t at = m_data.find(OrEmpty(text), static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const
{
    const size_t at = m_data.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(LPCTSTR charSet) const
{
    const size_t at = m_data.find_first_of(OrEmpty(charSet));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::FormatArguments(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up an argument list, so it works on a copy and args stays fresh for the
    // second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, OrEmpty(format), measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        m_data.clear();
        return;
    }
    // The result is built apart from m_data, so an argument may point into this very string, as in
    // s.Format("%s!", s).
    std::string result(static_cast<size_t>(length), '\0');
    // The extra 1 is for the terminating NUL, which lands on the string's own terminator.
    std::vsnprintf(result.data(), result.size() + 1, OrEmpty(format), args);
    va_end(args);
    m_data = std::move(result);
}

LPTSTR CString::GetBuffer(int minLength)
{
    // Only grows the string, and the new characters are NULs, so ReleaseBuffer(-1) finds an end
    // even if the caller writes no terminator into them.
    if (minLength > GetLength())
        m_data.resize(static_cast<size_t>(minLength));
    return m_data.data();
}

LPTSTR CString::GetBufferSetLength(int length)
{
    m_data.resize(static_cast<size_t>(std::max(length, 0)));
    return m_data.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_data.c_str()));
    // The cap means that this call can shorten the string but not lengthen it beyond what
    // GetBuffer provided.
    m_data.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

BOOL CString::LoadString(UINT id)
{
    LPCTSTR text = AfxFindStringResource(id);
    if (!text)
        return FALSE;
    m_data = text;
    return TRUE;
}
