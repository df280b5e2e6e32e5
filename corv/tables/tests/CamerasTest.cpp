// The camera table: its transfers and the video-loss configuration through its twin, the
// camera count and keyboard sets, new and copied tables, its stream in the configuration file
// at each schema, its memory image, and the video-loss response sink.
#include "corv/tables/ConfigureVideoLossResponseSink.h"
#include "corv/tables/tests/CameraFixture.h"

#include "corv/core/model/tests/RecordingSink.h"

#include "shared/CameraDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/RowDispids.h"
#include "shared/TableDispids.h"

#include "platform/mfc/OleStreamFile.h"
#include "platform/ole/Storage.h"
#include "platform/ole/StorageText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace camera_test;
using model_test::ErrorOf;

namespace {

namespace C = CameraDispid;
namespace Cs = CamerasDispid;
namespace T = TableDispid;

// ---- transfers ----------------------------------------------------------------------------------

constexpr LONG kTwinCookie = 0x77;
constexpr LONG kTransferId = 5;
const BYTE kSinkAndId[] = VTS_DISPATCH VTS_I4;

class CamerasTransfer : public testing::Test {
protected:
    CamerasTransfer()
    {
        BindTwin(*cameras.table, hardware, kTwinCookie);
        cameras.document.transferSink = &defaultSink;
    }
    ~CamerasTransfer() override { hardware.calls.clear(); }

    // Calls member dispid of the table as a client does; the error it raised, or S_OK.
    SCODE Call(DISPID dispid, LPDISPATCH sink)
    {
        return ErrorOf([&] {
            COleDispatchDriver driver(cameras.table->GetIDispatch(FALSE), FALSE);
            driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkAndId, sink, kTransferId);
        });
    }

    RecordingDispatch hardware;
    RecordingDispatch defaultSink;
    RecordingDispatch callersSink;
    CameraDocument cameras{2};
};

struct TransferCase {
    DISPID member;
    DISPID twinMember;
};

const TransferCase kTransfers[] = {
    {T::Download, T::DownloadOther},
    {T::Upload, T::UploadOther},
    {T::DownloadOther, T::DownloadOther},
    {T::UploadOther, T::UploadOther},
    {T::DownloadLockout, T::DownloadLockout},
    {T::UploadLockout, T::UploadLockout},
    {Cs::DownloadVideoLossResponse, Cs::DownloadVideoLossResponse},
    {Cs::UploadVideoLossResponse, Cs::UploadVideoLossResponse},
    {Cs::DownloadRemoteLockout, Cs::DownloadRemoteLockout},
    {Cs::UploadRemoteLockout, Cs::UploadRemoteLockout},
};

TEST_F(CamerasTransfer, OnLineTheTwinTransfersTheTableToTheGivenOrTheTablesOwnSink)
{
    cameras.document.onLine = TRUE;
    for (const TransferCase& c : kTransfers) {
        for (LPDISPATCH sink : {static_cast<LPDISPATCH>(&callersSink), static_cast<LPDISPATCH>(nullptr)}) {
            hardware.calls.clear();
            cameras.document.busyBegun = 0;
            EXPECT_EQ(Call(c.member, sink), S_OK) << c.member;
            EXPECT_EQ(cameras.document.busyBegun, 1) << c.member;
            ASSERT_EQ(hardware.calls.size(), 1u) << c.member;
            const RecordedCall& call = hardware.calls[0];
            EXPECT_EQ(call.dispid, c.twinMember) << c.member;
            ASSERT_EQ(call.args.size(), 4u) << c.member;
            EXPECT_EQ(call.args[0].value.lVal, kTwinCookie) << c.member;
            EXPECT_EQ(call.args[1].value.pdispVal, cameras.table->GetIDispatch(FALSE)) << c.member;
            EXPECT_EQ(call.args[2].value.pdispVal, sink != nullptr ? sink : &defaultSink) << c.member;
            EXPECT_EQ(call.args[3].value.lVal, kTransferId) << c.member;
        }
    }
}

TEST_F(CamerasTransfer, OffLineNothingIsSent)
{
    for (const TransferCase& c : kTransfers)
        EXPECT_EQ(Call(c.member, &callersSink), S_OK) << c.member;
    EXPECT_EQ(Call(Cs::ConfigureVideoLossResponse, &callersSink), S_OK);
    EXPECT_TRUE(hardware.calls.empty());
    EXPECT_EQ(cameras.document.busyBegun, 0);
}

TEST_F(CamerasTransfer, TwinFailureEndsTheBusyPeriodAndReachesTheCaller)
{
    cameras.document.onLine = TRUE;
    hardware.answerHresult = E_FAIL;
    EXPECT_NE(Call(T::DownloadLockout, nullptr), S_OK);
    EXPECT_EQ(cameras.document.busyBegun, 1);
    EXPECT_EQ(cameras.document.busyEnded, 1);
    hardware.calls.clear();
    EXPECT_EQ(cameras.document.m_dwRef, 1);
}

TEST_F(CamerasTransfer, ConfigureVideoLossResponsePassesOnlyTheCallersSinkAndId)
{
    cameras.document.onLine = TRUE;
    for (LPDISPATCH sink : {static_cast<LPDISPATCH>(&callersSink), static_cast<LPDISPATCH>(nullptr)}) {
        hardware.calls.clear();
        EXPECT_EQ(Call(Cs::ConfigureVideoLossResponse, sink), S_OK);
        ASSERT_EQ(hardware.calls.size(), 1u);
        const RecordedCall& call = hardware.calls[0];
        EXPECT_EQ(call.dispid, Cs::ConfigureVideoLossResponse);
        ASSERT_EQ(call.args.size(), 3u);
        EXPECT_EQ(call.args[1].value.pdispVal, sink);
        EXPECT_EQ(call.args[2].value.lVal, kTransferId);
    }
    EXPECT_EQ(cameras.document.busyBegun, 0);
}

// ---- the camera count ---------------------------------------------------------------------------

TEST(CamerasCount, ShrinkingReleasesTheCamerasBeyondAndGrowingMakesThemAgain)
{
    CameraDocument cameras(64);
    CCamera& kept = cameras.Camera(32);
    auto sink = sink_test::MakeSink();
    LPDISPATCH dropped = cameras.table->Item(40);
    CCamera* droppedCamera = &cameras.Camera(40);
    droppedCamera->Advise(sink, 1);
    cameras.Camera(32).SetIconIdentity(9);

    cameras.table->SetCameraCount(32);
    ASSERT_EQ(cameras.table->GetCount(), 32);
    EXPECT_EQ(&cameras.Camera(32), &kept);
    EXPECT_EQ(kept.GetIconIdentity(), 9);
    EXPECT_TRUE(droppedCamera->GetAdviseList().IsEmpty());
    EXPECT_EQ(droppedCamera->GetNumber(), 0);
    EXPECT_EQ(cameras.table->GetConfiguredItemsMask(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00}));
    dropped->Release();

    cameras.table->SetCameraCount(64);
    ASSERT_EQ(cameras.table->GetCount(), 64);
    for (LONG n = 33; n <= 64; ++n) {
        EXPECT_EQ(cameras.Camera(n).GetNumber(), n);
        EXPECT_EQ(cameras.Camera(n).GetLogicalNumber(), kUnconfigured) << n;
        EXPECT_EQ(Client(cameras.Camera(n)).GetShort(C::CameraType), 1) << n;
    }
    EXPECT_EQ(cameras.table->GetConfiguredRows().GetCount(), 32);
    EXPECT_EQ(cameras.document.m_dwRef, 1);
}

TEST(CamerasCount, CamerasGrownWithTheSwitchersCapacityStartUnassigned)
{
    CameraDocument cameras(3);
    EXPECT_EQ(cameras.table->Grow(5), 5);
    EXPECT_EQ(cameras.Camera(5).GetLogicalNumber(), kUnconfigured);
    EXPECT_EQ(cameras.table->GetConfiguredRows().GetCount(), 3);
}

struct KeyboardSetCase {
    const char* label;
    LONG keyboards;  // rows of the keyboard table: the sets' first length
    SHORT model;     // whose KeyboardLimit the sets follow
    bool extend;     // ResizeKeyboardSets rather than SetCameraCount
    SHORT length;
};

const KeyboardSetCase kKeyboardSets[] = {
    {"CountCutsToTheLimit", 16, 6, false, 1},
    {"CountNeverGrows", 4, 2, false, 1},
    {"ResizeGrowsToTheLimit", 4, 2, true, 2},
    {"ResizeNeverCuts", 16, 6, true, 2},
};

TEST(CamerasCount, KeyboardSetsFollowTheKeyboardLimit)
{
    for (const KeyboardSetCase& c : kKeyboardSets) {
        CameraDocument cameras(2, c.keyboards, c.model);
        CCamera& camera = cameras.Camera(2);
        const BYTE locked[] = {0x81, 0x01};
        camera.ReplaceLockedKeyboards(locked);
        camera.ReplaceRemoteFunctionLockedKeyboards(locked);
        if (c.extend)
            cameras.table->ResizeKeyboardSets();
        else
            cameras.table->SetCameraCount(2);
        for (const CBitSet* set : {&camera.GetLockedKeyboardsSet(), &camera.GetRemoteFunctionLockedKeyboardsSet()}) {
            ASSERT_EQ(set->GetLength(), c.length) << c.label;
            EXPECT_EQ(set->GetData()[0], 0x81) << c.label;
        }
        EXPECT_EQ(camera.GetLockedUsersSet().GetLength(), 2) << c.label;
    }
}

TEST(CamerasCount, TheFreeLogicalNumberIsTheLowestUnused)
{
    CameraDocument cameras(3);
    EXPECT_EQ(cameras.table->FindFreeLogicalNumber(), 4);
    cameras.Camera(2).SetLogicalNumber(kUnconfigured);
    EXPECT_EQ(cameras.table->FindFreeLogicalNumber(), 2);
}

// ---- new and copied tables ----------------------------------------------------------------------

TEST(CamerasObjects, ANewTableIsDetachedAndEmpty)
{
    CameraDocument cameras(2);
    LPDISPATCH made = cameras.table->NewObject();
    ASSERT_NE(made, nullptr);
    {
        COleDispatchDriver table(made, FALSE);
        LONG type = 0;
        LONG count = -1;
        table.GetProperty(ObjectDispid::ObjectType, VT_I4, &type);
        table.GetProperty(T::Count, VT_I4, &count);
        EXPECT_EQ(type, ObjectTypeCode::Cameras);
        EXPECT_EQ(count, 0);
    }
    made->Release();
    EXPECT_EQ(cameras.document.m_dwRef, 1);
}

TEST(CamerasObjects, CopyObjectCopiesTheCamerasBothTablesHave)
{
    CameraDocument source(2);
    Client(source.Camera(1)).Put(C::CameraGroup, VT_I4, 11);
    Client(source.Camera(2)).Put(C::CameraGroup, VT_I4, 12);
    CameraDocument target(3);
    Client(target.Camera(3)).Put(C::CameraGroup, VT_I4, 13);
    target.table->SetModified(FALSE);

    COleDispatchDriver table(target.table->GetIDispatch(FALSE), FALSE);
    const BYTE params[] = VTS_DISPATCH VTS_I4;
    table.InvokeHelper(T::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, params, source.table->GetIDispatch(FALSE),
                       0L);
    for (const LONG n : {1L, 2L, 3L})
        EXPECT_EQ(Client(target.Camera(n)).GetLong(C::CameraGroup), 10 + n) << n;
    EXPECT_TRUE(target.table->IsModified());
}

TEST(CamerasObjects, CopyObjectRefusesAnythingButACameraTable)
{
    CameraDocument target(2);
    Client(target.Camera(1)).Put(C::CameraGroup, VT_I4, 4);
    target.table->SetModified(FALSE);
    RecordingDispatch foreign;
    COleDispatchDriver table(target.table->GetIDispatch(FALSE), FALSE);
    const BYTE params[] = VTS_DISPATCH VTS_I4;
    for (LPDISPATCH source : {static_cast<LPDISPATCH>(&foreign), target.users->GetIDispatch(FALSE),
                              target.Camera(2).GetIDispatch(FALSE), static_cast<LPDISPATCH>(nullptr)}) {
        EXPECT_EQ(
            ErrorOf([&] { table.InvokeHelper(T::CopyObject, DISPATCH_METHOD, VT_EMPTY, nullptr, params, source, 0L); }),
            E_INVALIDARG);
    }
    EXPECT_EQ(Client(target.Camera(1)).GetLong(C::CameraGroup), 4);
    EXPECT_FALSE(target.table->IsModified());
    EXPECT_TRUE(foreign.calls.empty());
}

// ---- the stream and the memory image ------------------------------------------------------------

constexpr DWORD kCreateRoot = STGM_TRANSACTED | STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr char kStorageName[] = "Camera Table";
constexpr char kStreamName[] = "Camera Table Stream";

// Little-endian values, as the archive writes them.
class Writer {
public:
    Writer& U8(BYTE value)
    {
        bytes.push_back(value);
        return *this;
    }
    Writer& U16(WORD value) { return U8(static_cast<BYTE>(value)).U8(static_cast<BYTE>(value >> 8)); }
    Writer& I32(LONG value)
    {
        const auto word = static_cast<DWORD>(value);
        return U16(static_cast<WORD>(word)).U16(static_cast<WORD>(word >> 16));
    }
    Writer& Text(const std::string& text)
    {
        for (const char c : text)
            U8(static_cast<BYTE>(c));
        return *this;
    }
    Writer& Set(const Bytes& set)
    {
        U16(static_cast<WORD>(set.size()));
        bytes.insert(bytes.end(), set.begin(), set.end());
        return *this;
    }

    Bytes bytes;
};

struct CameraRecord {
    LONG number;
    LONG logical;
    const char* title;
    Bytes lockedUsers;
    Bytes lockedKeyboards;
    Bytes remoteFunctionKeyboards;
    Bytes remoteFunctionUsers;
    LONG fields[6];  // type, remote id, bay, trunk monitor, group, video-loss response
    LONG controllable;
};

// A camera's record: the named part (title, wide title, number, client storage, logical
// number), the four sets and the 32-bit fields, IsControllable when the schema has it.
void Append(Writer& out, const CameraRecord& camera, bool withControllable)
{
    const std::string title = static_cast<LPCTSTR>(Padded(camera.title));
    out.U8(static_cast<BYTE>(title.size())).Text(title).I32(static_cast<LONG>(title.size()) - 1);
    for (const char c : title)
        out.U16(static_cast<WORD>(c));
    out.I32(camera.number).I32(0).I32(camera.logical);
    out.Set(camera.lockedUsers).Set(camera.lockedKeyboards);
    out.Set(camera.remoteFunctionKeyboards).Set(camera.remoteFunctionUsers);
    for (const LONG field : camera.fields)
        out.I32(field);
    if (withControllable)
        out.I32(camera.controllable);
}

const CameraRecord kFirst{1, 1, "Camera 1", {0, 0}, {0}, {0}, {0, 0}, {0, 0, 0, 0, 0, 0}, 0};
const CameraRecord kSecond{2, 7, "Gate", {0x01, 0x02}, {0x04}, {0x08}, {0x00, 0x03}, {2, 1, 1, 3, 12, 1}, 1};

// A camera table stream: the class record, the counts, the records.
Bytes Stream(WORD schema, bool withControllable)
{
    Writer out;
    out.U16(schema).U16(8).Text("CCameras").I32(2).I32(2);
    Append(out, kFirst, withControllable);
    Append(out, kSecond, withControllable);
    return out.bytes;
}

// Gives camera 2 of a table of two the values of kSecond.
void MakeSecond(CCamera& camera)
{
    Client client(camera);
    client.Put(C::CameraType, VT_I2, 1);
    client.Put(C::CameraType, VT_I2, 2);
    client.Put(C::TrunkMonitor, VT_I4, 3);
    client.Put(C::CameraGroup, VT_I4, 12);
    client.Put(C::EnableVideoLossResponse, VT_BOOL, TRUE);
    client.Put(C::IsControllable, VT_BOOL, TRUE);
    client.Put(C::RemoteID, VT_BOOL, TRUE);
    client.PutBstr(RowDispid::LockedUsers, {0x01, 0x02});
    client.PutBstr(RowDispid::LockedKeyboards, {0x04});
    client.PutBstr(C::RemoteFunctionLockedKeyboards, {0x08});
    client.PutBstr(C::RemoteFunctionLockedUsers, {0x00, 0x03});
    camera.SetLogicalNumber(7);
    camera.SetTitle("Gate");
}

class CamerasStream : public testing::Test {
protected:
    CamerasStream()
        : path(testing::TempDir() + "cameras-" + testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
               std::to_string(getpid()) + ".cvn")
    {
        EXPECT_EQ(StgCreateDocfile(StorageWideFromUtf8(path).c_str(), kCreateRoot, 0, &root), S_OK);
        cameras.document.root = root;
    }
    ~CamerasStream() override
    {
        root.Release();
        std::remove(path.c_str());
    }

    // The table as the document's save (storing) or open hands it an archive.
    void Serialize(BOOL storing)
    {
        COleStreamFile contents;
        ASSERT_TRUE(contents.CreateStream(root, "Contents"));
        CArchive archive(&contents, storing ? CArchive::store : CArchive::load);
        cameras.table->Serialize(archive);
        archive.Close();
    }

    void WriteStream(const Bytes& stream)
    {
        CComPtr<IStorage> storage;
        ASSERT_EQ(
            root->CreateStorage(StorageWideFromUtf8(kStorageName).c_str(), kElement | STGM_TRANSACTED, 0, 0, &storage),
            S_OK);
        CComPtr<IStream> element;
        ASSERT_EQ(storage->CreateStream(StorageWideFromUtf8(kStreamName).c_str(), kElement, 0, 0, &element), S_OK);
        ASSERT_EQ(element->Write(stream.data(), static_cast<ULONG>(stream.size()), nullptr), S_OK);
        ASSERT_EQ(storage->Commit(STGC_OVERWRITE), S_OK);
    }

    Bytes ReadStream()
    {
        CComPtr<IStorage> storage;
        EXPECT_EQ(root->OpenStorage(StorageWideFromUtf8(kStorageName).c_str(), nullptr,
                                    STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &storage),
                  S_OK);
        CComPtr<IStream> element;
        if (storage)
            storage->OpenStream(StorageWideFromUtf8(kStreamName).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0,
                                &element);
        Bytes bytes;
        BYTE chunk[256];
        ULONG read = 0;
        while (element && SUCCEEDED(element->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        return bytes;
    }

    const std::string path;
    CComPtr<IStorage> root;
    CameraDocument cameras{2};
};

TEST_F(CamerasStream, IsWrittenInTheCurrentLayout)
{
    MakeSecond(cameras.Camera(2));
    Serialize(TRUE);
    EXPECT_EQ(ReadStream(), Stream(12, true));
    EXPECT_FALSE(cameras.table->IsModified());
}

struct SchemaCase {
    WORD schema;
    bool withControllable;
    BOOL controllable;
};

TEST_F(CamerasStream, OlderSchemasAreReadThroughTheirGates)
{
    for (const SchemaCase& c : {SchemaCase{5, false, FALSE}, SchemaCase{6, true, TRUE}, SchemaCase{12, true, TRUE}}) {
        WriteStream(Stream(c.schema, c.withControllable));
        Serialize(FALSE);
        ASSERT_EQ(cameras.table->GetCount(), 2) << c.schema;
        CCamera& second = cameras.Camera(2);
        Client client(second);
        EXPECT_EQ(client.GetBool(C::IsControllable), c.controllable) << c.schema;
        EXPECT_EQ(second.GetLogicalNumber(), 7) << c.schema;
        EXPECT_EQ(second.GetText(), Padded("Gate")) << c.schema;
        EXPECT_EQ(client.GetShort(C::CameraType), 2) << c.schema;
        EXPECT_EQ(client.GetLong(C::TrunkMonitor), 3) << c.schema;
        EXPECT_EQ(client.GetLong(C::CameraGroup), 12) << c.schema;
        EXPECT_TRUE(client.GetBool(C::EnableVideoLossResponse)) << c.schema;
        EXPECT_EQ(client.GetBstrCodes(C::RemoteFunctionLockedUsers), (std::vector<int>{0x00, 0x03})) << c.schema;
        EXPECT_EQ(cameras.table->IsModified(), c.schema != 12 ? TRUE : FALSE) << c.schema;
    }
}

TEST_F(CamerasStream, AFileThatNamesNoSchemaLeavesTheControllableFlag)
{
    constexpr LONG kNextValue = 0x5A5A5A5A;
    Writer out;
    Append(out, kSecond, false);
    out.I32(kNextValue);
    COleStreamFile file;
    ASSERT_TRUE(file.CreateStream(root, "Row"));
    file.Write(out.bytes.data(), static_cast<UINT>(out.bytes.size()));
    file.SeekToBegin();
    CCamera& camera = cameras.Camera(1);
    Client(camera).Put(C::IsControllable, VT_BOOL, TRUE);
    CArchive archive(&file, CArchive::load);
    camera.SerializeData(archive, kSchemaNotGiven);
    LONG next = 0;
    archive >> next;
    EXPECT_EQ(next, kNextValue);
    EXPECT_TRUE(Client(camera).GetBool(C::IsControllable));
    EXPECT_EQ(Client(camera).GetLong(C::CameraGroup), 12);
}

TEST(CamerasImage, RawDataCarriesEveryFieldAndReadsBackIntoATable)
{
    CameraDocument source(2);
    MakeSecond(source.Camera(2));
    VARIANT image = source.table->GetRawData();
    ASSERT_EQ(image.vt, VT_BSTR);
    const auto* bytes = reinterpret_cast<const BYTE*>(image.bstrVal);
    const Bytes stream = Stream(12, true);
    const Bytes expected(stream.begin() + 12, stream.end());
    EXPECT_EQ(Bytes(bytes, bytes + expected.size()), expected);

    CameraDocument target(2);
    target.table->SetRawData(image);
    VariantClear(&image);
    EXPECT_TRUE(Client(target.Camera(2)).GetBool(C::IsControllable));
    EXPECT_EQ(model_test::ImageOf(*target.table), model_test::ImageOf(*source.table));
}

// ---- the video-loss response sink ---------------------------------------------------------------

TEST(ConfigureVideoLossResponseSink, TheAnswerResumesTheStatusApplication)
{
    model_test::CTestDocument document;
    for (CConfigurationDocument* owner :
         {static_cast<CConfigurationDocument*>(&document), static_cast<CConfigurationDocument*>(nullptr)}) {
        auto* sink = new CConfigureVideoLossResponseSink(owner);
        COleDispatchDriver driver(sink->GetIDispatch(FALSE), FALSE);
        const BYTE params[] = VTS_I4 VTS_SCODE;
        driver.InvokeHelper(Cs::ConfigureVideoLossResponse, DISPATCH_METHOD, VT_EMPTY, nullptr, params, 1L, E_FAIL);
        LPUNKNOWN face = nullptr;
        EXPECT_EQ(sink->GetIDispatch(FALSE)->QueryInterface(kConfigureVideoLossResponseSinkInterface,
                                                            reinterpret_cast<void**>(&face)),
                  S_OK);
        if (face != nullptr)
            face->Release();
        sink->InternalRelease();
    }
    EXPECT_EQ(document.statusApplicationResumes, 1);
}

}  // namespace

}  // namespace corvane::corv
