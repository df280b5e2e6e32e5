// CString: a byte string (UTF-8 here) with the class library's members, and the string
// tables that LoadString reads. TCHAR is char: the narrow build is the only one.
#pragma once

#include "platform/win32/Types.h"

#include <compare>
#include <span>
#include <string>
#include <type_traits>

using TCHAR = char;
using LPTSTR = char*;
using LPCTSTR = const char*;
#define _T(x) x

// One string resource of a module: the id a program loads it by and its text.
struct AfxStringResource {
    UINT id;
    LPCTSTR text;
};

// Makes a module's string table visible to LoadString. The table (and its texts) must
// outlive every LoadString call: it is meant to be a static array. Tables registered later
// are searched first, so a program can override a library's text. Any thread.
void AfxRegisterStringTable(std::span<const AfxStringResource> table);

// The text of a registered string id, or null when no table has it. Any thread.
LPCTSTR AfxFindStringResource(UINT id);

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCTSTR text);  // null gives the empty string
    CString(LPCTSTR text, int length);
    CString(TCHAR ch, int repeat = 1);
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR text);
    CString& operator=(TCHAR ch);

    int GetLength() const { return static_cast<int>(m_data.size()); }
    BOOL IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }

    // The characters, always NUL-terminated; valid until the string is next changed.
    operator LPCTSTR() const { return m_data.c_str(); }
    LPCTSTR GetString() const { return m_data.c_str(); }

    // An index outside the string throws std::out_of_range.
    TCHAR GetAt(int index) const;
    void SetAt(int index, TCHAR ch);
    TCHAR operator[](int index) const { return GetAt(index); }

    CString& operator+=(const CString& text);
    CString& operator+=(LPCTSTR text);
    CString& operator+=(TCHAR ch);

    friend CString operator+(const CString& left, const CString& right);
    friend CString operator+(const CString& left, LPCTSTR right);
    friend CString operator+(LPCTSTR left, const CString& right);
    friend CString operator+(const CString& left, TCHAR right);
    friend CString operator+(TCHAR left, const CString& right);

    // Byte-wise comparison: negative, 0 or positive. A null text compares as empty.
    int Compare(LPCTSTR text) const;
    // As Compare, with ASCII letters folded to lower case.
    int CompareNoCase(LPCTSTR text) const;

    friend bool operator==(const CString& left, const CString& right) { return left.m_data == right.m_data; }
    friend bool operator==(const CString& left, LPCTSTR right) { return left.Compare(right) == 0; }
    friend std::strong_ordering operator<=>(const CString& left, const CString& right)
    {
        return left.m_data <=> right.m_data;
    }
    friend std::strong_ordering operator<=>(const CString& left, LPCTSTR right) { return left.Compare(right) <=> 0; }

    // Parts of the string; positions and counts outside the string are clipped to it.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCTSTR charSet) const;
    CString SpanExcluding(LPCTSTR charSet) const;

    // ASCII case mapping (bytes of UTF-8 sequences are left alone).
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    CString& TrimLeft();  // white space
    CString& TrimLeft(TCHAR target);
    CString& TrimLeft(LPCTSTR targets);
    CString& TrimRight();
    CString& TrimRight(TCHAR target);
    CString& TrimRight(LPCTSTR targets);
    CString& Trim();

    // Each returns the number of characters replaced or removed, or the new length.
    int Replace(TCHAR oldChar, TCHAR newChar);
    int Replace(LPCTSTR oldText, LPCTSTR newText);
    int Remove(TCHAR ch);
    int Insert(int index, TCHAR ch);  // an index past the end appends
    int Insert(int index, LPCTSTR text);
    int Delete(int index, int count = 1);

    // The zero-based position of the first match at or after start, or -1.
    int Find(TCHAR ch, int start = 0) const;
    int Find(LPCTSTR text, int start = 0) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR charSet) const;

    // printf-style formatting. CString arguments may be passed for %s as they are.
    template <class... Args>
    void Format(LPCTSTR format, const Args&... args)
    {
        FormatArguments(format, PassArgument(args)...);
    }
    // As Format, the format being the string resource formatId (empty when it is missing).
    template <class... Args>
    void Format(UINT formatId, const Args&... args)
    {
        CString format;
        format.LoadString(formatId);
        FormatArguments(format, PassArgument(args)...);
    }

    // A writable buffer of at least minLength characters plus a terminator. The string's
    // length is undefined until ReleaseBuffer, which sets it to newLength, or, for -1, to
    // the position of the first NUL inside the buffer.
    LPTSTR GetBuffer(int minLength = 0);
    LPTSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Replaces the string with the registered string resource id. FALSE (string unchanged)
    // when no table has it.
    BOOL LoadString(UINT id);

private:
    static LPCTSTR PassArgument(const CString& text) { return text.GetString(); }
    template <class T>
    static const T& PassArgument(const T& value)
    {
        static_assert(std::is_scalar_v<std::decay_t<T>>, "Format takes numbers, pointers and CStrings");
        return value;
    }
    void FormatArguments(LPCTSTR format, ...);

    std::string m_data;
};
