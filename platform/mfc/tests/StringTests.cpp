/*
 * Pins down the behaviour of CString, mostly through a table in which each row applies one
 * operation to a fresh string and compares the text that comes back. Separate tests cover search
 * positions, ordering by bytes and string resources. The resource test registers its tables before
 * loading from them, and the order of registration matters when an id occurs twice.
 */
#include "platform/mfc/String.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct StringCase {
    const char* name;
    const char* input;
    // Takes the string by reference, so that an operation may either change it in place or return
    // a new one; in both cases the returned value is compared.
    std::function<CString(CString&)> operation;
    const char* expected;
};

TEST(CStringMembers, ProduceTheLibraryResults)
{
    // Positions and counts outside the string are clamped and raise no error: Left(-1) is empty,
    // and Mid(-2, 2) starts at 0 with its full count, giving "ab". MakeUpper changes ASCII letters
    // and leaves the bytes of a multibyte UTF-8 character alone.
    const StringCase cases[] = {
        {"Left inside", "abcdef", [](CString& s) { return s.Left(2); }, "ab"},
        {"Left past the end", "abc", [](CString& s) { return s.Left(10); }, "abc"},
        {"Left negative", "abc", [](CString& s) { return s.Left(-1); }, ""},
        {"Mid from", "abcdef", [](CString& s) { return s.Mid(4); }, "ef"},
        {"Mid count", "abcdef", [](CString& s) { return s.Mid(1, 3); }, "bcd"},
        {"Mid past the end", "abc", [](CString& s) { return s.Mid(5, 2); }, ""},
        {"Mid negative first", "abc", [](CString& s) { return s.Mid(-2, 2); }, "ab"},
        {"Right", "abcdef", [](CString& s) { return s.Right(2); }, "ef"},
        {"Right past the start", "abc", [](CString& s) { return s.Right(7); }, "abc"},
        {"MakeUpper keeps UTF-8", "ab\xC3\xA9z", [](CString& s) { return s.MakeUpper(); }, "AB\xC3\xA9Z"},
        {"MakeLower", "AbC", [](CString& s) { return s.MakeLower(); }, "abc"},
        {"MakeReverse", "abc", [](CString& s) { return s.MakeReverse(); }, "cba"},
        {"TrimLeft", " \t\nab ", [](CString& s) { return s.TrimLeft(); }, "ab "},
        {"TrimRight", " ab \r\n", [](CString& s) { return s.TrimRight(); }, " ab"},
        {"TrimRight char", "ab...", [](CString& s) { return s.TrimRight('.'); }, "ab"},
        {"Trim all blank", "   ", [](CString& s) { return s.Trim(); }, ""},
        {"Replace text", "a--b--c",
         [](CString& s) {
             s.Replace("--", "+");
             return s;
         },
         "a+b+c"},
        {"Replace growing", "aa",
         [](CString& s) {
             // Inserted text is not searched again. Otherwise each new "a" would match and the
             // replacement would never end.
             s.Replace("a", "aa");
             return s;
         },
         "aaaa"},
        {"Remove", "a.b.c",
         [](CString& s) {
             s.Remove('.');
             return s;
         },
         "abc"},
        {"Insert past the end", "ab",
         [](CString& s) {
             // Position 9 lies beyond the length 2, so the text is appended.
             s.Insert(9, "cd");
             return s;
         },
         "abcd"},
        {"Delete", "abcdef",
         [](CString& s) {
             s.Delete(1, 2);
             return s;
         },
         "adef"},
        {"Delete past the end", "abc",
         [](CString& s) {
             // One character is left from index 2, so the count 9 is cut to 1.
             s.Delete(2, 9);
             return s;
         },
         "ab"},
        {"SpanIncluding", "123abc", [](CString& s) { return s.SpanIncluding("0123456789"); }, "123"},
        {"SpanExcluding", "key=value", [](CString& s) { return s.SpanExcluding("="); }, "key"},
        {"Format CString argument", "",
         [](CString& s) {
             const CString name("cam");
             // The CString object goes straight to %s without a cast. 1.25 is exact in binary, so
             // one decimal is a tie and rounds to the even digit, 1.2.
             s.Format("%s %d %04X %.1f", name, 7, 0xBEEFu, 1.25);
             return s;
         },
         "cam 7 BEEF 1.2"},
        {"Format into itself", "abc",
         [](CString& s) {
             // The argument is the string being overwritten, so the result must be complete before
             // the old text is given up.
             s.Format("<%s>", s);
             return s;
         },
         "<abc>"},
        {"Concatenation", "ab", [](CString& s) { return s + 'c' + "d" + CString("e"); }, "abcde"},
        {"Repeat", "", [](CString&) { return CString('x', 3); }, "xxx"},
        {"Null text", "x",
         [](CString& s) {
             // The cast selects the assignment from a character pointer; a null pointer gives an
             // empty string.
             s = static_cast<LPCTSTR>(nullptr);
             return s;
         },
         ""},
        {"GetBuffer and ReleaseBuffer", "ab",
         [](CString& s) {
             // The buffer still holds "ab" and has room for 10 characters. ReleaseBuffer without a
             // length measures up to the terminator, so the '\0' has to be written first.
             char* buffer = s.GetBuffer(10);
             buffer[2] = 'c';
             buffer[3] = '\0';
             s.ReleaseBuffer();
             return s;
         },
         "abc"},
        {"ReleaseBuffer with length", "",
         [](CString& s) {
             char* buffer = s.GetBufferSetLength(4);
             buffer[0] = 'w';
             buffer[1] = 'x';
             buffer[2] = 'y';
             buffer[3] = 'z';
             // The explicit length cuts the four characters to three and drops the 'z'.
             s.ReleaseBuffer(3);
             return s;
         },
         "wxy"},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.name);
        CString s(c.input);
        EXPECT_STREQ(c.operation(s), c.expected);
    }
}

TEST(CStringMembers, FindPositions)
{
    struct Case {
        const char* name;
        int result;
        int expected;
    };
    const CString s("abcabc");
    // Results are positions in the whole string, even with a start index: 'c' searched from 3 is
    // found at 5. A negative start finds nothing, whereas Mid clamps it to 0.
    const Case cases[] = {
        {"char", s.Find('c'), 2},
        {"char from start", s.Find('c', 3), 5},
        {"char start past end", s.Find('a', 6), -1},
        {"text", s.Find("ca"), 2},
        {"text from start", s.Find("abc", 1), 3},
        {"missing", s.Find("x"), -1},
        {"reverse", s.ReverseFind('a'), 3},
        {"one of", s.FindOneOf("xc"), 2},
        {"negative start", s.Find('a', -1), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(CStringMembers, ComparisonsAreByteWise)
{
    const CString abc("abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc != CString("abd"));
    EXPECT_TRUE(abc < CString("abd"));
    // 'B' is 0x42 and 'a' is 0x61, so upper case sorts before lower case.
    EXPECT_TRUE(CString("B") < CString("a"));
    EXPECT_TRUE(abc > "ab");
    EXPECT_LT(abc.Compare("abd"), 0);
    EXPECT_EQ(abc.CompareNoCase("ABC"), 0);
    EXPECT_GT(CString("b").CompareNoCase("A"), 0);
    // 0xC3 is 195 unsigned and above 'z' (122); as a signed char it would be -61 and sort below.
    EXPECT_TRUE(CString("\xC3") > CString("z"));  // bytes compare unsigned
}

TEST(CStringMembers, LoadStringFromRegisteredTables)
{
    // Id 4100 is in both tables on purpose: the table registered last wins, so a program can
    // replace a library text.
    static constexpr AfxStringResource library[] = {{63842, "Camera Table"}, {4100, "library text"}};
    static constexpr AfxStringResource program[] = {{4100, "Exception occurred during file I/O"}};
    AfxRegisterStringTable(library);
    AfxRegisterStringTable(program);

    CString text("unchanged");
    // A failed load must leave the old text in place.
    EXPECT_FALSE(text.LoadString(1));
    EXPECT_STREQ(text, "unchanged");
    EXPECT_TRUE(text.LoadString(63842));
    EXPECT_STREQ(text, "Camera Table");
    EXPECT_TRUE(text.LoadString(4100));
    EXPECT_STREQ(text, "Exception occurred during file I/O");

    CString formatted;
    static constexpr AfxStringResource formats[] = {{7001, "%s has %d rows"}};
    AfxRegisterStringTable(formats);
    // The unsigned id selects the overload that takes its format string from the registered
    // tables.
    formatted.Format(7001u, CString("Camera Table"), 12);
    EXPECT_STREQ(formatted, "Camera Table has 12 rows");
}

}  // namespace
