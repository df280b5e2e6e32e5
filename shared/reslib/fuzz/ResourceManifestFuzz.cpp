// libFuzzer entry for the resource library parser: any input gives either a library whose ids
// and files keep to the format or a reason, never both and never neither.
#include "shared/reslib/ServerResourceLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const corvane::SManifestParse parsed = corvane::ParseResourceManifest(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (parsed.manifest.has_value() == !parsed.error.empty())
        std::abort();
    if (!parsed.manifest)
        return 0;
    for (const auto& [id, text] : parsed.manifest->strings) {
        if (id > 0xffff)
            std::abort();
    }
    for (const auto& [name, file] : parsed.manifest->bitmaps) {
        const std::filesystem::path path(file);
        if (name.empty() || path.empty() || path.is_absolute())
            std::abort();
        for (const std::filesystem::path& part : path) {
            if (part.empty() || part == "." || part == "..")
                std::abort();
        }
    }
    return 0;
}
