// Mirroring between two simulated controllers: the digest check's answers in every order,
// duplicates and failures; the check after a mirrored download and after one controller was
// changed behind the host's back; the copy of a changed table from one controller to the
// other, and what ends it.
#include "corvhw/core/mirroring/MirroringDigestCheck.h"
#include "corvhw/core/transfers/MirrorCopyOperation.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"

#include "shared/ControllerDispids.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

using namespace transfer_test;

// The check is asked for this code and the simulated diagnostics look their digest up by it, so
// both sides speak of the same table.
constexpr BYTE kCameraDigestCode = 0x30;

// Records each comparison; stays alive on the test's stack.
class CRecordingCheck final : public MirroringTableTransferCheckDigestBase {
public:
    // The test's object is on the stack and no Release ends it, so its count is cleared by hand
    // before the base's destructor runs.
    ~CRecordingCheck() override { m_dwRef = 0; }
    // Appending rather than overwriting lets a test see a missing comparison and a second one as
    // well as a wrong one.
    void OnDigestsCompared(HRESULT result) override { results.push_back(result); }

    std::vector<HRESULT> results;
};

// One answer as a controller would give it: id 1 is the primary, id 2 the back-up, and the check
// drops other ids.
struct SAnswer {
    LONG id;
    SCODE status;
    LONG digest;
};

struct AnswerCase {
    // Becomes part of the test's name, so it must be unique in the suite and made of letters and
    // digits.
    const char* name;
    std::vector<SAnswer> answers;
    // Compared as a whole, count included; an empty list means that the check must not have
    // reported yet.
    std::vector<HRESULT> results;
};

class DigestAnswers : public ::testing::TestWithParam<AnswerCase> {};

// The answers go straight into OnDigest, without diagnostic objects, so their order and repetition
// are entirely the case's choice.
TEST_P(DigestAnswers, ReportEqualDigestsAsSwitcherErrorBaseAndDifferentOnesAsSuccess)
{
    CRecordingCheck check;
    for (const SAnswer& a : GetParam().answers)
        check.OnDigest(a.id, a.status, a.digest);
    EXPECT_EQ(check.results, GetParam().results);
}

// In the duplicate case controller 1 says 7, then 8, and controller 2 says 7. The first answer
// counts, so 7 meets 7 and the result is kSwitcherErrorBase; had the 8 replaced the 7, it would be
// S_OK. The unknown id 3 must not stand in for the missing back-up, or 7 and 7 would be reported
// as equal. A failure is reported without waiting, and the later answer must add no second result.
INSTANTIATE_TEST_SUITE_P(
    Cases, DigestAnswers,
    ::testing::Values(
        AnswerCase{"EqualPrimaryFirst", {{1, S_OK, 7}, {2, S_OK, 7}}, {kSwitcherErrorBase}},
        AnswerCase{"EqualBackUpFirst", {{2, S_OK, 7}, {1, S_OK, 7}}, {kSwitcherErrorBase}},
        AnswerCase{"Different", {{2, S_OK, 7}, {1, S_OK, 8}}, {S_OK}},
        AnswerCase{"ADuplicateIsIgnored", {{1, S_OK, 7}, {1, S_OK, 8}, {2, S_OK, 7}}, {kSwitcherErrorBase}},
        AnswerCase{"AnUnknownIdIsIgnored", {{3, S_OK, 7}, {1, S_OK, 7}}, {}},
        AnswerCase{
            "AFailureAtOnceAndTheOtherAnswerChangesNothing", {{1, kLinkNoReply, 0}, {2, S_OK, 7}}, {kLinkNoReply}}),
    [](const auto& info) { return std::string(info.param.name); });

// A controller's diagnostic object: answers CamerasDigest with the digest its simulated
// switcher gives, or with a failure.
class CSimulatedDiagnostics final : public CCmdTarget {
public:
    // Automation must be enabled before GetIDispatch is used, as the tests hand this object over
    // by its dispatch interface.
    explicit CSimulatedDiagnostics(switchersim::SwitcherTables& tables) : m_tables(tables) { EnableAutomation(); }
    ~CSimulatedDiagnostics() override { m_dwRef = 0; }

    // Answers inside the caller's own call, so both digests are in by the time RequestDigests
    // returns. The digest is taken anew on each call and shows changes made to the tables since
    // the last one.
    void CamerasDigest(LPDISPATCH sink, LONG id)
    {
        const std::uint32_t digest = m_tables.Digests().OfTable(kCameraDigestCode).value_or(0);
        // InvokeHelper reads its variable arguments by this list, so it must match id, failure and
        // digest in number, order and type; the compiler does not check it.
        static const BYTE params[] = VTS_I4 VTS_SCODE VTS_I4;
        // FALSE keeps the driver from releasing the sink, whose reference belongs to the caller.
        COleDispatchDriver driver(sink, FALSE);
        driver.InvokeHelper(DiagnosticInformationDispid::CamerasDigest, DISPATCH_METHOD, VT_EMPTY, nullptr, params, id,
                            failure, static_cast<LONG>(digest));
    }

    // Sent as the answer's status. The digest still goes with it, so a test that sets a failure
    // shows that the status decides and not the digest.
    SCODE failure = S_OK;

    DECLARE_DISPATCH_MAP()

private:
    switchersim::SwitcherTables& m_tables;
};

// The parameter list here must agree with the method's signature, a dispatch pointer and a LONG,
// because the call is built from it at run time.
BEGIN_DISPATCH_MAP(CSimulatedDiagnostics, CCmdTarget)
    DISP_FUNCTION_ID(CSimulatedDiagnostics, "CamerasDigest", DiagnosticInformationDispid::CamerasDigest, CamerasDigest,
                     VT_EMPTY, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

class MirroringDigestCheckTest : public ::testing::Test {
protected:
    // A mirrored download fills both controllers with the same records before each test, so a
    // later difference is the test's own. The layout's 4 and 2 bytes per camera follow from
    // Config: 32 users and 16 keyboards at one bit each.
    MirroringDigestCheckTest() : table(Config()), layout(kCameras, 4, 2)
    {
        table.mirroring = TRUE;
        // The operation reads this local through a pointer, so the transfer has to finish in Run,
        // before the constructor returns.
        CFakeConfigurationTable configuration(RecordSet(Records()));
        auto* download = new CMirroredDownloadOperation(table, layout, &configuration, nullptr, 1);
        download->Start();
        table.Run();
        download->Release();
    }

    static switchersim::SimulatorConfig Config()
    {
        switchersim::SimulatorConfig config;
        config.capacity[switchersim::kCameraLimit] = kCameras;
        config.capacity[switchersim::kUserLimit] = 32;
        config.capacity[switchersim::kKeyboardLimit] = 16;
        return config;
    }
    // Each camera's number is in both parts of its record, so no two records are alike.
    static std::vector<std::pair<Bytes, Bytes>> Records()
    {
        std::vector<std::pair<Bytes, Bytes>> records;
        for (int n = 1; n <= kCameras; ++n)
            records.push_back({Bytes(4, static_cast<std::uint8_t>(n)), Bytes{0x55, static_cast<std::uint8_t>(n)}});
        return records;
    }
    // The check is a local object, which works only because the simulated diagnostics answer
    // before RequestDigests returns.
    std::vector<HRESULT> Check(IDispatch* primary, IDispatch* backUp)
    {
        CRecordingCheck check;
        check.RequestDigests(primary, backUp, kCameraDigestCode);
        return check.results;
    }

    static constexpr int kCameras = 12;
    // Declared before the diagnostics, which keep references into its two controllers: members are
    // built in this order and destroyed in reverse.
    CSimulatedTable table;
    CLockoutLayout layout;
    CSimulatedDiagnostics primary{table.primary};
    CSimulatedDiagnostics backUp{table.backUp};
};

TEST_F(MirroringDigestCheckTest, FindsBothControllersEqualAfterAMirroredDownload)
{
    // GetIDispatch(FALSE) adds no reference, so the test has nothing to release.
    EXPECT_EQ(Check(primary.GetIDispatch(FALSE), backUp.GetIDispatch(FALSE)),
              (std::vector<HRESULT>{kSwitcherErrorBase}));
}

TEST_F(MirroringDigestCheckTest, FindsADifferenceMadeOnOneController)
{
    // A single bit in one camera's entry, on the back-up only, must be enough to change the
    // digest.
    table.backUp.Cameras().At(5).lockedKeyboards[0] ^= 0x01;
    EXPECT_EQ(Check(primary.GetIDispatch(FALSE), backUp.GetIDispatch(FALSE)), (std::vector<HRESULT>{S_OK}));
}

TEST_F(MirroringDigestCheckTest, EndsWithTheFailureOfAMissingOrFailingController)
{
    // The primary does answer here, yet the missing back-up gives one E_FAIL and no comparison.
    EXPECT_EQ(Check(primary.GetIDispatch(FALSE), nullptr), (std::vector<HRESULT>{E_FAIL}));
    backUp.failure = kLinkNoReply;
    EXPECT_EQ(Check(primary.GetIDispatch(FALSE), backUp.GetIDispatch(FALSE)), (std::vector<HRESULT>{kLinkNoReply}));
}

// The primary's table changed after the mirrored download: the copy's fixture.
class MirrorCopyTest : public MirroringDigestCheckTest {
protected:
    // Runs after the base has made both controllers equal. It changes cameras 1, 4, 7 and 10, one
    // in each block of three that the copy uses, so the tables become equal again only if all four
    // blocks are copied.
    MirrorCopyTest()
    {
        for (std::uint32_t n = 1; n <= kCameras; n += 3)
            table.primary.Cameras().At(n).lockedUsers.assign(4, static_cast<std::uint8_t>(0xC0 | n));
        // Drops what the mirrored download sent and reported, so that the tests count the copy's
        // traffic alone.
        table.sent.clear();
        table.notifications.clear();
    }

    void Copy(IDispatch* backUpDiagnostics)
    {
        auto* copy = new CMirrorCopyOperation(table, layout, primary.GetIDispatch(FALSE), backUpDiagnostics);
        copy->Start();
        table.Run();
        copy->Release();
    }
    // Reads the tables directly, not through the diagnostic objects, so a failure set on those
    // does not affect it.
    bool Equal() { return table.primary.Cameras().Digest() == table.backUp.Cameras().Digest(); }
    // Upload requests to the primary, and every message to the back-up by its first byte.
    std::pair<std::size_t, Bytes> Traffic() const
    {
        Bytes toBackUp;
        for (const Bytes& m : table.SentTo(true))
            toBackUp.push_back(m[0]);
        return {table.SentTo(false).size(), toBackUp};
    }
};

TEST_F(MirrorCopyTest, CopiesEveryEntryBetweenTheBackUpsBrackets)
{
    Copy(backUp.GetIDispatch(FALSE));

    EXPECT_TRUE(Equal());
    // Twelve cameras in four steps of three (a quarter of the table).
    EXPECT_EQ(Traffic(), std::make_pair(std::size_t{4}, Bytes{0x01, 0xF8, 0xF8, 0xF8, 0xF8, 0x01}));
    // The closing message was not only sent: the back-up holds no open bracket any more.
    EXPECT_FALSE(table.backUp.Transfers().OpenBracket());
    // The copy has no caller to inform, so neither progress nor a final status may appear.
    EXPECT_TRUE(table.notifications.empty());
    // Pending requests and references are counted up and down by the operation; zero shows that
    // every step and the operation itself let go of the table.
    EXPECT_EQ(table.pending, 0);
    EXPECT_EQ(table.references, 0);
}

TEST_F(MirrorCopyTest, EqualDigestsCopyNothing)
{
    // Undoes the fixture's change. With equal digests not even a bracket may be opened.
    table.backUp.Cameras() = table.primary.Cameras();
    Copy(backUp.GetIDispatch(FALSE));

    EXPECT_TRUE(table.sent.empty());
    EXPECT_EQ(table.references, 0);
}

TEST_F(MirrorCopyTest, AMissingOrFailingDigestCopiesNothing)
{
    // The tables differ in both attempts, so the missing or failed answer alone is what stops the
    // copy.
    Copy(nullptr);
    backUp.failure = kLinkNoReply;
    Copy(backUp.GetIDispatch(FALSE));

    EXPECT_TRUE(table.sent.empty());
    EXPECT_FALSE(Equal());
    EXPECT_EQ(table.references, 0);
}

TEST_F(MirrorCopyTest, ABlockTheBackUpRefusesStopsTheUploadsAndEndsTheBracket)
{
    table.backUp.Faults().refuseBlock = 2;
    Copy(backUp.GetIDispatch(FALSE));

    // The second block is refused: the third upload request never goes out, and the closing
    // bracket follows the refused block directly.
    EXPECT_EQ(Traffic(), std::make_pair(std::size_t{2}, Bytes{0x01, 0xF8, 0xF8, 0x01}));
    EXPECT_FALSE(table.backUp.Transfers().OpenBracket());
    EXPECT_EQ(table.pending, 0);
}

TEST_F(MirrorCopyTest, AReplyNotEndingInItsEndByteStopsTheCopy)
{
    // Every reply loses its proper last byte, so the first uploaded block is rejected and the
    // back-up gets its two brackets with nothing between them.
    table.alterReply = [](Bytes& reply) { reply.back() = 0x01; };
    Copy(backUp.GetIDispatch(FALSE));

    EXPECT_EQ(Traffic(), std::make_pair(std::size_t{1}, Bytes{0x01, 0x01}));
    EXPECT_FALSE(table.backUp.Transfers().OpenBracket());
    EXPECT_EQ(table.pending, 0);
}

}  // namespace

}  // namespace corvane::corvhw
