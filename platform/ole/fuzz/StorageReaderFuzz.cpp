// libFuzzer entry for the compound file reader: any input either fails with a storage error or
// gives a tree that writes and reads back.
#include "platform/ole/StorageFormat.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::shared_ptr<StorageElement> root;
    const HRESULT hr = ReadCompoundFile(std::span<const BYTE>(data, size), &root);
    if (FAILED(hr)) {
        if ((static_cast<std::uint32_t>(hr) >> 16) != 0x8003u)
            std::abort();
        return 0;
    }
    std::shared_ptr<StorageElement> again;
    if (FAILED(ReadCompoundFile(WriteCompoundFile(*root), &again)))
        std::abort();
    return 0;
}
