// The command script's transfers against simulated switchers: texts of several lengths
// downloaded and uploaded back equal, a text beyond the switcher's limit refused instead of
// cut, an upload that sizes the configuration's script by the switcher's, the messages and
// reports of each step, failures mid-transfer ending with one status, the mirrored download
// and the mirror copy to the back-up controller.
#include "corvhw/core/records/TableRecords.h"
#include "corvhw/core/transfers/tests/CameraRecordSet.h"
#include "corvhw/core/transfers/tests/SimulatedControllersDocument.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"
#include "corvhw/tables/QSLScript.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/TableDispids.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::corvhw {

namespace {

using namespace device_test;
using transfer_test::CFakeConfigurationTable;
using transfer_test::CSimulatedControllersDocument;
using transfer_test::CSimulatedDiagnostics;
using transfer_test::CSimulatedTable;
namespace D = SystemCapacityDispid;
using Calls = std::vector<std::string>;

constexpr LONG kId = 8;
// Used for both the simulated switcher and, by default, the host's capacity record; the tests of
// differing limits change only the host's side.
constexpr LONG kLimit = 4096;

switchersim::SimulatorConfig Config()
{
    switchersim::SimulatorConfig config;
    config.capacity[switchersim::kScriptLengthLimit] = kLimit;
    return config;
}

// A script of length bytes, no two neighbours alike, with line breaks.
std::string Text(std::size_t length)
{
    std::string text;
    // The characters run from '!' to 'z' with a line break at every fortieth place, so index 39 is
    // the first break. No NUL can occur, which matters because a script's text ends at its first
    // NUL.
    for (std::size_t i = 0; i < length; ++i)
        text.push_back(i % 40 == 39 ? '\n' : static_cast<char>('!' + i % 90));
    return text;
}

// The configuration's RawData of a script whose string is text.
Bytes ScriptSet(const std::string& text)
{
    CScriptRecord script;
    script.text = text;
    return transfer_test::SingleRecordRawData(script);
}

// Joins a command script to a pair of simulated controllers. Call starts a transfer between a fake
// configuration table and the switcher, and the reports gather in sink; tests then compare those
// reports, the messages in table.sent and the texts held at either end. A download goes from the
// configuration to the switcher, an upload the other way.
class QSLScriptTransferTest : public ::testing::Test {
public:
    // One document object serves as both the script's document and its site. Members are
    // initialised in order of declaration, so table must stay ahead of the diagnostics and the
    // document that are built on it.
    explicit QSLScriptTransferTest(LONG limit = kLimit)
        : table(Config()), primaryDiagnostics(table.primary), backUpDiagnostics(table.backUp), document(table, 640),
          capacity(CapacityWith({{D::QSLScriptDataLengthLimit, limit}})), script(&document, document, *capacity)
    {
        document.primaryDiagnostics = &primaryDiagnostics;
        document.backUpDiagnostics = &backUpDiagnostics;
    }

    // Calls member of the script as the configuration server would.
    void Call(DISPID member, IDispatch* configuration)
    {
        // Dropping earlier reports lets Final and Finals speak of this transfer alone. The S_OK
        // below only means that the call was accepted; the outcome arrives on the sink.
        sink.calls.clear();
        EXPECT_EQ(Method(script, member, {Dispatch(configuration), Dispatch(&sink), Long(kId)}), S_OK);
    }
    // Empty text when nothing was reported, so that the comparison fails instead of reading the
    // back of an empty vector.
    std::string Final() const { return sink.calls.empty() ? "" : sink.calls.back(); }
    // The final status reports under member.
    Calls Finals(DISPID member) const
    {
        Calls finals;
        // Progress reports carry statuses of the form 0x2000xxxx, such as kPropertyChanged + 25,
        // and are skipped by their text. What remains must be a single entry, since a transfer
        // ends exactly once; callers check its member and status through Heard.
        for (const std::string& call : sink.calls)
            if (call.find("ERROR 0x2000") == std::string::npos)
                finals.push_back(call);
        EXPECT_EQ(finals.size(), 1u) << Hex(static_cast<std::uint32_t>(member));
        return finals;
    }
    const std::string& Primary() const { return table.primary.Script().Text(); }
    // The first size bytes of the RawData uploaded into a configuration whose script was
    // before.
    Bytes Upload(const std::string& before, std::size_t size)
    {
        // The target starts with a script of its own, so a test can show that an upload resizes
        // the record to the switcher's length. Callers that ignore the result pass size 0.
        CFakeConfigurationTable target(ScriptSet(before), ObjectTypeCode::Script);
        Call(TableDispid::Upload, &target);
        return target.GetRecordSet(size);
    }

    // Declared first and so destroyed last: the script, at the end of the list, goes before the
    // sink, the simulated table and the document it works with.
    RecordingSink sink;
    CSimulatedTable table;
    CSimulatedDiagnostics primaryDiagnostics;
    CSimulatedDiagnostics backUpDiagnostics;
    CSimulatedControllersDocument document;
    std::unique_ptr<CSystemCapacityRecord> capacity;
    CQSLScript script;
};

struct RoundTripCase {
    const char* name;
    std::size_t length;
};

class ScriptRoundTrips : public QSLScriptTransferTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ScriptRoundTrips, ADownloadedScriptUploadsBackEqual)
{
    const std::string text = Text(GetParam().length);
    // Uploading into a different configuration table than the download came from proves that the
    // text really made the trip through the switcher.
    CFakeConfigurationTable source(ScriptSet(text), ObjectTypeCode::Script);
    Call(TableDispid::Download, &source);
    EXPECT_EQ(Final(), Heard(TableDispid::Download, kId, S_OK));
    EXPECT_EQ(Primary(), text);

    // A shorter script in the configuration takes the switcher's length.
    EXPECT_EQ(Upload("old", ScriptSet(text).size()), ScriptSet(text));
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, S_OK));
    // Both counters must return to zero once the two transfers are over, or something taken during
    // a transfer was not given back.
    EXPECT_EQ(table.pending, 0);
    EXPECT_EQ(table.updateLocks, 0);
}

// The limit is inclusive: 4096 bytes pass here, while 4097 are refused in the next test.
INSTANTIATE_TEST_SUITE_P(Lengths, ScriptRoundTrips,
                         ::testing::Values(RoundTripCase{"Empty", 0}, RoundTripCase{"OneBlock", 1},
                                           RoundTripCase{"ManyBlocks", 2500}, RoundTripCase{"ExactlyTheLimit", kLimit}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QSLScriptTransferTest, AScriptBeyondTheLimitIsRefusedBeforeAnythingIsSent)
{
    for (const std::size_t length : {std::size_t{kLimit + 1}, std::size_t{5000}}) {
        CFakeConfigurationTable source(ScriptSet(Text(length)), ObjectTypeCode::Script);
        Call(TableDispid::Download, &source);
        // The refusal is the only report, with no progress before it, and not even the opening
        // bracket goes out, so the switcher's script is left alone.
        EXPECT_EQ(sink.calls, Calls{Heard(TableDispid::Download, kId, kIllegalTableSize)}) << length;
        EXPECT_TRUE(table.sent.empty()) << length;
    }
}

TEST_F(QSLScriptTransferTest, TheTextEndsAtItsFirstNul)
{
    // The explicit length 6 keeps the NUL and "xyz" in the string; without it the constructor
    // would stop after "AB" and the test would prove nothing.
    CFakeConfigurationTable source(ScriptSet(std::string("AB\0xyz", 6)), ObjectTypeCode::Script);
    Call(TableDispid::Download, &source);
    EXPECT_EQ(Final(), Heard(TableDispid::Download, kId, S_OK));
    EXPECT_EQ(Primary(), "AB");
}

TEST_F(QSLScriptTransferTest, ADownloadSendsItsRangesAsOffsetsInsideTheBracket)
{
    CFakeConfigurationTable source(ScriptSet("ABCDEFGH"), ObjectTypeCode::Script);
    Call(TableDispid::Download, &source);
    // Each block carries its first and last offset, two bytes each, high byte first and both
    // inclusive, then the data: offsets 2 and 3 hold 'C' and 'D'. The eight characters make four
    // blocks, with no closing NUL sent.
    EXPECT_EQ(table.SentTo(false), (std::vector<Bytes>{{0x01, 0x01, 0xA0},
                                                       {0xF8, 0xBF, 0x00, 0x00, 0x00, 0x01, 'A', 'B'},
                                                       {0xF8, 0xBF, 0x00, 0x02, 0x00, 0x03, 'C', 'D'},
                                                       {0xF8, 0xBF, 0x00, 0x04, 0x00, 0x05, 'E', 'F'},
                                                       {0xF8, 0xBF, 0x00, 0x06, 0x00, 0x07, 'G', 'H'},
                                                       {0x01, 0x00, 0xA0}}));
    const auto progress = [](HRESULT status) { return Heard(TableDispid::Download, kId, status); };
    // With four blocks each one is worth 25 percent. The requester hears two reports at zero, then
    // 25, 50 and 75, then the done mark and last the S_OK that ends the transfer.
    EXPECT_EQ(sink.calls, (Calls{progress(kPropertyChanged), progress(kPropertyChanged),
                                 progress(kPropertyChanged + 25), progress(kPropertyChanged + 50),
                                 progress(kPropertyChanged + 75), progress(kProgressDone), progress(S_OK)}));
}

TEST_F(QSLScriptTransferTest, AnUploadAsksForTheLengthThenForItsRanges)
{
    CFakeConfigurationTable source(ScriptSet("ABCDEFGH"), ObjectTypeCode::Script);
    Call(TableDispid::Download, &source);
    // Forgets the download's messages, so that only the upload's requests are compared.
    table.sent.clear();
    Upload("", 0);
    // Without the reply tokens.
    std::vector<Bytes> requests;
    for (const Bytes& message : table.SentTo(false)) {
        // Every request must be longer than the five bytes cut off its front, or the range built
        // below would start past its end.
        ASSERT_GT(message.size(), 5u);
        EXPECT_EQ(message[0], 0xF9);
        requests.emplace_back(message.begin() + 5, message.end());
    }
    // A request with both offsets 0xFFFF asks for the length. The answer, 8, then fixes the
    // ranges, which are the same inclusive pairs that the download used.
    EXPECT_EQ(requests, (std::vector<Bytes>{{0xBF, 0xFF, 0xFF, 0xFF, 0xFF},
                                            {0xBF, 0x00, 0x00, 0x00, 0x01},
                                            {0xBF, 0x00, 0x02, 0x00, 0x03},
                                            {0xBF, 0x00, 0x04, 0x00, 0x05},
                                            {0xBF, 0x00, 0x06, 0x00, 0x07}}));
}

struct FailureCase {
    const char* name;
    DISPID member;
    // Runs after a good download has filled the switcher and before the transfer under test, so
    // any faults or reply counts set here apply to that transfer alone.
    std::function<void(QSLScriptTransferTest&)> prepare;
    HRESULT status;
};

// The upload's n-th reply (0: the length reply) is changed by change.
std::function<void(QSLScriptTransferTest&)> AlterReply(int n, std::function<void(Bytes&)> change)
{
    return [n, change](QSLScriptTransferTest& t) {
        // The count lives inside the stored function, hence mutable, and starts at 0 when it is
        // installed. Counting after the comparison makes n = 0 the first reply.
        t.table.alterReply = [n, change, count = 0](Bytes& reply) mutable {
            if (count++ == n)
                change(reply);
        };
    };
}

class ScriptTransferFailures : public QSLScriptTransferTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScriptTransferFailures, EndTheTransferWithOneStatus)
{
    const FailureCase& c = GetParam();
    const std::string text = Text(1000);
    CFakeConfigurationTable source(ScriptSet(text), ObjectTypeCode::Script);
    // Puts 1000 known bytes on the switcher, so that the upload cases have a length and several
    // ranges to read.
    Call(TableDispid::Download, &source);
    table.sent.clear();
    c.prepare(*this);

    CFakeConfigurationTable configuration(ScriptSet("old"), ObjectTypeCode::Script);
    Call(c.member, &configuration);
    EXPECT_EQ(Finals(c.member), Calls{Heard(c.member, kId, c.status)});
    // A failed upload must leave the configuration as it was, not partly written.
    EXPECT_EQ(configuration.writes, 0);
    // A download that got as far as sending must still close the bracket as its last message, even
    // after a refused block. Without a link there may be no message at all, so the check is
    // conditional.
    if (c.member == TableDispid::Download && !table.sent.empty()) {
        EXPECT_EQ(table.sent.back().message, (Bytes{0x01, 0x00, 0xA0}));
    }
    EXPECT_EQ(table.pending, 0);
}

// Replies 0, 1 and 2 are the length and the first two ranges. A reply one byte short and a reply
// with an extra zero are both rejected, so its end must stand exactly where the requested range
// says.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptTransferFailures,
    ::testing::Values(FailureCase{"RefusedBlock", TableDispid::Download,
                                  [](QSLScriptTransferTest& t) { t.table.primary.Faults().refuseBlock = 2; },
                                  static_cast<HRESULT>(0xA0000181)},
                      FailureCase{"DownloadWithoutLink", TableDispid::Download,
                                  [](QSLScriptTransferTest& t) { t.table.onLine = FALSE; }, E_FAIL},
                      FailureCase{"UploadWithoutLink", TableDispid::Upload,
                                  [](QSLScriptTransferTest& t) { t.table.onLine = FALSE; }, E_FAIL},
                      FailureCase{"LinkLostMidUpload", TableDispid::Upload,
                                  [](QSLScriptTransferTest& t) {
                                      // Here the count goes up before the comparison, so the link
                                      // drops at the second reply, the one to the first range,
                                      // when the length is already known.
                                      t.table.alterReply = [&t, count = 0](Bytes&) mutable {
                                          if (++count == 2)
                                              t.table.onLine = FALSE;
                                      };
                                  },
                                  E_FAIL},
                      FailureCase{"LengthMissing", TableDispid::Upload,
                                  AlterReply(0, [](Bytes& reply) { reply[5] = reply[6] = 0xFF; }), kIllegalData},
                      FailureCase{"LengthReplyWithoutItsEnd", TableDispid::Upload,
                                  AlterReply(0, [](Bytes& reply) { reply.pop_back(); }), kIllegalData},
                      FailureCase{"RangeReplyWithTwoEnds", TableDispid::Upload,
                                  AlterReply(2, [](Bytes& reply) { reply.push_back(0x00); }), kIllegalData},
                      FailureCase{"RangeReplyWithoutItsEnd", TableDispid::Upload,
                                  AlterReply(1, [](Bytes& reply) { reply.pop_back(); }), kIllegalData}),
    [](const auto& info) { return std::string(info.param.name); });

// The host allows 100 bytes while the simulated switcher still allows 4096. The second, wider
// capacity record is needed to get a longer script onto the switcher in the first place.
class SmallerHostLimit : public QSLScriptTransferTest {
protected:
    SmallerHostLimit() : QSLScriptTransferTest(100), wideCapacity(CapacityWith({{D::QSLScriptDataLengthLimit, kLimit}}))
    {
    }

    std::unique_ptr<CSystemCapacityRecord> wideCapacity;
};

TEST_F(SmallerHostLimit, AnUploadOfAScriptBeyondTheHostsLimitIsRefusedNotCut)
{
    // A second script object over the same document, whose limit lets the download of 101 bytes
    // through; the fixture's own script would refuse it.
    CQSLScript wide(&document, document, *wideCapacity);
    CFakeConfigurationTable source(ScriptSet(Text(101)), ObjectTypeCode::Script);
    EXPECT_EQ(Method(wide, TableDispid::Download, {Dispatch(&source), Dispatch(&sink), Long(kId)}), S_OK);
    ASSERT_EQ(Primary().size(), 101u);

    CFakeConfigurationTable target(ScriptSet("old"), ObjectTypeCode::Script);
    Call(TableDispid::Upload, &target);
    // One byte over the limit fails the whole upload, and "old" stays in the configuration. The
    // status differs from that of an oversized download, which ends with kIllegalTableSize.
    EXPECT_EQ(Finals(TableDispid::Upload), Calls{Heard(TableDispid::Upload, kId, kIllegalData)});
    EXPECT_EQ(target.writes, 0);
}

class BeyondTheOffsets : public QSLScriptTransferTest {
protected:
    // The limit lies above the length tested, so the capacity check alone would let the script
    // pass and only the width of the offsets can refuse it.
    BeyondTheOffsets() : QSLScriptTransferTest(70000) {}
};

TEST_F(BeyondTheOffsets, AScriptWhoseOffsetsWouldNotFitTwoBytesIsRefused)
{
    // 0x10001 bytes put the last character at offset 0x10000, which needs more than two bytes.
    CFakeConfigurationTable source(ScriptSet(Text(0x10001)), ObjectTypeCode::Script);
    Call(TableDispid::Download, &source);
    EXPECT_EQ(sink.calls, Calls{Heard(TableDispid::Download, kId, kIllegalTableSize)});
    EXPECT_TRUE(table.sent.empty());
}

TEST_F(QSLScriptTransferTest, AMirroredDownloadReachesBothControllers)
{
    table.mirroring = TRUE;
    const std::string text = Text(700);
    CFakeConfigurationTable source(ScriptSet(text), ObjectTypeCode::Script);
    Call(TableDispid::Download, &source);
    EXPECT_EQ(Finals(TableDispid::Download), Calls{Heard(TableDispid::Download, kId, S_OK)});
    EXPECT_EQ(Primary(), text);
    EXPECT_EQ(table.backUp.Script().Text(), text);
    // Both controllers must get the same messages in the same order, brackets included.
    EXPECT_EQ(table.SentTo(true), table.SentTo(false));
}

TEST_F(QSLScriptTransferTest, AMirroredDownloadEndsWithTheBackUpsFailure)
{
    table.mirroring = TRUE;
    // Only the back-up refuses, so the status expected below can come from nowhere but its side,
    // although the primary raised no fault.
    table.backUp.Faults().refuseBlock = 2;
    CFakeConfigurationTable source(ScriptSet(Text(700)), ObjectTypeCode::Script);
    Call(TableDispid::Download, &source);
    EXPECT_EQ(Finals(TableDispid::Download),
              Calls{Heard(TableDispid::Download, kId, static_cast<HRESULT>(0xA0000181))});
    // The failure on one side must not leave the bracket open on either controller.
    EXPECT_EQ(table.SentTo(true).back(), (Bytes{0x01, 0x00, 0xA0}));
    EXPECT_EQ(table.SentTo(false).back(), (Bytes{0x01, 0x00, 0xA0}));
}

struct MirrorCopyCase {
    const char* name;
    std::size_t primary;  // the length of the script on the controller in use
    bool mirroring;
    // Whether the back-up holds another script than the controller in use when the copy is
    // requested.
    bool differ;
};

class ScriptMirrorCopies : public QSLScriptTransferTest, public ::testing::WithParamInterface<MirrorCopyCase> {};

TEST_P(ScriptMirrorCopies, CopyAChangedScriptToTheBackUpWhileMirroringOnly)
{
    const MirrorCopyCase& c = GetParam();
    const std::string text = Text(c.primary);
    // The setup takes three steps. A mirrored download gives both controllers "stale"; the second
    // download reaches the back-up only if the scripts are not to differ; then mirroring is set as
    // the case wants it for the copy itself.
    CFakeConfigurationTable stale(ScriptSet("stale"), ObjectTypeCode::Script);
    table.mirroring = TRUE;
    Call(TableDispid::Download, &stale);
    CFakeConfigurationTable source(ScriptSet(text), ObjectTypeCode::Script);
    table.mirroring = !c.differ;
    Call(TableDispid::Download, &source);
    table.mirroring = c.mirroring;
    table.sent.clear();
    sink.calls.clear();

    // The call returns 0 in every case, so whether a copy took place must be read from the
    // messages sent and from the back-up's text.
    EXPECT_EQ(script.CreateMirrorCopyOperation(0), 0);
    const bool copies = c.mirroring && c.differ;
    EXPECT_EQ(table.sent.empty(), !copies);
    // The back-up matches if it was copied to or already had the text. In the case without
    // mirroring it keeps "stale".
    EXPECT_EQ(table.backUp.Script().Text() == text, copies || !c.differ);
    // No client asked for this copy, so the sink used for the downloads must stay silent.
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(table.pending, 0);
    // Only a copy sends anything, and front and back may not be called on an empty list. The copy
    // uses the same bracket as a download, also for the empty script, which replaces "stale" with
    // nothing.
    if (copies) {
        EXPECT_EQ(table.SentTo(true).front(), (Bytes{0x01, 0x01, 0xA0}));
        EXPECT_EQ(table.SentTo(true).back(), (Bytes{0x01, 0x00, 0xA0}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptMirrorCopies,
                         ::testing::Values(MirrorCopyCase{"Differ", 2500, true, true},
                                           MirrorCopyCase{"EmptyScriptClearsTheBackUp", 0, true, true},
                                           MirrorCopyCase{"EqualDigestsCopyNothing", 2500, true, false},
                                           MirrorCopyCase{"NotMirroring", 2500, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
