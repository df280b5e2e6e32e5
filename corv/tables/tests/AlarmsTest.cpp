// The alarm table: its stream in the configuration file at the current and older schemas, the
// switcher-wide reset, the automatic set-up, the camera limit, and copies between tables.
#include "corv/tables/tests/AlarmFixture.h"

#include "shared/AlarmDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/TableDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace corvane::corv {

using namespace alarm_test;
using namespace model_test;

namespace {

// Checks the alarm table as a whole, each test with its own temporary compound file as the
// document's root storage. The stream tests either save a table and compare the raw bytes, or
// write bytes built by hand and load them, so both directions are held to one layout. The others
// call the table's members directly or through dispatch, and judge them by images, modified flags
// and the calls a recording twin receives. Extra tables share the fixture's document and are
// released before it.
constexpr DWORD kCreateRoot = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// The storage and stream names have to match those the table uses when it serializes, since the
// helpers below look for its bytes there.
constexpr char kStorageName[] = "Alarm Table";
constexpr char kStreamName[] = "Alarm Table Stream";

// A stored alarm: what its stream entry holds beyond the defaults.
struct StoredAlarm {
    LONG number;
    LONG logical;
    // Pairs of camera and remote function code. Their number becomes the stored count, so an entry
    // can hold fewer than the model's four.
    std::vector<std::pair<LONG, LONG>> cameras;
};

// The stream entry of an alarm titled "Alarm<number>" with ArmAlarm 0xFF, ArmSwitch 0x00, no
// texts, type 0 and both flags clear.
Bytes AlarmEntry(const StoredAlarm& alarm)
{
    const std::string title = Padded("Alarm" + std::to_string(alarm.number), 16);
    Bytes bytes;
    // The title is stored twice: as length byte and characters, then as 16-bit characters behind
    // their upper bound, which is 15 for 16 characters.
    bytes << title << LONG{15};
    for (const char c : title)
        bytes << static_cast<SHORT>(c);
    // The 0 between the two numbers is the empty client storage.
    bytes << alarm.number << LONG{0} << alarm.logical;
    bytes << static_cast<LONG>(alarm.cameras.size());
    for (const auto& [camera, code] : alarm.cameras)
        bytes << camera << code;
    // Each set is a 16-bit byte count followed by that many bytes, here one.
    bytes << SHORT{1} << BYTE{0xFF} << SHORT{1} << BYTE{0x00};
    // Three empty texts, one zero length byte apiece, then the type and the two flags at four
    // bytes each.
    bytes << std::string() << std::string() << std::string();
    bytes << LONG{0} << LONG{0} << LONG{0};
    return bytes;
}

// The class record of the table's stream: schema, name length, name.
Bytes Record(WORD schema)
{
    Bytes bytes;
    // 7 is the length of "CAlarms"; the name follows without a terminator.
    bytes << static_cast<SHORT>(schema) << SHORT{7};
    for (const char c : std::string("CAlarms"))
        bytes << static_cast<BYTE>(c);
    return bytes;
}

class AlarmsTest : public AlarmFixture {
protected:
    // The test name and process id in the path keep tests that run at the same time from sharing a
    // file.
    AlarmsTest()
        : path(testing::TempDir() + "corv-alarms-" + testing::UnitTest::GetInstance()->current_test_info()->name() +
               "-" + std::to_string(getpid()) + ".cvn")
    {
        // EXPECT is used because a fatal assertion returns from its function, which a constructor
        // does not allow.
        EXPECT_EQ(StgCreateDocfile(StorageWideFromUtf8(path).c_str(), kCreateRoot, 0, &root), S_OK);
        document.root = root;
    }
    ~AlarmsTest() override
    {
        root.Release();
        std::remove(path.c_str());
    }

    // Serializes table through a stream of the file, as the document's save and open do.
    void Serialize(CAlarms& table, BOOL storing)
    {
        // The archive needs a file to work on, but the table's bytes are not looked for here;
        // TableStream finds them in the table's own storage under the root.
        COleStreamFile contents;
        ASSERT_TRUE(contents.CreateStream(root, "Contents"));
        CArchive archive(&contents, storing ? CArchive::store : CArchive::load);
        table.Serialize(archive);
        // Closing flushes the archive while contents still exists.
        archive.Close();
    }

    void WriteTableStream(const Bytes& stream)
    {
        CComPtr<IStorage> storage;
        ASSERT_EQ(
            root->CreateStorage(StorageWideFromUtf8(kStorageName).c_str(), kElement | STGM_TRANSACTED, 0, 0, &storage),
            S_OK);
        CComPtr<IStream> element;
        ASSERT_EQ(storage->CreateStream(StorageWideFromUtf8(kStreamName).c_str(), kElement, 0, 0, &element), S_OK);
        ASSERT_EQ(element->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr), S_OK);
        // The storage is transacted, so without this commit the stream would be discarded when the
        // storage is released and the load would not find it.
        ASSERT_EQ(storage->Commit(STGC_OVERWRITE), S_OK);
    }

    // Gives no value when the storage or the stream is missing, which a comparison can tell from a
    // stream that is present but empty.
    std::optional<Bytes> TableStream()
    {
        CComPtr<IStorage> storage;
        if (FAILED(root->OpenStorage(StorageWideFromUtf8(kStorageName).c_str(), nullptr,
                                     STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &storage)))
            return std::nullopt;
        CComPtr<IStream> element;
        if (FAILED(storage->OpenStream(StorageWideFromUtf8(kStreamName).c_str(), nullptr,
                                       STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &element)))
            return std::nullopt;
        Bytes bytes;
        BYTE chunk[256];
        ULONG read = 0;
        // Reads in pieces of up to 256 bytes and stops when a read fails or returns nothing.
        while (SUCCEEDED(element->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        return bytes;
    }

    // A table of its own, released with the test.
    CAlarms& NewTable(LONG rows)
    {
        auto* table = new CAlarms(&document, rows);
        // Tables are reference counted, so the deleter releases them instead of deleting them.
        owned.emplace_back(table, [](CAlarms* t) { t->InternalRelease(); });
        return *table;
    }

    const std::string path;
    CComPtr<IStorage> root;
    // Declared last and so destroyed first, before the root storage and before the document in the
    // base class, which these tables refer to.
    std::vector<std::unique_ptr<CAlarms, void (*)(CAlarms*)>> owned;
};

// ---- the stream ----------------------------------------------------------------------------------

TEST_F(AlarmsTest, StreamHoldsEachAlarmWithItsCamerasSetsAndTexts)
{
    CAlarms& table = NewTable(1);
    Serialize(table, TRUE);
    // After the class record come two numbers, both equal to the row count, then the single alarm
    // with its own camera and three unused entries.
    Bytes expected = Record(kDocumentSchema);
    expected << LONG{1} << LONG{1} << AlarmEntry({1, 1, {{1, kAlarmCallUpCode}, {0, 0}, {0, 0}, {0, 0}}});
    EXPECT_EQ(TableStream(), expected);
}

struct OlderFile {
    WORD schema;
    LONG logicalOfFirst;
    LONG logicalOfSecond;
};

TEST_F(AlarmsTest, FilesBeforeSchemaSixNumberTheirAlarmsByRow)
{
    // Both passes store kUnconfigured for the first alarm. Schema 5 replaces it with the row
    // number 1, while schema 6 keeps it. The second alarm stores 2 and reads 2 either way.
    for (const OlderFile& c : {OlderFile{5, 1, 2}, OlderFile{6, kUnconfigured, 2}}) {
        // Removes the storage left by the previous pass. On the first pass there is none, so the
        // result is not checked.
        root->DestroyElement(StorageWideFromUtf8(kStorageName).c_str());
        Bytes stream = Record(c.schema);
        stream << LONG{2} << LONG{2} << AlarmEntry({1, kUnconfigured, {{3, 0x510}, {4, 0}}})
               << AlarmEntry({2, 2, {{5, 0}}});
        WriteTableStream(stream);
        // The table starts with one row, so the two rows checked below come from the file.
        CAlarms& table = NewTable(1);
        Serialize(table, FALSE);
        ASSERT_EQ(table.GetCount(), 2) << c.schema;
        EXPECT_EQ(table.GetAt(1)->GetLogicalNumber(), c.logicalOfFirst) << c.schema;
        EXPECT_EQ(table.GetAt(2)->GetLogicalNumber(), c.logicalOfSecond) << c.schema;
        CAlarmCamerasCollection& first = table.GetAt(1)->GetAlarmCameraCollection();
        // The alarms keep the two and one cameras they were stored with and are not filled up to
        // the model's four.
        ASSERT_EQ(first.GetCount(), 2) << c.schema;
        EXPECT_EQ(first.GetCameraAt(0)->GetCamera(), 3) << c.schema;
        EXPECT_EQ(first.GetCameraAt(0)->GetRemoteFunction(), 0x510) << c.schema;
        EXPECT_EQ(first.GetCameraAt(1)->GetCamera(), 4) << c.schema;
        EXPECT_EQ(table.GetAt(2)->GetAlarmCameraCollection().GetCount(), 1) << c.schema;
    }
}

// ---- the table's members -------------------------------------------------------------------------

TEST_F(AlarmsTest, ResetAllAlarmsPassesTheCallersSinkOnlyOnLine)
{
    RecordingDispatch twin;
    CHardwareDispatch& handle = alarms->GetTwinProxy()->GetHandle();
    handle.Attach(&twin, FALSE);
    handle.SetCookie(0x31);
    COleDispatchDriver driver(alarms->GetIDispatch(TRUE), TRUE);
    static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
    // A typed null, so that the variable argument list carries a pointer and not an integer.
    const LPDISPATCH none = nullptr;
    driver.InvokeHelper(AlarmsDispid::ResetAllAlarms, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, none, LONG{6});
    // The twin is attached by now, so its silence is due to the document being off line. The same
    // call on line then arrives exactly once.
    EXPECT_TRUE(twin.calls.empty());
    document.onLine = TRUE;
    driver.InvokeHelper(AlarmsDispid::ResetAllAlarms, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, none, LONG{6});
    ASSERT_EQ(twin.calls.size(), 1u);
    EXPECT_EQ(twin.calls[0].dispid, AlarmsDispid::ResetAllAlarms);
    ASSERT_EQ(twin.calls[0].args.size(), 3u);
    EXPECT_EQ(twin.calls[0].args[0].value.lVal, 0x31);
    // The null sink is passed on as a null dispatch argument and not left out, so the caller's
    // number keeps its place as argument 2.
    EXPECT_EQ(twin.calls[0].args[1].value.vt, VT_DISPATCH);
    EXPECT_EQ(twin.calls[0].args[1].value.pdispVal, nullptr);
    EXPECT_EQ(twin.calls[0].args[2].value.lVal, 6);
    EXPECT_EQ(document.busyBegun, 0);
}

SHORT AutoSetConfiguration(CAlarms& table, SHORT type)
{
    COleDispatchDriver driver(table.GetIDispatch(TRUE), TRUE);
    // -1 is neither S_OK (0) nor S_FALSE (1), so a result that was never written fails both
    // comparisons. All three values survive the cast to SHORT.
    SCODE result = -1;
    static const BYTE kParams[] = VTS_I2;
    driver.InvokeHelper(AlarmsDispid::DoAutoSetConfiguration, DISPATCH_METHOD, VT_ERROR, &result, kParams, type);
    return static_cast<SHORT>(result);
}

TEST_F(AlarmsTest, UnknownAutomaticSetUpChangesNothing)
{
    // The images of the three tables that a known set-up changes are taken first, so a partial
    // change in one of them would show.
    const Bytes groupsBefore = ImageOf(*groups);
    const Bytes monitorsBefore = ImageOf(*monitors);
    const Bytes alarmsBefore = ImageOf(*alarms);
    EXPECT_EQ(AutoSetConfiguration(*alarms, 3), S_FALSE);
    EXPECT_EQ(ImageOf(*groups), groupsBefore);
    EXPECT_EQ(ImageOf(*monitors), monitorsBefore);
    EXPECT_EQ(ImageOf(*alarms), alarmsBefore);
}

TEST_F(AlarmsTest, AutomaticSetUpMarksTheTablesItChanges)
{
    // The flags are cleared first so that a TRUE below can only come from the set-up.
    groups->SetModified(FALSE);
    monitors->SetModified(FALSE);
    alarms->SetModified(FALSE);
    EXPECT_EQ(AutoSetConfiguration(*alarms, 2), S_OK);
    EXPECT_TRUE(groups->IsModified());
    EXPECT_TRUE(monitors->IsModified());
    EXPECT_TRUE(alarms->IsModified());
    CMonitorGroup& first = *groups->GetAt(1);
    EXPECT_TRUE(first.GetGroupArmed());
    EXPECT_EQ(first.GetAlarmCaptureTime(), -1);
    EXPECT_TRUE(first.GetUserAcknowledgePermitted());
    EXPECT_FALSE(groups->GetAt(2)->GetGroupArmed());
    // All eight monitors end up in group 1, but just monitors 1 and 2 are armed, and monitor 1
    // alone has response mode 1.
    for (LONG m = 1; m <= kMonitors; ++m) {
        const CMonitor& monitor = *monitors->GetAt(m);
        EXPECT_EQ(monitor.GetMonitorGroupValue(), 1) << m;
        EXPECT_EQ(monitor.IsArmed() != FALSE, m <= 2) << m;
        EXPECT_EQ(monitor.GetAlarmResponseModeValue(), m == 1 ? 1 : 0) << m;
    }
    for (LONG n = 1; n <= kAlarms; ++n)
        EXPECT_EQ(Alarm(n).GetArmAlarmSet().GetData()[0], 0x01) << n;

    // The second run finds every value already in place and must leave the flags clear, which
    // shows that marking depends on a real change.
    groups->SetModified(FALSE);
    monitors->SetModified(FALSE);
    alarms->SetModified(FALSE);
    EXPECT_EQ(AutoSetConfiguration(*alarms, 2), S_OK);
    EXPECT_FALSE(groups->IsModified());
    EXPECT_FALSE(monitors->IsModified());
    EXPECT_FALSE(alarms->IsModified());
}

TEST_F(AlarmsTest, LowerCameraLimitTakesTheCamerasAboveItFromTheAlarms)
{
    // 264 equals the coming limit and stays; 265 and 320 lie above it and become 0. They have to
    // be assigned now, while the limit is still 320, or the alarms would refuse them.
    AlarmCamera(1, 1).SetCamera(264);
    AlarmCamera(1, 2).SetCamera(265);
    AlarmCamera(2, 3).SetCamera(320);
    alarms->SetModified(FALSE);
    // Model 7 has 264 cameras.
    document.systemModel = 7;
    // The new capacity is made after the model has changed, so that it describes model 7.
    CCapacity* smaller = new CCapacity(&document);
    document.capacity = smaller;
    alarms->LimitAlarmCameras();
    // The fixture's capacity goes back before the smaller one is released, so the document is not
    // left pointing at a released object.
    document.capacity = capacity;
    smaller->InternalRelease();
    EXPECT_EQ(AlarmCamera(1, 1).GetCamera(), 264);
    EXPECT_EQ(AlarmCamera(1, 2).GetCamera(), 0);
    EXPECT_EQ(AlarmCamera(2, 3).GetCamera(), 0);
    EXPECT_EQ(AlarmCamera(12, 0).GetCamera(), 12);
    // Taking cameras away here does not mark the table, unlike a client's or the editor's change
    // of a camera.
    EXPECT_FALSE(alarms->IsModified());
}

TEST_F(AlarmsTest, NewObjectIsAnEmptyDetachedAlarmTable)
{
    LPDISPATCH made = alarms->NewObject();
    // The cast gives null for an object of another class, and the assertion then stops the test
    // before table is used.
    auto* table = dynamic_cast<CAlarms*>(CCmdTarget::FromIDispatch(made));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCount(), 0);
    EXPECT_EQ(table->GetDocumentPointer(), nullptr);
    EXPECT_EQ(table->GetObjectType(), static_cast<LONG>(ObjectTypeCode::Alarms));
    made->Release();
}

TEST_F(AlarmsTest, CopyObjectCopiesTheRowsBothTablesHave)
{
    CAlarms& source = NewTable(2);
    source.GetAt(1)->SetAlarmType(2);
    // The number has to be cleared before the title flag is set, because unconfiguring an alarm
    // resets that flag.
    source.GetAt(2)->SetLogicalNumber(kUnconfigured);
    source.GetAt(2)->SetEnableTitle(TRUE);
    CAlarms& target = NewTable(3);
    // A new table may already be marked, so the flag is cleared to let the last check speak for
    // the copy alone.
    target.SetModified(FALSE);
    target.CopyObject(source.GetIDispatch(FALSE));
    EXPECT_EQ(target.GetAt(1)->GetAlarmType(), 2);
    EXPECT_TRUE(target.GetAt(2)->GetEnableTitle());
    // The source has two rows and the target three, so row 3 has no counterpart and keeps its
    // default title.
    EXPECT_EQ(target.GetAt(3)->GetText(), Padded("Alarm3", 16).c_str());
    // The unassigned copy leaves the configured rows, and the next save writes the copy.
    EXPECT_EQ(target.GetConfiguredRows().GetRows(), (std::vector<CNumberedObject*>{target.GetAt(1), target.GetAt(3)}));
    EXPECT_TRUE(target.IsModified());
}

TEST_F(AlarmsTest, CopyObjectFromAnythingButAnAlarmTableIsRefused)
{
    CAlarms& target = NewTable(2);
    // A value other than the default is set, so a refused copy that cleared the rows would change
    // the image.
    target.GetAt(1)->SetAlarmType(1);
    const Bytes before = ImageOf(target);
    RecordingDispatch stranger;
    // Three kinds of wrong source: a dispatch object foreign to the program, a table of another
    // class, and null. All get E_INVALIDARG.
    for (LPDISPATCH source :
         {static_cast<LPDISPATCH>(&stranger), monitors->GetIDispatch(FALSE), static_cast<LPDISPATCH>(nullptr)}) {
        COleDispatchDriver driver(target.GetIDispatch(TRUE), TRUE);
        static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
        EXPECT_EQ(ErrorOf([&] {
                      driver.InvokeHelper(TableDispid::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, source,
                                          LONG{0});
                  }),
                  E_INVALIDARG);
        // Compared after every source, so a refusal that had already altered a row would be tied
        // to the source that caused it.
        EXPECT_EQ(ImageOf(target), before);
    }
}

}  // namespace

}  // namespace corvane::corv
