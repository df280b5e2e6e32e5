// For the tests of the device-icon data: its bytes written out field by field as the map
// program reads them, and a resource library of given strings and bitmaps.
#pragma once

#include "corv/gridkit/DeviceIconLookup.h"

#include <map>
#include <string>
#include <vector>

namespace corvane::corv::test {

using Bytes = std::vector<BYTE>;

inline void Word(Bytes& bytes, WORD value)
{
    bytes.push_back(static_cast<BYTE>(value));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

inline void Long(Bytes& bytes, DWORD value)
{
    Word(bytes, static_cast<WORD>(value));
    Word(bytes, static_cast<WORD>(value >> 16));
}

// A string with its one-byte length prefix.
inline void Text(Bytes& bytes, const std::string& text)
{
    bytes.push_back(static_cast<BYTE>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

class FakeResourceLibrary : public IServerResourceLibrary {
public:
    BOOL LoadString(UINT id, CString& text) override
    {
        const auto found = m_strings.find(id);
        if (found == m_strings.end())
            return FALSE;
        text = found->second.c_str();
        return TRUE;
    }
    BOOL LoadBitmap(const CString& name, DeviceIconBitmap& bitmap) override
    {
        const auto found = m_bitmaps.find(static_cast<LPCTSTR>(name));
        if (found == m_bitmaps.end())
            return FALSE;
        bitmap = found->second;
        return TRUE;
    }

    std::map<UINT, std::string> m_strings;
    std::map<std::string, DeviceIconBitmap> m_bitmaps;
};

}  // namespace corvane::corv::test
