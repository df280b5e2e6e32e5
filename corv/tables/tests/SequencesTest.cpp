// The sequences table: its sequences' title and relative flag, the switcher's sequence
// operations through the twin, the cut after the camera limit drops, copies, memory images and
// the table's stream in the configuration file.
#include "corv/tables/Sequences.h"
#include "corv/tables/AudioGroups.h"

#include "corv/tables/tests/RowRecords.h"

#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"
#include "shared/SequenceDispids.h"
#include "shared/TableDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::corv {

using namespace tables_test;
using model_test::ErrorOf;

namespace {

// Drives a table of two sequences through its automation properties, through the calls it makes on
// a bound twin, and through the bytes it stores and loads. SequencesTable supplies the document
// and the table; SequenceOperations adds recording sinks and binds the twin, and the parameterised
// fixtures above it run one call per case row. A call passes from table to twin only while the
// document is on line and the twin has a cookie, so tests set that state first and then read what
// hardware recorded. All sequences of a table share one count of reserved steps, checked after
// cuts, copies and loads.
constexpr LONG kTwinCookie = 0x51;
constexpr LONG kCallId = 77;

// Model 7: titles of 8 characters, 264 cameras, 3072 steps in all.
class SequencesTable : public ModelDocument {
protected:
    SequencesTable() : ModelDocument(7) {}

    // Sequences are numbered from 1, and the pointer is dereferenced unchecked, so number must be
    // one the table holds.
    CSequence& Sequence(LONG number) { return *table.GetAt(number); }
    // Gives sequence number steps with these cameras, each step's dwell time its number.
    void GiveSteps(LONG number, const std::vector<LONG>& cameras)
    {
        CSequenceSteps& steps = Sequence(number).GetSteps();
        // The loop below runs to the count the steps report but indexes cameras, so it relies on
        // ForceLength giving exactly one step for each camera.
        steps.ForceLength(static_cast<LONG>(cameras.size()));
        for (LONG n = 1; n <= steps.GetCount(); ++n) {
            steps.GetStepAt(n)->SetCamera(cameras[static_cast<size_t>(n) - 1]);
            steps.GetStepAt(n)->SetDwellTime(static_cast<SHORT>(n));
        }
    }
    std::vector<LONG> Cameras(CSequence& sequence)
    {
        std::vector<LONG> cameras;
        for (LONG n = 1; n <= sequence.GetSteps().GetCount(); ++n)
            cameras.push_back(sequence.GetSteps().GetStepAt(n)->GetCamera());
        return cameras;
    }

    // The document belongs to the base class, so it is built before the table and outlives it.
    CSequences table{&document, 2};
};

struct TitleCase {
    const char* name;
    const char* put;
    const char* title;
};

const TitleCase kTitles[] = {
    {"LongerIsCut", "Entrance Hall", "Entrance"},
    {"ShorterIsPadded", "Dock", "Dock    "},
};

class Titles : public SequencesTable, public testing::WithParamInterface<TitleCase> {};

TEST_P(Titles, HaveTheCapacitysLength)
{
    // Both FALSE arguments leave the reference count alone: GetIDispatch adds no reference and the
    // driver releases none, so the table stays the owner.
    COleDispatchDriver driver(Sequence(1).GetIDispatch(FALSE), FALSE);
    driver.SetProperty(RowDispid::Text, VT_BSTR, GetParam().put);
    CString title;
    driver.GetProperty(RowDispid::Text, VT_BSTR, &title);
    EXPECT_EQ(std::string(title), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Titles, testing::ValuesIn(kTitles),
                         [](const auto& info) { return info.param.name; });

// The flag starts as FALSE, so the first put changes nothing and must stay silent. Only the put of
// TRUE is a change, and it must give one notification and mark the table.
TEST_F(SequencesTable, RelativeChangesReachTheSinksAndMarkTheTable)
{
    RecordingDispatch sink;
    Sequence(1).Advise(&sink, kCallId);
    // Clears the mark left by the setup, so that a mark seen later comes from the puts below.
    table.SetModified(FALSE);
    COleDispatchDriver driver(Sequence(1).GetIDispatch(FALSE), FALSE);

    driver.SetProperty(SequenceDispid::Relative, VT_BOOL, FALSE);
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_FALSE(table.IsModified());

    driver.SetProperty(SequenceDispid::Relative, VT_BOOL, TRUE);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].dispid, SequenceDispid::Relative);
    EXPECT_TRUE(table.IsModified());
    BOOL relative = FALSE;
    driver.GetProperty(SequenceDispid::Relative, VT_BOOL, &relative);
    EXPECT_TRUE(relative);
    // The sink is a local that goes before the fixture's table does, so it has to be taken off the
    // sequence here.
    Sequence(1).Unadvise(&sink, kCallId);
}

// The table bound to a recording twin.
class SequenceOperations : public SequencesTable {
protected:
    SequenceOperations()
    {
        table.GetTwinProxy()->GetHandle().Attach(&hardware, FALSE);
        // A twin counts as bound only with a nonzero cookie; NeedTheDocumentOnLineAndTheTwinBound
        // sets it to 0 to undo this.
        table.GetTwinProxy()->GetHandle().SetCookie(kTwinCookie);
        document.transferSink = &transferSink;
    }

    // The sinks outlive the calls the twin records.
    RecordingDispatch sink;
    // Takes the place of the sink when a single transfer is called with a null one.
    RecordingDispatch transferSink;
    RecordingDispatch hardware;
};

// What the twin is given before the sink and id.
enum class Lead { Sequence, Table, Nothing };

struct OperationCase {
    const char* name;
    DISPID dispid;
    Lead lead;
};

const OperationCase kOperations[] = {
    {"DeleteSequence", SequencesDispid::DeleteSequence, Lead::Sequence},
    {"DeleteAllSequences", SequencesDispid::DeleteAllSequences, Lead::Nothing},
    {"DownloadProgrammedSequences", SequencesDispid::DownloadProgrammedSequences, Lead::Table},
    {"UploadProgrammedSequences", SequencesDispid::UploadProgrammedSequences, Lead::Table},
};

class Operations : public SequenceOperations, public testing::WithParamInterface<OperationCase> {
protected:
    // Calls the table through its IDispatch as a client would. Only DeleteSequence takes a number,
    // here 2; for Lead::Table the client passes just the sink and id, and the table puts itself in
    // front.
    void CallAsClient()
    {
        COleDispatchDriver driver(table.GetIDispatch(FALSE), FALSE);
        // InvokeHelper reads its variable arguments by this list, so types and order must match
        // the call exactly. The sink is cast to LPDISPATCH because nothing converts a pointer
        // passed that way.
        static const BYTE kWithSequence[] = VTS_I4 VTS_DISPATCH VTS_I4;
        static const BYTE kWithSink[] = VTS_DISPATCH VTS_I4;
        if (GetParam().lead == Lead::Sequence)
            driver.InvokeHelper(GetParam().dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, kWithSequence, 2,
                                static_cast<LPDISPATCH>(&sink), kCallId);
        else
            driver.InvokeHelper(GetParam().dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, kWithSink,
                                static_cast<LPDISPATCH>(&sink), kCallId);
    }
};

// The call has to succeed without effect: InvokeHelper throws on a failed HRESULT, which would
// fail the test.
TEST_P(Operations, DoNothingOffLine)
{
    CallAsClient();
    EXPECT_TRUE(hardware.calls.empty());
    EXPECT_TRUE(sink.calls.empty());
}

TEST_P(Operations, GoToTheTwinOnLine)
{
    document.onLine = TRUE;
    CallAsClient();
    ASSERT_EQ(hardware.calls.size(), 1u);
    const RecordedCall& call = hardware.calls[0];
    EXPECT_EQ(call.dispid, GetParam().dispid);
    // The twin's cookie, then the member's own arguments.
    const size_t sinkAt = GetParam().lead == Lead::Nothing ? 1 : 2;
    // DeleteAllSequences gives cookie, sink and id, 3 arguments with the sink at 1. The others
    // have one more in front of the sink, so 4 with the sink at 2.
    ASSERT_EQ(call.args.size(), sinkAt + 2);
    if (GetParam().lead == Lead::Sequence) {
        EXPECT_EQ(call.args[1].value.lVal, 2);
    }
    if (GetParam().lead == Lead::Table) {
        // The client never sent this pointer; the table added its own.
        EXPECT_EQ(call.args[1].value.pdispVal, table.GetIDispatch(FALSE));
    }
    EXPECT_EQ(call.args[sinkAt].value.pdispVal, &sink);
    EXPECT_EQ(call.args[sinkAt + 1].value.lVal, kCallId);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Operations, testing::ValuesIn(kOperations),
                         [](const auto& info) { return info.param.name; });

// One transfer of a single sequence. Numbers 0 and 3 lie outside the table of two: the call still
// reaches the twin, but with a null pointer in place of the sequence.
struct SingleCase {
    const char* name;
    bool download;
    LONG number;
    bool withSink;
    bool names;  // the twin is given the sequence
};

const SingleCase kSingles[] = {
    {"DownloadOfASequence", true, 2, true, true},
    {"UploadOfASequence", false, 1, true, true},
    {"DownloadOfNone", true, 0, true, false},
    {"UploadPastTheLast", false, 3, true, false},
    {"DownloadToTheTransferSink", true, 1, false, true},
};

class SingleTransfers : public SequenceOperations, public testing::WithParamInterface<SingleCase> {
protected:
    void Transfer()
    {
        const SingleCase& c = GetParam();
        LPDISPATCH to = c.withSink ? &sink : nullptr;
        if (c.download)
            table.DownloadSequence(c.number, to, kCallId);
        else
            table.UploadSequence(c.number, to, kCallId);
    }
};

// Follows one transfer to the twin, then uses the object the twin was given as the hardware server
// would: reads its raw data, compares it with the sequence's own record, and writes it back.
TEST_P(SingleTransfers, GiveTheTwinTheSequenceWithTheViewsBusy)
{
    const SingleCase& c = GetParam();
    document.onLine = TRUE;
    Transfer();
    ASSERT_EQ(hardware.calls.size(), 1u);
    const RecordedCall& call = hardware.calls[0];
    EXPECT_EQ(call.dispid, c.download ? SequencesDispid::DownloadSequence : SequencesDispid::UploadSequence);
    LPDISPATCH given = call.args[1].value.pdispVal;
    // An assertion rather than an expectation, because the block below calls through this pointer.
    ASSERT_EQ(given != nullptr, c.names);
    if (c.names) {
        // The hardware server reads a record set: the sequence as a table of one holds it.
        COleDispatchDriver image(given, FALSE);
        LONG type = 0;
        image.GetProperty(ObjectDispid::ObjectType, VT_I4, &type);
        EXPECT_EQ(type, ObjectTypeCode::Sequence);
        VARIANT own;
        VariantInit(&own);
        COleDispatchDriver(Sequence(c.number).GetIDispatch(FALSE), FALSE)
            .GetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &own);
        VARIANT set;
        VariantInit(&set);
        image.GetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &set);
        // The raw data travels as bytes inside a BSTR, so the length is taken in bytes;
        // SysStringLen would give half of it.
        const auto bytes = [](const VARIANT& v) {
            const auto* begin = reinterpret_cast<const BYTE*>(v.bstrVal);
            return std::vector<BYTE>(begin, begin + SysStringByteLen(v.bstrVal));
        };
        // The set is two 32-bit ones, low byte first, followed by the record exactly as the
        // sequence gives it, so it starts 8 bytes before the record.
        std::vector<BYTE> expected{1, 0, 0, 0, 1, 0, 0, 0};
        const std::vector<BYTE> record = bytes(own);
        expected.insert(expected.end(), record.begin(), record.end());
        std::vector<BYTE> got = bytes(set);
        // Both are padded to whole 16-bit units on their own.
        got.resize(expected.size());
        EXPECT_EQ(got, expected);
        // An upload writes the set back into the sequence.
        const CString title = Sequence(c.number).GetText();
        // Changes the title first, so that the old one can only return if the put on the image
        // reaches the table's own sequence and not a detached copy.
        Sequence(c.number).SetTitle("Up");
        image.SetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &set);
        EXPECT_EQ(Sequence(c.number).GetText(), title);
        VariantClear(&own);
        VariantClear(&set);
    }
    EXPECT_EQ(call.args[2].value.pdispVal, c.withSink ? static_cast<LPDISPATCH>(&sink) : &transferSink);
    // The views are made busy once for each transfer, even when the number names no sequence.
    EXPECT_EQ(document.busyBegun, 1);
}

// Breaks one condition at a time: the first transfer has the twin bound but the document off line,
// the second has the document on line but the cookie at 0. Neither may reach the twin or start the
// busy state.
TEST_P(SingleTransfers, NeedTheDocumentOnLineAndTheTwinBound)
{
    Transfer();
    table.GetTwinProxy()->GetHandle().SetCookie(0);
    document.onLine = TRUE;
    Transfer();
    EXPECT_TRUE(hardware.calls.empty());
    EXPECT_EQ(document.busyBegun, 0);
}

INSTANTIATE_TEST_SUITE_P(Sequences, SingleTransfers, testing::ValuesIn(kSingles),
                         [](const auto& info) { return info.param.name; });

TEST_F(SequencesTable, ALowerCameraLimitRemovesTheStepsAboveIt)
{
    // Cameras 300, 5000 and 265 are above model 7's limit of 264, so the steps are filled while
    // the document uses a capacity made for model 5. The model is set before that capacity is
    // built.
    document.systemModel = 5;
    CCapacity* larger = new CCapacity(&document);
    document.capacity = larger;
    GiveSteps(1, {10, 300, 20, 5000});
    GiveSteps(2, {265});
    // Puts model 7's capacity back, so the table now holds steps above the limit until the next
    // call removes them.
    document.capacity = capacity.get();

    // Three steps go: cameras 300 and 5000 from the first sequence and 265 from the second. The 2
    // returned is therefore not the number of steps removed; two sequences lose steps.
    EXPECT_EQ(table.RemoveStepsAboveCameraLimit(), 2);
    EXPECT_EQ(Cameras(Sequence(1)), (std::vector<LONG>{10, 20}));
    // Camera 20 was step 3 and moves up to 2, so the steps left must be renumbered without a gap.
    EXPECT_EQ(Sequence(1).GetSteps().GetStepAt(2)->GetNumber(), 2);
    EXPECT_EQ(Cameras(Sequence(2)), std::vector<LONG>{});
    EXPECT_EQ(table.GetReservedSteps(), 2);
    // The test created this capacity with new and gives up that reference itself, after the
    // document has stopped using it.
    larger->InternalRelease();
}

TEST_F(SequencesTable, ASequenceThatLeavesTheTableGivesItsStepsBack)
{
    GiveSteps(1, {1});
    GiveSteps(2, {1, 2, 3});
    table.Resize(1);
    EXPECT_EQ(table.GetReservedSteps(), 1);
    // Asks for the model's whole budget. If the three steps of the dropped sequence were still
    // reserved, only 3069 of the 3072 would be left for this one.
    table.GetAt(1)->GetSteps().ForceLength(3072);
    EXPECT_EQ(table.GetAt(1)->GetSteps().GetCount(), 3072);
}

TEST_F(SequencesTable, CopyTakesEverySequenceButTheStepsCameras)
{
    // A source with more sequences than the table is accepted; only a smaller one is refused.
    CSequences source(&document, 3);
    source.GetAt(1)->SetTitle("Gate");
    source.GetAt(1)->SetRelative(TRUE);
    source.GetAt(1)->GetSteps().ForceLength(2);
    source.GetAt(1)->GetSteps().GetStepAt(2)->SetDwellTime(9);
    source.GetAt(1)->GetSteps().GetStepAt(2)->SetCamera(7);
    GiveSteps(1, {1, 1, 1});
    table.SetModified(FALSE);

    table.CopyObject(source.GetIDispatch(FALSE));
    EXPECT_TRUE(table.IsModified()) << "the next save writes the copy";
    EXPECT_EQ(std::string(Sequence(1).GetText()), "Gate    ");
    EXPECT_TRUE(Sequence(1).GetRelative());
    ASSERT_EQ(Sequence(1).GetSteps().GetCount(), 3) << "steps beyond the source's stay";
    EXPECT_EQ(Sequence(1).GetSteps().GetStepAt(2)->GetDwellTime(), 9);
    // The source's step 2 has camera 7, yet the table's step keeps its camera 1, while the dwell
    // time beside it is taken over.
    EXPECT_EQ(Sequence(1).GetSteps().GetStepAt(2)->GetCamera(), 1);
    // Counts the steps of this table alone: its own 3, without the source's 2.
    EXPECT_EQ(table.GetReservedSteps(), 3);
}

// The table's second sequence starts without steps, so the copy has to create both of them,
// numbered, and count them in the table's reserve.
TEST_F(SequencesTable, CopyAppendsStepsThatBelongToTheDocument)
{
    CSequences source(&document, 2);
    source.GetAt(2)->GetSteps().ForceLength(2);
    source.GetAt(2)->GetSteps().GetStepAt(2)->SetMonitor(2);

    table.CopyObject(source.GetIDispatch(FALSE));
    CSequenceSteps& steps = Sequence(2).GetSteps();
    ASSERT_EQ(steps.GetCount(), 2);
    EXPECT_EQ(steps.GetStepAt(2)->GetNumber(), 2);
    EXPECT_EQ(steps.GetStepAt(2)->GetMonitor(), 2);
    // A further put on the appended step must take effect, which shows that it works as a step of
    // the table and not just as a set of copied values.
    steps.GetStepAt(2)->SetMonitor(1);
    EXPECT_EQ(steps.GetStepAt(2)->GetMonitor(), 1);
    EXPECT_EQ(table.GetReservedSteps(), 2);
}

TEST_F(SequencesTable, CopyRefusesAnythingButALargeEnoughSequencesTable)
{
    CSequences smaller(&document, 1);
    CAudioGroups other(&document, 2);
    // Marks the first sequence so that a partial copy would show: the smaller table's first
    // sequence has the flag off and would clear it.
    Sequence(1).SetRelative(TRUE);
    for (LPDISPATCH source : {smaller.GetIDispatch(FALSE), other.GetIDispatch(FALSE), LPDISPATCH{nullptr}}) {
        // The copy goes through the dispatch interface, where the refusal arrives as an error code
        // that ErrorOf can return.
        EXPECT_EQ(ErrorOf([&] {
                      COleDispatchDriver driver(table.GetIDispatch(FALSE), FALSE);
                      static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
                      driver.InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, source,
                                          0);
                  }),
                  E_INVALIDARG);
    }
    EXPECT_TRUE(Sequence(1).GetRelative());
}

TEST_F(SequencesTable, AMemoryImageReplacesTheStepsAndKeepsTheBudget)
{
    CSequences source(&document, 2);
    source.GetAt(2)->GetSteps().ForceLength(1);
    CMemFile file;
    {
        // The inner scope matters: the archive is buffered, and closing it at the end of the block
        // writes the rest to the file before it is read.
        CArchive archive(&file, CArchive::store);
        source.Serialize(archive);
    }
    // The image is already in the file, so emptying the source does not alter what is loaded.
    source.GetAt(2)->GetSteps().ForceLength(0);
    GiveSteps(1, {1, 2, 3});
    GiveSteps(2, {4, 5});

    file.SeekToBegin();
    {
        CArchive archive(&file, CArchive::load);
        table.Serialize(archive);
    }
    EXPECT_EQ(Sequence(1).GetSteps().GetCount(), 0);
    EXPECT_EQ(Sequence(2).GetSteps().GetCount(), 1);
    // The five steps held before the load are given back and only the image's one is reserved.
    EXPECT_EQ(table.GetReservedSteps(), 1);
}

// The stream of a table of two sequences, the first titled and relative with two steps.
Bytes SequenceTableStream(WORD schema)
{
    // After number and title comes the step count 2, then 18 bytes for each step: number, camera,
    // remote function and monitor as 32-bit values and the dwell time as a signed 16-bit one. The
    // relative flag follows the last step.
    const Bytes first = Numbered(1, 1) + Text("Lobby   ") + Long(2) + Long(1) + Long(12) + Long(0x510) + Long(2) +
                        Short(-3) + Long(2) + Long(264) + Long(0) + Long(1) + Short(60) + Long(TRUE);
    // A sequence that never had a title writes an empty text, not eight blanks.
    const Bytes second = Numbered(2, 2) + Text("") + Long(0) + Long(FALSE);
    return Record("CSequences", schema) + Long(2) + Long(2) + first + second;
}

TEST_F(SequencesTable, TheStreamHoldsEverySequenceAndStep)
{
    // Five characters go in, but the stream holds the title padded to eight.
    Sequence(1).SetTitle("Lobby");
    Sequence(1).SetRelative(TRUE);
    CSequenceSteps& steps = Sequence(1).GetSteps();
    steps.ForceLength(2);
    steps.GetStepAt(1)->SetCamera(12);
    steps.GetStepAt(1)->SetRemoteFunction(0x510);
    steps.GetStepAt(1)->SetMonitor(2);
    steps.GetStepAt(1)->SetDwellTime(-3);
    steps.GetStepAt(2)->SetCamera(264);
    steps.GetStepAt(2)->SetMonitor(1);
    steps.GetStepAt(2)->SetDwellTime(60);

    ASSERT_EQ(File().Serialize(table, TRUE), -1);
    EXPECT_EQ(File().Read("Sequence Table"), SequenceTableStream(kDocumentSchema));
}

TEST_F(SequencesTable, TheStreamIsReadBackIntoNewSequences)
{
    // The bytes are built by hand rather than stored by the table, so a mistake made alike in
    // storing and loading cannot hide.
    File().Write("Sequence Table", SequenceTableStream(kDocumentSchema));
    ASSERT_EQ(File().Serialize(table, FALSE), -1);
    EXPECT_EQ(std::string(Sequence(1).GetText()), "Lobby   ");
    EXPECT_TRUE(Sequence(1).GetRelative());
    // Loading sets title, flag and steps, but must not leave the sequence marked as changed.
    EXPECT_FALSE(Sequence(1).IsModified());
    EXPECT_EQ(Cameras(Sequence(1)), (std::vector<LONG>{12, 264}));
    EXPECT_EQ(Sequence(1).GetSteps().GetStepAt(1)->GetRemoteFunction(), 0x510);
    EXPECT_EQ(Sequence(1).GetSteps().GetStepAt(1)->GetDwellTime(), -3);
    EXPECT_EQ(Sequence(1).GetSteps().GetStepAt(2)->GetMonitor(), 1);
    EXPECT_EQ(Sequence(2).GetLogicalNumber(), 2);
    EXPECT_EQ(table.GetReservedSteps(), 2);
}

}  // namespace

}  // namespace corvane::corv
