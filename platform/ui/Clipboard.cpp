#include "platform/ui/Clipboard.h"

#include <map>
#include <mutex>
#include <string>
#include <strings.h>

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

struct Caseless {
    bool operator()(const std::string& left, const std::string& right) const
    {
        return ::strcasecmp(left.c_str(), right.c_str()) < 0;
    }
};

struct FormatTable {
    std::mutex lock;
    std::map<std::string, UINT, Caseless> formats;
};

FormatTable& Formats()
{
    static FormatTable table;
    return table;
}

}  // namespace

UINT RegisterClipboardFormat(LPCTSTR name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    FormatTable& table = Formats();
    const std::lock_guard<std::mutex> hold(table.lock);
    const UINT next = kFirstRegisteredFormat + static_cast<UINT>(table.formats.size());
    return table.formats.try_emplace(name, next).first->second;
}
