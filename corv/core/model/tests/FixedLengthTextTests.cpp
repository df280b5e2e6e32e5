// Row titles: fitting the 8-bit text to its length, the 16-bit form that follows it and the one
// that clients put, which of the row's hooks each change calls, and the archive form.
#include "corv/core/model/FixedLengthText.h"

#include "platform/mfc/MemFile.h"
#include "shared/RowDispids.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

namespace {

using Bytes = std::vector<BYTE>;
using Shorts = std::vector<SHORT>;

// One recorded notification. The text is copied, so it stays valid after the caller's pointer does
// not.
struct Change {
    DISPID dispid;
    std::string text;
    friend bool operator==(const Change&, const Change&) = default;
};

// A row's hooks: a settable length, and every SetModified and FirePropertyChange recorded.
template <class Base>
class RecordingText : public Base {
public:
    explicit RecordingText(WORD length) : length(length) {}

    // Read from the field at each call, so a test can change the length of a title that already
    // has a text.
    WORD GetTextLength() const override { return length; }
    // Records the argument too, so the tests can tell how often the row was marked and with which
    // value.
    void SetModified(BOOL modified) override { modifiedCalls.push_back(modified); }
    void FirePropertyChange(DISPID dispid, LPCTSTR text) override { changes.push_back({dispid, text}); }

    void ForgetCalls()
    {
        modifiedCalls.clear();
        changes.clear();
    }

    WORD length;
    std::vector<BOOL> modifiedCalls;
    std::vector<Change> changes;
};

using Title = RecordingText<CWideFixedLengthText>;
using NarrowTitle = RecordingText<CFixedLengthText>;

// Owns a VARIANT and clears it at the end.
struct VariantHolder {
    VariantHolder() { VariantInit(&value); }
    // A copy would clear the same array a second time.
    VariantHolder(const VariantHolder&) = delete;
    VariantHolder& operator=(const VariantHolder&) = delete;
    ~VariantHolder() { VariantClear(&value); }
    VARIANT value;
};

// A new VT_I2 vector that the caller must destroy or hand to a VariantHolder. The elements are
// written straight into its data.
SAFEARRAY* NewShorts(const Shorts& elements, LONG lowerBound = 0)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I2, lowerBound, static_cast<ULONG>(elements.size()));
    std::copy(elements.begin(), elements.end(), static_cast<SHORT*>(array->pvData));
    return array;
}

// Reads the first dimension's count and takes the elements to be 16 bits wide; array must not be
// null.
Shorts ElementsOf(SAFEARRAY* array)
{
    const auto* first = static_cast<const SHORT*>(array->pvData);
    return Shorts(first, first + array->rgsabound[0].cElements);
}

// The holder destroys the array on return, so what a test reads from the title afterwards can't
// depend on the caller's array.
void PutWide(CWideFixedLengthText& title, const Shorts& elements)
{
    VariantHolder put;
    put.value.vt = CWideFixedLengthText::kWideTextType;
    put.value.parray = NewShorts(elements);
    title.SetWideTitle(put.value);
}

// The wide text as GetWideTitle hands it out; empty when there is no array.
Shorts WideOf(const CWideFixedLengthText& title)
{
    // A plain assignment takes over the array that GetWideTitle returned, and the holder clears
    // it. Nothing is lost, since the holder was still empty.
    VariantHolder got;
    got.value = title.GetWideTitle();
    EXPECT_EQ(got.value.vt, CWideFixedLengthText::kWideTextType);
    return got.value.parray == nullptr ? Shorts{} : ElementsOf(got.value.parray);
}

// Needed beside WideOf, which returns an empty list both for no array and for an array without
// elements.
bool HasWideText(const CWideFixedLengthText& title)
{
    VariantHolder got;
    got.value = title.GetWideTitle();
    return got.value.parray != nullptr;
}

Shorts SignExtended(const std::string& text)
{
    Shorts elements;
    for (char ch : text)
        elements.push_back(static_cast<signed char>(ch));
    // The cast makes the result the same whether char is signed or not: 0xE9 becomes -23, not 233.
    return elements;
}

// The bytes that title writes to an archive.
Bytes Stored(CFixedLengthText& title)
{
    CMemFile file;
    {
        // The inner block ends the archive before the file is measured; until then, bytes may
        // still sit in the archive's buffer and be missing from the length.
        CArchive ar(&file, CArchive::store, 16);
        title.SerializeData(ar, static_cast<UINT>(-1));
    }
    Bytes stored(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(stored.data(), static_cast<UINT>(stored.size()));
    return stored;
}

// Loads the bytes into title; the archive exception's cause, or -1 when there is none.
int LoadCause(Bytes bytes, CFixedLengthText& title)
{
    // The file works directly on this memory, which is why bytes is taken by value: the caller's
    // data is left alone and the copy outlives the archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 16);
    try {
        title.SerializeData(ar, static_cast<UINT>(-1));
    } catch (CArchiveException* e) {
        // The cause has to be read before Delete, which ends the exception object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// Joins the pieces of an expected stream in order, so each case can show its fields separately.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Chars(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Long(LONG value)
{
    // Least significant byte first, as the archive stores it: 299 gives 2B 01 00 00 and -1 gives
    // four bytes FF. The unsigned form keeps the shifts free of the sign.
    const auto bits = static_cast<DWORD>(value);
    return {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8), static_cast<BYTE>(bits >> 16),
            static_cast<BYTE>(bits >> 24)};
}

Bytes Words(const Shorts& elements)
{
    Bytes bytes;
    for (SHORT element : elements) {
        // Low byte first, so -23 (0xFFE9) gives E9 FF.
        const auto bits = static_cast<WORD>(element);
        bytes.push_back(static_cast<BYTE>(bits));
        bytes.push_back(static_cast<BYTE>(bits >> 8));
    }
    return bytes;
}

// 300 printable characters that differ from their neighbours.
const std::string kLongText = [] {
    // Codes run from 33 ('!') to 122 ('z') and start again every 90 characters, so all stay below
    // 0x80. The length of 300 needs more than one byte in the archive.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += static_cast<char>('!' + i % 90);
    return text;
}();

struct SetTextCase {
    const char* name;
    WORD length;
    const char* before;  // set first; its calls are forgotten
    std::string text;
    // The text expected after fitting, which is also what a notification must carry.
    std::string stored;
    bool changes;
};

// Lets GoogleTest print the name of a failing case in place of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SetTextCase& c)
{
    return out << c.name;
}

class TitleSetText : public ::testing::TestWithParam<SetTextCase> {};

TEST_P(TitleSetText, FitsTheTextToItsLengthAndReportsOnlyARealChange)
{
    const SetTextCase& c = GetParam();
    Title title(c.length);
    // Setting the earlier text marks the row and notifies as well, so those calls are dropped
    // before the one under test.
    title.SetText(c.before);
    title.ForgetCalls();

    title.SetText(c.text.c_str());

    EXPECT_EQ(title.GetText(), c.stored.c_str());
    EXPECT_EQ(WideOf(title), SignExtended(c.stored));
    const std::vector<BOOL> modified = c.changes ? std::vector<BOOL>{TRUE} : std::vector<BOOL>{};
    // The notification has the fitted text, not the argument: "Cam 5" at length 16 is reported
    // with 11 trailing spaces.
    const std::vector<Change> changes = c.changes ? std::vector<Change>{{RowDispid::Text, c.stored}}
                                                  : std::vector<Change>{};
    EXPECT_EQ(title.modifiedCalls, modified);
    EXPECT_EQ(title.changes, changes);
}

// The comparison is made after fitting. "abcxyz" at length 3 becomes "abc", just as "abcdef" did
// before it, so nothing is reported; the same holds for "Cam 5" given with its padding at length
// 8.
INSTANTIATE_TEST_SUITE_P(Texts, TitleSetText,
                         ::testing::Values(SetTextCase{"padded", 16, "", "Cam 5", "Cam 5           ", true},
                                           SetTextCase{"cut", 16, "", "Entrance North 12345", "Entrance North 1", true},
                                           SetTextCase{"exact", 4, "", "Gate", "Gate", true},
                                           SetTextCase{"sameAgain", 16, "Cam 5", "Cam 5", "Cam 5           ", false},
                                           SetTextCase{"sameOncePadded", 8, "Cam 5", "Cam 5   ", "Cam 5   ", false},
                                           SetTextCase{"sameOnceCut", 3, "abcdef", "abcxyz", "abc", false},
                                           SetTextCase{"nonAscii", 3, "", "\xE9t\xFF", "\xE9t\xFF", true},
                                           SetTextCase{"noLength", 0, "", "abc", "", false}));

TEST(Title, AByteAbove0x7FIsNegativeInTheWideTextAndAnElementOutsideAsciiADot)
{
    Title title(2);
    // Split so that the escape ends before the "a", itself a hex digit.
    title.SetText("\xE9"
                  "a");
    EXPECT_EQ(WideOf(title), (Shorts{-23, 0x61}));

    // The two directions differ: 0xE9 put as a wide element stays 233 in the wide text, while the
    // 8-bit text shows a dot for it.
    PutWide(title, {0xE9, 0x62});
    EXPECT_EQ(title.GetText(), ".b");
    EXPECT_EQ(WideOf(title), (Shorts{0xE9, 0x62}));
}

TEST(Title, RebuildingTheWideTextUnderAnUnchangedTextStillMarksTheRowModified)
{
    Title title(3);
    PutWide(title, {0x3A9, 0x3B1, 0x21});
    ASSERT_EQ(title.GetText(), "..!");
    title.ForgetCalls();

    // The 8-bit text is already "..!", but it stands for other wide characters. The wide text is
    // rebuilt from the dots (0x2E), which is a change to save, though not one of the text that
    // clients are notified of.
    title.SetText("..!");

    EXPECT_EQ(WideOf(title), (Shorts{0x2E, 0x2E, 0x21}));
    EXPECT_EQ(title.modifiedCalls, std::vector<BOOL>{TRUE});
    EXPECT_TRUE(title.changes.empty());
}

TEST(Title, WidePutFitsACopyToTheLengthAndMarksTheRowModifiedWithoutNotifying)
{
    Title title(8);
    VariantHolder put;
    put.value.vt = CWideFixedLengthText::kWideTextType;
    // Five elements for a length of 8: three spaces are added, and 0x7F, which is not printable,
    // becomes a dot in the 8-bit text.
    put.value.parray = NewShorts({0x43, 0x61, 0x6D, 0x7F, 0x35});

    title.SetWideTitle(put.value);

    EXPECT_EQ(WideOf(title), (Shorts{0x43, 0x61, 0x6D, 0x7F, 0x35, 0x20, 0x20, 0x20}));
    EXPECT_EQ(title.GetText(), "Cam.5   ");
    // The padding went into the title's own copy; the caller's array still has five elements.
    EXPECT_EQ(ElementsOf(put.value.parray), (Shorts{0x43, 0x61, 0x6D, 0x7F, 0x35}));
    EXPECT_EQ(title.modifiedCalls, std::vector<BOOL>{TRUE});
    EXPECT_TRUE(title.changes.empty());

    title.ForgetCalls();
    // The five elements are fitted again before they are compared, so the shorter array counts as
    // equal to the eight stored ones.
    title.SetWideTitle(put.value);
    EXPECT_TRUE(title.modifiedCalls.empty());
}

TEST(Title, WidePutCutsALongerArrayAndLeavesTheTextPastTheLengthAlone)
{
    Title title(6);
    title.SetText("abcdef");
    // Shortening the length does not touch the stored text, so a six-character text now meets a
    // length of 3.
    title.length = 3;
    title.ForgetCalls();

    PutWide(title, {0x58, 0x59, 0x5A, 0x57});

    EXPECT_EQ(WideOf(title), (Shorts{0x58, 0x59, 0x5A}));
    // Four elements are cut to three and only the first three characters are replaced; "def"
    // remains.
    EXPECT_EQ(title.GetText(), "XYZdef");
    EXPECT_EQ(title.modifiedCalls, std::vector<BOOL>{TRUE});
}

TEST(Title, WidePutWithoutALengthDropsTheWideText)
{
    Title title(4);
    title.SetText("abcd");
    title.length = 0;
    title.ForgetCalls();

    PutWide(title, {0x41});

    EXPECT_FALSE(HasWideText(title));
    EXPECT_EQ(title.GetText(), "abcd");
    // The row is marked because a wide text was there to drop, even though the 8-bit text stays as
    // it was.
    EXPECT_EQ(title.modifiedCalls, std::vector<BOOL>{TRUE});
}

struct ShapeCase {
    const char* name;
    VARTYPE vt;
    // The type the array is really made with. It is separate from vt, so a case can label an array
    // of longs as shorts.
    VARTYPE elementType;  // VT_EMPTY: no array
    LONG lowerBound;
    USHORT dims;
};

std::ostream& operator<<(std::ostream& out, const ShapeCase& c)
{
    return out << c.name;
}

class TitleIgnoredWidePut : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(TitleIgnoredWidePut, ChangesNothing)
{
    const ShapeCase& c = GetParam();
    Title title(8);
    title.SetText("Cam 5");
    title.ForgetCalls();
    SAFEARRAY* array = c.elementType == VT_EMPTY ? nullptr : SafeArrayCreateVector(c.elementType, c.lowerBound, 5);
    if (array != nullptr)
        array->cDims = c.dims;  // the layer makes only one-dimensional arrays
    VARIANT put;
    VariantInit(&put);
    put.vt = c.vt;
    // By reference, the VARIANT holds the address of the local pointer. In either form the test
    // keeps the array and destroys it itself, so put is never cleared.
    if ((c.vt & VT_BYREF) != 0)
        put.pparray = &array;
    else
        put.parray = array;

    title.SetWideTitle(put);

    EXPECT_EQ(title.GetText(), "Cam 5   ");
    EXPECT_EQ(WideOf(title), SignExtended("Cam 5   "));
    EXPECT_TRUE(title.modifiedCalls.empty());
    EXPECT_TRUE(title.changes.empty());
    // Puts back the true number of dimensions, so that the array is destroyed as it was made.
    if (array != nullptr)
        array->cDims = 1;
    SafeArrayDestroy(array);
}

// Each case departs from what a wide put accepts: a VARIANT of exactly kWideTextType holding a
// one-dimensional array of shorts with lower bound 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TitleIgnoredWidePut,
    ::testing::Values(ShapeCase{"scalar", VT_I2, VT_I2, 0, 1}, ShapeCase{"arrayOfLongs", VT_ARRAY | VT_I4, VT_I4, 0, 1},
                      ShapeCase{"byReference", VT_BYREF | VT_ARRAY | VT_I2, VT_I2, 0, 1},
                      ShapeCase{"twoDimensions", CWideFixedLengthText::kWideTextType, VT_I2, 0, 2},
                      ShapeCase{"lowerBoundOne", CWideFixedLengthText::kWideTextType, VT_I2, 1, 1},
                      ShapeCase{"noArray", CWideFixedLengthText::kWideTextType, VT_EMPTY, 0, 1},
                      ShapeCase{"longsLabelledShorts", CWideFixedLengthText::kWideTextType, VT_I4, 0, 1}));

TEST(Title, WideGetHandsOutACopyAndNoArrayBeforeTheTextIsSet)
{
    Title title(2);
    EXPECT_FALSE(HasWideText(title));

    title.SetText("AB");
    VariantHolder got;
    got.value = title.GetWideTitle();
    ASSERT_NE(got.value.parray, nullptr);
    // Starts at -1, so a call that leaves it unset fails the check for 0.
    LONG lowerBound = -1;
    SafeArrayGetLBound(got.value.parray, 1, &lowerBound);
    EXPECT_EQ(lowerBound, 0);
    // Writes into the array handed out; the title must still read "AB" afterwards.
    static_cast<SHORT*>(got.value.parray->pvData)[0] = 0x5A;
    EXPECT_EQ(WideOf(title), (Shorts{0x41, 0x42}));
}

TEST(Title, WideCharsTakeOnlyTheChangedCharactersAndNotifyOnce)
{
    Title title(6);
    title.SetText("Cam 5");
    title.ForgetCalls();

    // Two of the six elements differ from "Cam 5 ": the first becomes X and the third 0xE9, a dot
    // in the 8-bit text. Both are covered by one mark and one notification.
    title.SetWideChars(Shorts{0x58, 0x61, 0xE9, 0x20, 0x35, 0x20});

    EXPECT_EQ(WideOf(title), (Shorts{0x58, 0x61, 0xE9, 0x20, 0x35, 0x20}));
    EXPECT_EQ(title.GetText(), "Xa. 5 ");
    EXPECT_EQ(title.modifiedCalls, std::vector<BOOL>{TRUE});
    EXPECT_EQ(title.changes, (std::vector<Change>{{RowDispid::Text, "Xa. 5 "}}));

    title.ForgetCalls();
    title.SetWideChars(Shorts{0x58, 0x61, 0xE9, 0x20, 0x35, 0x20});
    EXPECT_TRUE(title.modifiedCalls.empty());
    EXPECT_TRUE(title.changes.empty());

    // 0x7777 shows which elements were left alone: the buffer has 8, the title 6, so the last two
    // keep it.
    Shorts buffer(8, 0x7777);
    title.GetWideChars(buffer);
    EXPECT_EQ(buffer, (Shorts{0x58, 0x61, 0xE9, 0x20, 0x35, 0x20, 0x7777, 0x7777}));
}

// Titles loaded from a file written for other lengths: the text, the wide text and the
// length disagree.
struct MismatchCase {
    const char* name;
    Bytes stream;
    WORD length;
    // What the title holds after SetWideChars, not after loading.
    std::string text;
    Shorts wide;
    Shorts copiedOut;
};

std::ostream& operator<<(std::ostream& out, const MismatchCase& c)
{
    return out << c.name;
}

class TitleWideCharsMismatch : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(TitleWideCharsMismatch, StayInsideTheShorterOfTextAndWideText)
{
    const MismatchCase& c = GetParam();
    Title title(c.length);
    // Loading records no calls, so the single TRUE expected at the end comes from SetWideChars.
    ASSERT_EQ(LoadCause(c.stream, title), -1);

    title.SetWideChars(Shorts{0x41, 0x42, 0x43, 0x44, 0x45});
    Shorts buffer(5, 0x7777);
    title.GetWideChars(buffer);

    EXPECT_EQ(title.GetText(), c.text.c_str());
    EXPECT_EQ(WideOf(title), c.wide);
    EXPECT_EQ(buffer, c.copiedOut);
    EXPECT_EQ(title.modifiedCalls, std::vector<BOOL>{TRUE});
}

// The number before the wide elements is their upper bound, so Long(1) announces two. Writing
// stops at the shorter side: with the text "ab" and four elements, only A and B are taken in.
// Reading follows the wide text alone and copies all four, leaving the fifth place of the buffer
// untouched.
INSTANTIATE_TEST_SUITE_P(
    Loaded, TitleWideCharsMismatch,
    ::testing::Values(MismatchCase{"wideShorter", Cat({{0x04}, Chars("abcd"), Long(1), Words({0x61, 0x62})}), 5, "ABcd",
                                   Shorts{0x41, 0x42}, Shorts{0x41, 0x42, 0x7777, 0x7777, 0x7777}},
                      MismatchCase{"textShorter", Cat({{0x02}, Chars("ab"), Long(3), Words({0x61, 0x62, 0x63, 0x64})}),
                                   5, "AB", Shorts{0x41, 0x42, 0x63, 0x64}, Shorts{0x41, 0x42, 0x63, 0x64, 0x7777}}));

// With no wide text there is nothing to copy out and nothing to overwrite, so the buffer keeps its
// filling and the row is not marked.
TEST(Title, WideCharsOfATitleWithoutWideTextAreNothing)
{
    Title title(3);
    Shorts buffer(3, 0x7777);
    title.GetWideChars(buffer);
    title.SetWideChars(Shorts{0x41, 0x42, 0x43});

    EXPECT_EQ(buffer, Shorts(3, 0x7777));
    EXPECT_TRUE(title.modifiedCalls.empty());
}

struct ArchiveCase {
    const char* name;
    WORD length;
    // Brings a new title into the state to be stored.
    std::function<void(Title&)> prepare;
    Bytes stored;
};

std::ostream& operator<<(std::ostream& out, const ArchiveCase& c)
{
    return out << c.name;
}

class TitleArchive : public ::testing::TestWithParam<ArchiveCase> {};

// Checks the exact bytes first and then the way back, so a store and a load that were wrong in the
// same way would not pass.
TEST_P(TitleArchive, StoresTheTextAndWideTextAndLoadsBothIntoAFreshTitle)
{
    const ArchiveCase& c = GetParam();
    Title original(c.length);
    c.prepare(original);
    EXPECT_EQ(Stored(original), c.stored);

    Title loaded(c.length);
    ASSERT_EQ(LoadCause(c.stored, loaded), -1);
    EXPECT_EQ(loaded.GetText(), original.GetText());
    EXPECT_EQ(WideOf(loaded), WideOf(original));
    // Storing the loaded title again must give the same bytes.
    EXPECT_EQ(Stored(loaded), c.stored);
    // Loading must not make a row look edited.
    EXPECT_TRUE(loaded.modifiedCalls.empty());
}

// A stream is the text with its length in front, then the upper bound of the wide text and its
// elements. A text never set has length 0 and upper bound -1. A length of 300 does not fit in one
// byte, so FF comes first and then 2C 01, which is 0x012C.
INSTANTIATE_TEST_SUITE_P(
    Titles, TitleArchive,
    ::testing::Values(ArchiveCase{"neverSet", 8, [](Title&) {}, Cat({{0x00}, Long(-1)})},
                      ArchiveCase{"short", 5, [](Title& t) { t.SetText("Cam 1"); },
                                  Cat({{0x05}, Chars("Cam 1"), Long(4), Words({0x43, 0x61, 0x6D, 0x20, 0x31})})},
                      ArchiveCase{"nonAscii", 2, [](Title& t) { t.SetText("\xE9z"); },
                                  Cat({{0x02, 0xE9, 0x7A}, Long(1), {0xE9, 0xFF, 0x7A, 0x00}})},
                      ArchiveCase{
                          "long", 300, [](Title& t) { t.SetText(kLongText.c_str()); },
                          Cat({{0xFF, 0x2C, 0x01}, Chars(kLongText), Long(299), Words(SignExtended(kLongText))})},
                      ArchiveCase{"widePut", 3,
                                  [](Title& t) {
                                      // Two elements at length 3: a space is added to both forms,
                                      // so the upper bound is 2 and the last element 0x0020.
                                      PutWide(t, {0x3A9, 0x62});
                                  },
                                  Cat({{0x03}, Chars(".b "), Long(2), {0xA9, 0x03, 0x62, 0x00, 0x20, 0x00}})}));

struct CorruptCase {
    const char* name;
    Bytes stream;
    // The cause tells a bound that is refused outright from a stream that ends too early.
    int cause;
};

std::ostream& operator<<(std::ostream& out, const CorruptCase& c)
{
    return out << c.name;
}

class TitleCorruptStream : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(TitleCorruptStream, FailsWithTheArchiveException)
{
    Title title(2);
    EXPECT_EQ(LoadCause(GetParam().stream, title), GetParam().cause);
}

// -1 is the lowest upper bound allowed, so -2 is refused. 0x7FFFFFFF is the largest LONG, so
// adding 1 to get a count would overflow it; the load must end with endOfFile. In
// "elementsMissing" the bound 1 calls for four bytes and three follow; in "upperBoundCut" two of
// the bound's four bytes are there.
INSTANTIATE_TEST_SUITE_P(
    Streams, TitleCorruptStream,
    ::testing::Values(
        CorruptCase{"upperBoundBelowMinusOne", Cat({{0x00}, Long(-2)}), CArchiveException::genericException},
        CorruptCase{"hugeUpperBound", Cat({{0x00}, Long(0x7FFFFFFF)}), CArchiveException::endOfFile},
        CorruptCase{"elementsMissing", Cat({{0x02}, Chars("ab"), Long(1), {0x61, 0x00, 0x62}}),
                    CArchiveException::endOfFile},
        CorruptCase{"upperBoundCut", Cat({{0x02}, Chars("ab"), {0x01, 0x00}}), CArchiveException::endOfFile}));

// The narrow class writes no upper bound and no elements, so its stream ends after the text: five
// bytes for "Gate". A stream of one class therefore does not suit the other.
TEST(NarrowTitle, StoresTheTextAloneAndLoadsItBack)
{
    NarrowTitle original(4);
    original.SetText("Gate");
    const Bytes stored = Stored(original);
    EXPECT_EQ(stored, Cat({{0x04}, Chars("Gate")}));

    NarrowTitle loaded(4);
    ASSERT_EQ(LoadCause(stored, loaded), -1);
    EXPECT_EQ(loaded.GetText(), "Gate");
}

}  // namespace

}  // namespace corvane::corv
