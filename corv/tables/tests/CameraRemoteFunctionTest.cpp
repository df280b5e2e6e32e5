// Camera remote-function pairs: the two members as clients set them, bounded by the document's
// camera limit, and the archive forms of old and new files and of memory images.
#include "corv/tables/CameraRemoteFunction.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/tests/ModelFixture.h"

#include "shared/CameraRemoteFunctionDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MemFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace corvane::corv {

using namespace model_test;

namespace {

namespace D = CameraRemoteFunctionDispid;
using Bytes = std::vector<BYTE>;

// A document of model 7 (264 cameras) with its capacity.
class PairTest : public testing::Test {
protected:
    // Links the capacity to the document before any camera is put, because SetCamera refuses a
    // camera when the document has none. Both FALSE arguments leave the reference count alone, so
    // the driver only borrows the pair and the destructor releases it.
    PairTest()
    {
        m_document.systemModel = 7;
        m_pCapacity = new CCapacity(&m_document);
        m_document.capacity = m_pCapacity;
        m_pPair = new CCameraRemoteFunction(&m_document);
        m_driver.AttachDispatch(m_pPair->GetIDispatch(FALSE), FALSE);
    }
    ~PairTest() override
    {
        // The driver goes first, as it holds a bare pointer to the pair.
        m_driver.ReleaseDispatch();
        m_pPair->InternalRelease();
        m_pCapacity->InternalRelease();
    }

    LONG Property(DISPID dispid)
    {
        // No case expects -99, so a get that leaves the value unwritten shows up as a mismatch.
        LONG value = -99;
        m_driver.GetProperty(dispid, VT_I4, &value);
        return value;
    }

    CTestDocument m_document;
    CCapacity* m_pCapacity;
    CCameraRemoteFunction* m_pPair;
    COleDispatchDriver m_driver;
};

struct PutCase {
    const char* name;
    DISPID dispid;
    // Set through the member function, so that the put under test is the only call that goes
    // through IDispatch. A refused put shows as an after equal to before.
    LONG before;
    LONG put;
    LONG after;
};

// For the camera, 264 is taken, while 265 leaves the earlier 5 in place; 0 is accepted and means
// no camera. The remote function has no such bounds: 0x7000510 keeps its high half and -3 is
// stored as it is.
const PutCase kPuts[] = {
    {"CameraNegative", D::Camera, 0, -1, 0},
    {"CameraUnchanged", D::Camera, 0, 0, 0},
    {"CameraAboveTheLimit", D::Camera, 5, 265, 5},
    {"CameraAtTheLimit", D::Camera, 0, 264, 264},
    {"CameraBackToNone", D::Camera, 12, 0, 0},
    {"RemoteFunction", D::RemoteFunction, 0, 0x7000510, 0x7000510},
    {"RemoteFunctionNegative", D::RemoteFunction, 3, -3, -3},
};

class Puts : public PairTest, public testing::WithParamInterface<PutCase> {};

TEST_P(Puts, StoreWhatTheDocumentAllows)
{
    const PutCase& c = GetParam();
    if (c.dispid == D::Camera)
        m_pPair->SetCamera(c.before);
    else
        m_pPair->SetRemoteFunction(c.before);
    m_driver.SetProperty(c.dispid, VT_I4, c.put);
    EXPECT_EQ(Property(c.dispid), c.after);
    // Even an accepted put leaves the document's modified flag alone.
    EXPECT_FALSE(m_document.modified);
}

INSTANTIATE_TEST_SUITE_P(Members, Puts, testing::ValuesIn(kPuts), [](const auto& info) { return info.param.name; });

// A setter returns TRUE only when the stored value changes. The refused 265 and the repeated 7
// both give FALSE, so the result alone can't tell a refusal from an unchanged value.
TEST_F(PairTest, TheSettersSayWhetherTheValueChanged)
{
    EXPECT_TRUE(m_pPair->SetCamera(7));
    EXPECT_FALSE(m_pPair->SetCamera(7));
    EXPECT_FALSE(m_pPair->SetCamera(265));
    EXPECT_TRUE(m_pPair->SetRemoteFunction(0x510));
    EXPECT_FALSE(m_pPair->SetRemoteFunction(0x510));
    EXPECT_EQ(m_pPair->GetCamera(), 7);
    EXPECT_EQ(m_pPair->GetRemoteFunction(), 0x510);
}

// With no capacity to give a limit, or no document at all, even camera 1 is refused. The remote
// function needs neither, so the detached pair still stores 2.
TEST(CameraRemoteFunction, WithoutACapacityTakesNoCamera)
{
    CTestDocument document;
    CCameraRemoteFunction* pair = new CCameraRemoteFunction(&document);
    EXPECT_FALSE(pair->SetCamera(1));
    CCameraRemoteFunction* detached = new CCameraRemoteFunction(nullptr);
    EXPECT_FALSE(detached->SetCamera(1));
    EXPECT_TRUE(detached->SetRemoteFunction(2));
    pair->InternalRelease();
    detached->InternalRelease();
}

// A file archive that reads the bytes from a file on disk, as the configuration file's
// streams are not memory archives.
class FileOf {
public:
    // The name carries only the process id, so keep one FileOf alive at a time in a process. The
    // stream is closed before CFile opens the path, which puts the buffered bytes on disk.
    explicit FileOf(const Bytes& bytes)
        : m_path(std::filesystem::temp_directory_path() / ("pair-" + std::to_string(::getpid()) + ".bin"))
    {
        std::FILE* out = std::fopen(m_path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        m_file = std::make_unique<CFile>(m_path.c_str(), CFile::modeRead);
    }
    FileOf(const FileOf&) = delete;
    FileOf& operator=(const FileOf&) = delete;
    ~FileOf()
    {
        // Closes the file before its path is removed.
        m_file.reset();
        std::filesystem::remove(m_path);
    }
    CFile* File() { return m_file.get(); }

private:
    std::filesystem::path m_path;
    std::unique_ptr<CFile> m_file;
};

struct LoadCase {
    const char* name;
    bool memory;
    UINT schema;
    Bytes bytes;
    // Matters for the two-byte forms, which replace only the low half of the remote function.
    LONG remoteBefore;
    LONG camera;
    LONG remoteFunction;
};

// Values are little-endian: 05 00 00 00 is camera 5 and 01 01 00 00 is 257. In the two-byte form
// 10 05 is 0x510, and over an earlier 0x7000000 it gives 0x7000510; FF FF gives 0xFFFF, not -1.
// Schema 3 and the memory image hold four bytes, so 10 05 00 07 gives 0x7000510 directly.
const LoadCase kLoads[] = {
    {"Schema2File", false, 2, {0x05, 0x00, 0x00, 0x00, 0x10, 0x05}, 0, 5, 0x510},
    {"Schema2FileKeepsTheHighHalf", false, 2, {0x05, 0x00, 0x00, 0x00, 0x10, 0x05}, 0x7000000, 5, 0x7000510},
    {"FileWithoutSchema", false, kSchemaNotGiven, {0x01, 0x01, 0x00, 0x00, 0xFF, 0xFF}, 0, 257, 0xFFFF},
    {"Schema3File", false, 3, {0x05, 0x00, 0x00, 0x00, 0x10, 0x05, 0x00, 0x07}, 0, 5, 0x7000510},
    {"MemoryImage", true, kMemorySchema, {0x05, 0x00, 0x00, 0x00, 0x10, 0x05, 0x00, 0x07}, 0, 5, 0x7000510},
};

class Loads : public PairTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(Loads, ReadTheCodeInTheWidthTheArchiveHolds)
{
    const LoadCase& c = GetParam();
    m_pPair->SetRemoteFunction(c.remoteBefore);
    // A copy, because CMemFile wants a writable buffer and works on it in place; it has to outlive
    // the archive.
    Bytes bytes = c.bytes;
    std::unique_ptr<FileOf> onDisk;
    CMemFile inMemory(bytes.data(), static_cast<UINT>(bytes.size()));
    if (!c.memory)
        onDisk = std::make_unique<FileOf>(bytes);
    CArchive archive(c.memory ? static_cast<CFile*>(&inMemory) : onDisk->File(), CArchive::load);
    m_pPair->SerializeData(archive, c.schema);
    BYTE extra = 0;
    // Nothing may be left over: a load that took two bytes where the form holds four would still
    // find one here.
    EXPECT_EQ(archive.Read(&extra, 1), 0u);
    EXPECT_EQ(m_pPair->GetCamera(), c.camera);
    EXPECT_EQ(m_pPair->GetRemoteFunction(), c.remoteFunction);
}

INSTANTIATE_TEST_SUITE_P(Archives, Loads, testing::ValuesIn(kLoads), [](const auto& info) { return info.param.name; });

TEST_F(PairTest, IsStoredAsTwo32BitValues)
{
    m_pPair->SetCamera(264);
    m_pPair->SetRemoteFunction(0x7000510);
    CMemFile file;
    {
        // The inner scope ends the archive, which flushes its buffer into the file before the
        // length is taken.
        CArchive archive(&file, CArchive::store);
        m_pPair->SerializeData(archive, kMemorySchema);
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    // Storing leaves the position at the end of the file. Of the expected bytes, 264 is 0x108,
    // hence 08 01 00 00.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(bytes, (Bytes{0x08, 0x01, 0x00, 0x00, 0x10, 0x05, 0x00, 0x07}));
}

}  // namespace

}  // namespace corvane::corv
