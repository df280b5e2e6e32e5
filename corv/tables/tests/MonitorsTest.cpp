// The monitor table: its transfers through the twin, the rows that growing adds on each
// model, the adjustments to the capacity and to the switcher's overlay limits, copies from
// other tables, and its stream in the configuration file.
#include "corv/tables/tests/MonitorFixture.h"

#include "shared/MonitorDispids.h"
#include "shared/RowDispids.h"
#include "shared/TableDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/OleErrors.h"
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace corvane::corv {

using namespace monitor_test;
using model_test::ErrorOf;

namespace {

namespace M = MonitorDispid;
// Set on the twin's handle by the fixture and expected back as the first argument of each recorded
// call, which shows that the table passes on the cookie of the handle it calls through.
constexpr LONG kTwinCookie = 0x94;
constexpr LONG kTransferId = 5;

// ---- transfers ---------------------------------------------------------------------------------

struct TransferCase {
    const char* name;
    DISPID member;
    DISPID twinMember;
};

// Download and Upload reach the twin as DownloadOther and UploadOther; the other six members
// arrive under their own ids. A new transfer needs a row here with the id the twin should see, and
// the row's name becomes part of the test's name.
const TransferCase kTransferCases[] = {
    {"Download", TableDispid::Download, TableDispid::DownloadOther},
    {"Upload", TableDispid::Upload, TableDispid::UploadOther},
    {"DownloadOther", TableDispid::DownloadOther, TableDispid::DownloadOther},
    {"UploadOther", TableDispid::UploadOther, TableDispid::UploadOther},
    {"DownloadLockout", TableDispid::DownloadLockout, TableDispid::DownloadLockout},
    {"UploadLockout", TableDispid::UploadLockout, TableDispid::UploadLockout},
    {"DownloadAlarm", MonitorsDispid::DownloadAlarm, MonitorsDispid::DownloadAlarm},
    {"UploadAlarm", MonitorsDispid::UploadAlarm, MonitorsDispid::UploadAlarm},
};

// Puts a recorder in the place of the monitor table's twin and another behind the document as its
// transfer sink, so that a test can read from the recorded calls what would have been sent, and
// with which sink.
class MonitorTransfers : public testing::TestWithParam<TransferCase> {
protected:
    MonitorTransfers()
    {
        CHardwareDispatch& handle = doc.Monitors().GetTwinProxy()->GetHandle();
        handle.Attach(&twin, FALSE);
        handle.SetCookie(kTwinCookie);
        doc.document.transferSink = &documentSink;
    }
    // The destructor's body runs before the members go, so the handle lets go of the twin while
    // both the twin and the document still exist.
    ~MonitorTransfers() override { doc.Monitors().GetTwinProxy()->GetHandle().Release(); }

    // Calls the case's member through the table's dispatch interface, as an automation client
    // does, so the parameter list and the dispatch map are tested along with the transfer itself.
    void Transfer(LPDISPATCH sink)
    {
        // The VTS macros are string literals of type bytes, which the compiler joins into one
        // list; InvokeHelper reads its variable arguments by that list, so it must match the sink
        // and the id in order and type.
        static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
        COleDispatchDriver(doc.Monitors().GetIDispatch(FALSE), FALSE)
            .InvokeHelper(GetParam().member, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, sink, kTransferId);
    }

    // Members are destroyed in reverse order, so the document goes last and the table and sinks
    // recorded by the twin outlive the twin's record of them.
    MonitorDocument doc;
    RecordingDispatch callerSink;
    RecordingDispatch documentSink;
    // Holds what it was called with until it goes, first.
    RecordingDispatch twin;
};

// One transfer names a sink and the next passes null; the second must arrive with the document's
// own sink in the place of the null.
TEST_P(MonitorTransfers, OnLineCallTheTwinWithTheTableAndTheSinkOrTheDocumentsSink)
{
    doc.document.onLine = TRUE;
    Transfer(&callerSink);
    Transfer(nullptr);

    // Fatal, because the loop below indexes both calls; the same holds for the argument count
    // checked inside the loop.
    ASSERT_EQ(twin.calls.size(), 2u);
    const LPDISPATCH sinks[] = {&callerSink, &documentSink};
    for (size_t i = 0; i < 2; ++i) {
        const RecordedCall& call = twin.calls[i];
        EXPECT_EQ(call.dispid, GetParam().twinMember);
        ASSERT_EQ(call.args.size(), 4u);
        EXPECT_EQ(call.args[0].value.lVal, kTwinCookie);
        EXPECT_EQ(call.args[1].value.pdispVal, doc.Monitors().GetIDispatch(FALSE));
        EXPECT_EQ(call.args[2].value.pdispVal, sinks[i]);
        EXPECT_EQ(call.args[3].value.lVal, kTransferId);
    }
    // Each transfer that goes out begins the busy state once, so two transfers make two; the
    // off-line test expects none.
    EXPECT_EQ(doc.document.busyBegun, 2);
}

// The fixture leaves onLine as the document starts, so this test also relies on a new test
// document being off line.
TEST_P(MonitorTransfers, OffLineSendNothing)
{
    Transfer(&callerSink);

    EXPECT_TRUE(twin.calls.empty());
    EXPECT_EQ(doc.document.busyBegun, 0);
}

INSTANTIATE_TEST_SUITE_P(Members, MonitorTransfers, testing::ValuesIn(kTransferCases),
                         [](const auto& info) { return info.param.name; });

// ---- sizes -------------------------------------------------------------------------------------

TEST(MonitorTableSize, GrowingAddsUnassignedMonitorsOnlyOnTheModelThatNumbersThemItself)
{
    // Both models grow from four monitors to six. On model 5 monitors 5 and 6 come out
    // unconfigured and the configured list stays at 4; on model 3 they take their own numbers 5
    // and 6 and the list grows to 6.
    for (const SHORT model : {SHORT{3}, SHORT{5}}) {
        MonitorDocument doc({.model = model, .monitors = 4});
        doc.Monitors().SetSize(4);
        doc.Monitors().Grow(6);

        const bool unassigned = model == 5;
        for (LONG number = 1; number <= 6; ++number) {
            const bool added = number > 4;
            EXPECT_EQ(doc.Monitor(number).GetLogicalNumber(), added && unassigned ? kUnconfigured : number)
                << "model " << model << " monitor " << number;
        }
        EXPECT_EQ(doc.Monitors().GetConfiguredRows().GetCount(), unassigned ? 4 : 6) << "model " << model;
    }
}

// ---- capacity ----------------------------------------------------------------------------------

TEST(MonitorTableCapacity, LimitResetsDefaultCamerasBeyondTheCameraLimitAndCutsTheKeyboardSets)
{
    // The keyboard sets hold one bit for each keyboard, so a limit of 16 gives two bytes and the
    // limit of 8 used further down gives one.
    MonitorDocument doc({.changes = {{CapacityIndex::KeyboardLimit, 16}}});
    // One camera lies above the coming limit of 32 and one exactly at it: 40 is reset to 1, while
    // 32 is still allowed and stays.
    doc.Monitor(2).SetDefaultCamera(40);
    doc.Monitor(3).SetDefaultCamera(32);
    PutBytes(doc.Monitor(2), RowDispid::LockedKeyboards, {0xFF, 0x0F});
    CCapacity* smaller = MakeCapacity(doc.document, 3,
                                      {{CapacityIndex::CameraLimit, 32}, {CapacityIndex::KeyboardLimit, 8}});
    // The document's own capacity is kept aside, as it has to be back in place before the smaller
    // one is released at the end of the test.
    CCapacity* own = std::exchange(doc.document.capacity, smaller);
    // Cleared after the setup's puts, so that the flag checked below can only come from
    // LimitToCapacity.
    doc.Monitors().SetModified(FALSE);

    doc.Monitors().LimitToCapacity();

    EXPECT_EQ(doc.Monitor(2).GetDefaultCameraValue(), 1);
    EXPECT_EQ(doc.Monitor(3).GetDefaultCameraValue(), 32);
    EXPECT_TRUE(doc.Monitors().IsModified());
    EXPECT_EQ(GetBytes(doc.Monitor(2), RowDispid::LockedKeyboards), (Bytes{0xFF}));

    doc.document.capacity = own;
    // Under the limit of 16 the set has two bytes again, but the second is 0x00 and not the
    // earlier 0x0F: what the cut removed is not brought back.
    doc.Monitors().ResizeKeyboardSets();
    EXPECT_EQ(GetBytes(doc.Monitor(2), RowDispid::LockedKeyboards), (Bytes{0xFF, 0x00}));
    smaller->InternalRelease();
}

// One call of CheckOverlayPositions: the limits it is given, whether it should show a message box,
// and where monitors 1 and 3 should end. With limits 6 and 26 only monitor 2, at column 9, is
// beyond, yet the others move from 6 and 21 to 4 and 10 as well. With a column limit of 9 monitor
// 2 is exactly at the limit, so nothing moves.
struct OverlayCase {
    const char* name;
    SHORT model;
    SHORT xLimit;
    SHORT yLimit;
    bool shown;
    SHORT column;  // of every monitor afterwards
    SHORT row;
};

// Monitor 2 has its overlay at column 9, row 11, the others at the model's default.
const OverlayCase kOverlayCases[] = {
    {"FixedPlaceOnModel6", 6, 6, 26, true, 4, 10},
    {"LimitsElsewhere", 8, 7, 11, true, 7, 11},
    {"WithinLimits", 6, 9, 26, false, 6, 21},
};

// The suite setup runs once, before the first case. The final 0 given to setenv keeps a platform
// that the environment has already chosen.
class MonitorOverlays : public testing::TestWithParam<OverlayCase> {
protected:
    // The message box needs the window layer, which runs here without a screen.
    static void SetUpTestSuite() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }
};

TEST_P(MonitorOverlays, BeyondTheLimitsAreMovedOnceTheOperatorIsTold)
{
    const OverlayCase& c = GetParam();
    MonitorDocument doc({.model = c.model, .monitors = 3});
    doc.Monitor(2).SetOverlayXPosition(9);
    doc.Monitor(2).SetOverlayYPosition(11);
    // The answer has to be waiting before the check starts, because the box is raised inside that
    // call; it is queued only for the cases that expect a box.
    if (c.shown)
        QueueMessageBoxAnswer(IDOK);

    doc.Monitors().CheckOverlayPositions(c.xLimit, c.yLimit);

    const std::vector<ShownMessageBox> shown = TakeShownMessageBoxes();
    // Fatal, since the text and type are read from the first box; it also proves that one box
    // covers the whole table, however many monitors are moved.
    ASSERT_EQ(shown.size(), c.shown ? 1u : 0u);
    if (c.shown) {
        EXPECT_STREQ(shown[0].text,
                     "Values for the Overlay Position in the Monitor Table exceed those supported by the "
                     "attached Corvane system.  The Overlay Position values in the monitor table will "
                     "be adjusted accordingly.");
        // The type also carries the bits for buttons and default button; the mask leaves just the
        // icon to compare.
        EXPECT_EQ(shown[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    for (const LONG number : {1, 3}) {
        EXPECT_EQ(doc.Monitor(number).GetOverlayXPositionValue(), c.column) << "monitor " << number;
        EXPECT_EQ(doc.Monitor(number).GetOverlayYPositionValue(), c.row) << "monitor " << number;
    }
    // The views are updated once for the whole adjustment, and not at all when the positions are
    // within the limits.
    EXPECT_EQ(doc.document.viewUpdates, c.shown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, MonitorOverlays, testing::ValuesIn(kOverlayCases),
                         [](const auto& info) { return info.param.name; });

// ---- copies ------------------------------------------------------------------------------------

TEST(MonitorTableCopy, CopiesTheRowsBothTablesHaveAndMarksTheTable)
{
    // The target has one monitor more than the source, so monitor 4 has no counterpart and must
    // come through the copy unchanged.
    MonitorDocument doc({.monitors = 4});
    MonitorDocument other({.monitors = 3});
    // Cameras 101 to 103 make the source's rows differ from the target's, so that equal images
    // afterwards prove a copy.
    for (LONG number = 1; number <= 3; ++number)
        other.Monitor(number).SetDefaultCamera(100 + number);
    // The unconfigured monitors are crossed: number 2 in the source, number 3 in the target. After
    // the copy 2 has to leave the configured list and 3 has to return to its place in it, giving
    // 1, 3, 4.
    other.Monitor(2).SetLogicalNumber(kUnconfigured);
    doc.Monitor(3).SetLogicalNumber(kUnconfigured);
    const Bytes fourth = ImageOf(doc.Monitor(4));

    COleDispatchDriver(doc.Monitors().GetIDispatch(FALSE), FALSE)
        .InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr,
                      reinterpret_cast<const BYTE*>(VTS_DISPATCH VTS_I4), other.Monitors().GetIDispatch(FALSE), 0);

    for (LONG number = 1; number <= 3; ++number)
        EXPECT_EQ(ImageOf(doc.Monitor(number)), ImageOf(other.Monitor(number))) << "monitor " << number;
    EXPECT_EQ(ImageOf(doc.Monitor(4)), fourth);
    EXPECT_EQ(doc.Monitors().GetConfiguredRows().GetRows(),
              (std::vector<CNumberedObject*>{&doc.Monitor(1), &doc.Monitor(3), &doc.Monitor(4)}));

    // The copy marks the table even where no title changes with it.
    doc.Monitors().SetModified(FALSE);
    doc.Monitors().CopyObject(other.Monitors().GetIDispatch(FALSE));
    EXPECT_TRUE(doc.Monitors().IsModified());
}

TEST(MonitorTableCopy, RefusesWhatIsNotAMonitorTable)
{
    MonitorDocument doc({.monitors = 2});
    const Bytes before = ImageOf(doc.Monitors());
    RecordingDispatch foreign;
    // Three kinds of wrong source: a table of another class, a dispatch object that is no table at
    // all, and null. Each must raise the same error.
    for (LPDISPATCH source :
         {doc.Groups().GetIDispatch(FALSE), static_cast<LPDISPATCH>(&foreign), static_cast<LPDISPATCH>(nullptr)}) {
        EXPECT_EQ(ErrorOf([&] {
                      COleDispatchDriver(doc.Monitors().GetIDispatch(FALSE), FALSE)
                          .InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                        reinterpret_cast<const BYTE*>(VTS_DISPATCH VTS_I4), source, 0);
                  }),
                  E_INVALIDARG);
    }
    // Compares the whole table with its image from before the three calls, so a refused copy must
    // not have changed even a single row.
    EXPECT_EQ(ImageOf(doc.Monitors()), before);
}

// ---- the stream --------------------------------------------------------------------------------

constexpr DWORD kCreateRoot = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// Structured storage requires exclusive sharing for elements inside a storage. STGM_CREATE
// replaces an element of the same name, so a stream can be written again.
constexpr DWORD kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// A document whose file is a compound file in the test's temporary folder.
class MonitorTableFile : public testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time from using one
    // file.
    MonitorTableFile() : path(testing::TempDir() + "corv-monitors-" + std::to_string(getpid()) + ".cvn")
    {
        // A constructor cannot use the fatal ASSERT macros of the test library, so a failure is
        // only recorded here.
        EXPECT_EQ(StgCreateDocfile(StorageWideFromUtf8(path).c_str(), kCreateRoot, 0, &root), S_OK);
        doc.document.root = root;
    }
    // The document's pointer and then the fixture's own reference to the root are given up before
    // the file is removed from the disk.
    ~MonitorTableFile() override
    {
        doc.document.root = nullptr;
        root.Release();
        std::remove(path.c_str());
    }

    // Stores or loads table through an archive on a stream named Contents. That stream is created
    // anew even for a load and so is empty; the table's own bytes lie in a storage under the
    // document's root, where Stream and WriteStream reach them.
    void Serialize(CCorvaneTable& table, BOOL storing)
    {
        COleStreamFile contents;
        ASSERT_TRUE(contents.CreateStream(root, "Contents"));
        CArchive archive(&contents, storing ? CArchive::store : CArchive::load);
        table.Serialize(archive);
        // Closing flushes what the archive still buffers while the stream beneath it is open.
        archive.Close();
    }

    // Reads a whole table stream: the storage bears the table's name, and the stream inside it the
    // same name followed by " Stream".
    Bytes Stream(const std::string& name)
    {
        CComPtr<IStorage> storage;
        EXPECT_EQ(root->OpenStorage(StorageWideFromUtf8(name).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ,
                                    nullptr, 0, &storage),
                  S_OK);
        // Stays null if the storage or the stream does not open; the result is then empty, and the
        // caller's comparison fails without a null call.
        CComPtr<IStream> element;
        if (storage)
            storage->OpenStream(StorageWideFromUtf8(name + " Stream").c_str(), nullptr,
                                STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &element);
        Bytes bytes;
        BYTE chunk[256];
        ULONG read = 0;
        // Appends only the count that Read reports, so a last chunk of fewer than 256 bytes is
        // taken correctly; a count of zero ends the loop.
        while (element && SUCCEEDED(element->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        return bytes;
    }

    void WriteStream(const std::string& name, const Bytes& bytes)
    {
        CComPtr<IStorage> storage;
        ASSERT_EQ(root->CreateStorage(StorageWideFromUtf8(name).c_str(), kElement | STGM_TRANSACTED, 0, 0, &storage),
                  S_OK);
        CComPtr<IStream> element;
        ASSERT_EQ(storage->CreateStream(StorageWideFromUtf8(name + " Stream").c_str(), kElement, 0, 0, &element), S_OK);
        ASSERT_EQ(element->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
        // The storage is transacted, so without this commit the stream would be discarded when the
        // storage is released.
        ASSERT_EQ(storage->Commit(STGC_OVERWRITE), S_OK);
    }

    // The class record of a table's stream.
    static Bytes ClassRecord(const std::string& name, SHORT schema)
    {
        // The schema and the length of the name take two bytes each; the name follows without a
        // terminating zero.
        return Record().Short(schema).Short(static_cast<SHORT>(name.size())).Raw(Bytes(name.begin(), name.end())).Get();
    }

    const std::string path;
    CComPtr<IStorage> root;
    MonitorDocument doc{{.monitors = 2}};
};

// The bytes expected of a monitor whose other members are at the fixture's defaults. A negative
// videoLossResponse leaves the last field out, which gives the shorter record of schema 8; 0 and 1
// are written.
Bytes MonitorRecord(LONG number, LONG logical, const std::string& title, LONG videoLossResponse)
{
    Record record;
    record.Named(title, number, logical)
        .Set({0x00, 0x00})
        .Set({0x00, 0x00})
        .Long(1)
        .Long(TRUE)
        .Long(TRUE)
        .Long(TRUE)
        .Short(1)
        .Short(3)
        .Short(12)
        .Long(number)
        .Long(kStepResponse)
        .Long(TRUE);
    if (videoLossResponse >= 0)
        record.Long(videoLossResponse);
    return record.Get();
}

TEST_F(MonitorTableFile, WritesTheCountsAndEveryMonitorsRecord)
{
    // An unconfigured monitor is still stored: the stream says two rows but one configured, and
    // this row's title is expected as 12 blanks.
    doc.Monitor(2).SetLogicalNumber(kUnconfigured);
    doc.Monitor(1).SetEnableVideoLossResponse(TRUE);

    Serialize(doc.Monitors(), TRUE);

    const Bytes expected = Record()
                               .Raw(ClassRecord("CMonitors", 12))
                               .Long(2)
                               .Long(1)
                               .Raw(MonitorRecord(1, 1, "Monitor 1   ", TRUE))
                               .Raw(MonitorRecord(2, kUnconfigured, std::string(12, ' '), FALSE))
                               .Get();
    EXPECT_EQ(Stream("Monitor Table"), expected);
    // Storing clears the modified flag that the two puts above had set.
    EXPECT_FALSE(doc.Monitors().IsModified());
}

TEST_F(MonitorTableFile, ASchema8TableLeavesVideoLossResponseOffAndCountsAsModified)
{
    // The stream holds three monitors while the document has two, so the load must also bring the
    // table to the stored count.
    WriteStream("Monitor Table", Record()
                                     .Raw(ClassRecord("CMonitors", 8))
                                     .Long(3)
                                     .Long(3)
                                     .Raw(MonitorRecord(1, 1, "A", -1))
                                     .Raw(MonitorRecord(2, 2, "B", -1))
                                     .Raw(MonitorRecord(3, 3, "C", -1))
                                     .Get());

    Serialize(doc.Monitors(), FALSE);

    ASSERT_EQ(doc.Monitors().GetCount(), 3);
    for (LONG number = 1; number <= 3; ++number) {
        // The image has the video loss field that the stored record lacked, so it is one long
        // value longer than what was read, with FALSE in that place.
        EXPECT_EQ(ImageOf(doc.Monitor(number)),
                  MonitorRecord(number, number, std::string(1, static_cast<char>('A' + number - 1)), FALSE));
        EXPECT_EQ(doc.Monitor(number).GetLogicalNumber(), number);
    }
    EXPECT_EQ(doc.Monitors().GetConfiguredRows().GetCount(), 3);
    // An older schema leaves the table modified after the load; what is in memory no longer equals
    // what the file holds.
    EXPECT_TRUE(doc.Monitors().IsModified());
}

TEST(MonitorTableImage, RoundTripsThroughRawData)
{
    MonitorDocument doc({.monitors = 3});
    MonitorDocument other({.monitors = 3});
    other.Monitor(2).SetDefaultCamera(77);
    other.Monitor(3).SetLogicalNumber(kUnconfigured);
    // The image belongs to the caller, who clears it once SetRawData has read it.
    VARIANT image = other.Monitors().GetRawData();

    doc.Monitors().SetRawData(image);
    VariantClear(&image);

    EXPECT_EQ(ImageOf(doc.Monitors()), ImageOf(other.Monitors()));
    // Monitor 3 is unconfigured in the image, so the configured list has to follow the loaded rows
    // and drop from 3 to 2.
    EXPECT_EQ(doc.Monitors().GetConfiguredRows().GetCount(), 2);
}

}  // namespace

}  // namespace corvane::corv
