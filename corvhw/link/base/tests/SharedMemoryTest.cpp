/*
 * Checks that a shared memory section can be written over its whole size and reached through a
 * duplicated handle, and that duplicating into a process that does not exist gives null.
 */
#include "corvhw/link/base/SharedMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvane::corvhw {

namespace {

constexpr DWORD kSize = 4096;

TEST(SharedMemory, ViewIsReadWriteOfTheGivenSize)
{
    CSharedMemory memory(kSize);
    ASSERT_NE(memory.GetView(), nullptr);
    EXPECT_EQ(memory.GetSize(), kSize);
    auto* bytes = static_cast<unsigned char*>(memory.GetView());
    bytes[0] = 0x5A;
    // The last byte differs from the first, so both ends of the view are shown to be separate,
    // writable memory.
    bytes[kSize - 1] = 0xA5;
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[kSize - 1], 0xA5);
}

TEST(SharedMemory, DuplicatedHandleReachesTheSameSection)
{
    CSharedMemory memory(kSize);
    ASSERT_NE(memory.GetView(), nullptr);
    std::memcpy(memory.GetView(), "ring", 5);
    // Duplicating into this same process lets the test map the new handle itself. The five bytes
    // copied above include the terminating zero.
    HANDLE duplicate = DuplicateHandleToProcess(memory.GetHandle(), GetCurrentProcessId(), 0);
    ASSERT_NE(duplicate, nullptr);
    void* view = MapViewOfFile(duplicate, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(static_cast<const char*>(view), "ring");
    UnmapViewOfFile(view);
    CloseHandle(duplicate);
}

TEST(SharedMemory, DuplicateToAMissingProcessFails)
{
    CSharedMemory memory(kSize);
    // Above the kernel's largest process id.
    constexpr DWORD kNoSuchProcess = 0x7FFFFFF0;
    EXPECT_EQ(DuplicateHandleToProcess(memory.GetHandle(), kNoSuchProcess, 0), nullptr);
}

}  // namespace

}  // namespace corvane::corvhw
