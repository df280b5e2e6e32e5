// Client storage bytes: what reaches the archive, what comes back from it, and the strings and
// streams that are refused without touching the bytes held.
#include "corv/core/model/ByteString.h"

#include "platform/mfc/MemFile.h"
#include "platform/win32/Errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace corvane::corv {

namespace {

using Bytes = std::vector<BYTE>;

// Lets unique_ptr release a BSTR through SysFreeString, the counterpart of the SysAlloc functions;
// delete would not match their allocator.
struct BstrFree {
    void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using BstrPtr = std::unique_ptr<OLECHAR, BstrFree>;

// The length is passed in bytes, so odd lengths and embedded zeros reach the BSTR unchanged.
BstrPtr ByteBstr(const Bytes& bytes)
{
    return BstrPtr(SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<UINT>(bytes.size())));
}

Bytes Stored(CByteString& bytes)
{
    CMemFile file;
    {
        // The inner scope matters: destroying the archive flushes its buffer into file, and before
        // that the length read below could be too small.
        CArchive ar(&file, CArchive::store, 16);
        bytes.Serialize(ar);
    }
    Bytes stored(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(stored.data(), static_cast<UINT>(stored.size()));
    return stored;
}

// Loads the bytes into target; the archive exception's cause, or -1 when there is none.
int LoadCause(Bytes bytes, CByteString& target)
{
    // The file works directly on this memory, so bytes is a parameter taken by value: writable,
    // and alive until the archive and file are gone.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 16);
    try {
        target.Serialize(ar);
    } catch (CArchiveException* e) {
        // The cause is copied out first, because Delete frees the exception.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// Builds the four bytes of the count with the lowest first: 5 gives 05 00 00 00, and -1 gives FF
// FF FF FF.
Bytes CountPrefix(LONG count)
{
    const auto value = static_cast<DWORD>(count);
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

Bytes Concat(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Distinct values in every position, so that a shifted or reordered byte shows.
Bytes Pattern(size_t length)
{
    // Values run 1, 8, 15 and so on, and the cast wraps them modulo 256: index 37 gives 260, kept
    // as 4.
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<BYTE>(i * 7 + 1);
    return bytes;
}

Bytes Held(const CByteString& bytes)
{
    return Bytes(bytes.GetBytes().begin(), bytes.GetBytes().end());
}

struct RoundTripCase {
    const char* name;
    Bytes bytes;
};

// GoogleTest prints a parameter through this operator, so a failure shows the name of the case
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const RoundTripCase& c)
{
    return out << c.name;
}

class ByteStringRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ByteStringRoundTrip, StoresTheCountAndEveryByteAndLoadsThemBack)
{
    const Bytes& bytes = GetParam().bytes;
    CByteString original;
    // The temporary BSTR is freed at the end of this statement, so the checks that follow depend
    // on the bytes having been copied.
    original.SetFromBSTR(ByteBstr(bytes).get());
    ASSERT_EQ(original.GetCount(), static_cast<LONG>(bytes.size()));

    const Bytes stored = Stored(original);
    EXPECT_EQ(stored, Concat(CountPrefix(static_cast<LONG>(bytes.size())), bytes));

    CByteString loaded;
    // The nine bytes held beforehand show that loading replaces the content instead of adding to
    // it, also when the stored count is 0.
    loaded.SetFromBSTR(ByteBstr(Pattern(9)).get());
    ASSERT_EQ(LoadCause(stored, loaded), -1);
    EXPECT_EQ(Held(loaded), bytes);
}

// The last case is exactly kMaxCount bytes, the longest accepted; the refusal tests below start at
// one more.
INSTANTIATE_TEST_SUITE_P(Lengths, ByteStringRoundTrip,
                         ::testing::Values(RoundTripCase{"empty", {}}, RoundTripCase{"one", Pattern(1)},
                                           RoundTripCase{"three", Pattern(3)},
                                           RoundTripCase{"embeddedZeros", {0x41, 0x00, 0x00, 0x42, 0x00}},
                                           RoundTripCase{"odd255", Pattern(255)},
                                           RoundTripCase{"longest", Pattern(CByteString::kMaxCount)}));

TEST(ByteString, TakesTheBytesOfAWideStringAndNoneOfANullOne)
{
    CByteString bytes;
    const BstrPtr wide(SysAllocString(u"AB"));
    bytes.SetFromBSTR(wide.get());
    // Each UTF-16 unit gives two bytes, the low one first, so the two characters become four
    // bytes.
    EXPECT_EQ(Held(bytes), (Bytes{0x41, 0x00, 0x42, 0x00}));

    // The object still holds four bytes here, so a null string has to clear them, not merely be
    // ignored.
    bytes.SetFromBSTR(nullptr);
    EXPECT_EQ(bytes.GetCount(), 0);
    EXPECT_EQ(Stored(bytes), CountPrefix(0));
}

TEST(ByteString, RefusesMoreBytesThanTheFileTakesAndKeepsTheOldOnes)
{
    CByteString bytes;
    bytes.SetFromBSTR(ByteBstr(Pattern(5)).get());
    const BstrPtr tooLong = ByteBstr(Pattern(CByteString::kMaxCount + 1));
    // Stays S_OK if nothing is thrown, so a missing refusal fails the comparison below.
    SCODE refusal = S_OK;
    try {
        bytes.SetFromBSTR(tooLong.get());
    } catch (COleException* e) {
        refusal = e->m_sc;
        e->Delete();
    }
    EXPECT_EQ(refusal, E_INVALIDARG);
    // The limit has to be checked before the old bytes are given up.
    EXPECT_EQ(Held(bytes), Pattern(5));
}

struct CorruptCase {
    const char* name;
    Bytes stream;
    int cause;
};

std::ostream& operator<<(std::ostream& out, const CorruptCase& c)
{
    return out << c.name;
}

class ByteStringCorruptStream : public ::testing::TestWithParam<CorruptCase> {};

// The four bytes held beforehand must survive every failure, including one that comes after a
// valid count was read, so a load cannot overwrite them until all its data has arrived.
TEST_P(ByteStringCorruptStream, FailsWithTheArchiveExceptionAndKeepsTheOldBytes)
{
    CByteString bytes;
    bytes.SetFromBSTR(ByteBstr(Pattern(4)).get());
    EXPECT_EQ(LoadCause(GetParam().stream, bytes), GetParam().cause);
    EXPECT_EQ(Held(bytes), Pattern(4));
}

// The first three streams are refused for their count alone, the third with the largest LONG. The
// other two run out of data: bytesMissing announces 5 bytes and carries 3, and countCut has only
// two of the count's four bytes.
INSTANTIATE_TEST_SUITE_P(
    Streams, ByteStringCorruptStream,
    ::testing::Values(CorruptCase{"negativeCount", CountPrefix(-1), CArchiveException::genericException},
                      CorruptCase{"countAboveTheLimit", Concat(CountPrefix(CByteString::kMaxCount + 1), Pattern(40000)),
                                  CArchiveException::genericException},
                      CorruptCase{"hugeCount", CountPrefix(0x7FFFFFFF), CArchiveException::genericException},
                      CorruptCase{"bytesMissing", Concat(CountPrefix(5), Pattern(3)), CArchiveException::endOfFile},
                      CorruptCase{"countCut", {0x05, 0x00}, CArchiveException::endOfFile}));

}  // namespace

}  // namespace corvane::corv
