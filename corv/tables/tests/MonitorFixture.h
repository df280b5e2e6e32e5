// A test document with the tables the monitors and monitor groups work with: a capacity of
// one system model's defaults with some values changed, users, keyboards, monitors and
// monitor groups; and the byte helpers with which the tests build the tables' records.
#pragma once

#include "corv/tables/Capacity.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/Users.h"

#include "corv/core/model/tests/ModelFixture.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/MemFile.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

namespace monitor_test {

using Bytes = std::vector<BYTE>;
// A capacity value to change: its CapacityIndex and the value.
using CapacityChange = std::pair<int, LONG>;

inline constexpr LONG kUsers = 10;
inline constexpr LONG kKeyboards = 12;

// A capacity of model's defaults with changes, for document.
inline CCapacity* MakeCapacity(model_test::CTestDocument& document, SHORT model,
                               std::initializer_list<CapacityChange> changes)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        for (int index = 0; index < kCapacityValueCount; ++index) {
            LONG value = kCapacityMembers[index].defaults[model];
            for (const CapacityChange& change : changes)
                if (change.first == index)
                    value = change.second;
            if (kCapacityMembers[index].type == CapacityType::I2)
                archive << static_cast<SHORT>(value);
            else
                archive << value;
        }
    }
    file.SeekToBegin();
    auto* capacity = new CCapacity(&document);
    CArchive archive(&file, CArchive::load);
    capacity->SerializeData(archive, kDocumentSchema);
    return capacity;
}

// Model 3 with 16 monitors and 8 monitor groups unless a test asks for others.
struct Layout {
    SHORT model = 3;
    std::initializer_list<CapacityChange> changes = {};
    LONG monitors = 16;
    LONG groups = 8;
};

class MonitorDocument {
public:
    explicit MonitorDocument(const Layout& layout = {})
    {
        document.systemModel = layout.model;
        document.capacity = MakeCapacity(document, layout.model, layout.changes);
        document.users = new CUsers(&document, kUsers);
        document.keyboards = new CKeyboards(&document, kKeyboards);
        document.monitors = new CMonitors(&document, layout.monitors);
        document.monitorGroups = new CMonitorGroups(&document, layout.groups);
    }
    MonitorDocument(const MonitorDocument&) = delete;
    MonitorDocument& operator=(const MonitorDocument&) = delete;
    ~MonitorDocument()
    {
        document.monitorGroups->InternalRelease();
        document.monitors->InternalRelease();
        document.keyboards->InternalRelease();
        document.users->InternalRelease();
        document.capacity->InternalRelease();
    }

    CMonitors& Monitors() { return *document.monitors; }
    CMonitorGroups& Groups() { return *document.monitorGroups; }
    CMonitor& Monitor(LONG number) { return *document.monitors->GetAt(number); }
    CMonitorGroup& Group(LONG number) { return *document.monitorGroups->GetAt(number); }

    model_test::CTestDocument document;
};

// Calls on an object through its IDispatch, as a client does.
inline LONG GetLong(CCmdTarget& object, DISPID dispid, VARTYPE type = VT_I4)
{
    COleDispatchDriver driver(object.GetIDispatch(FALSE), FALSE);
    LONG value = 0;
    if (type == VT_I2) {
        SHORT shortValue = 0;
        driver.GetProperty(dispid, VT_I2, &shortValue);
        value = shortValue;
    } else {
        driver.GetProperty(dispid, type, &value);
    }
    return value;
}

inline void PutLong(CCmdTarget& object, DISPID dispid, VARTYPE type, LONG value)
{
    COleDispatchDriver driver(object.GetIDispatch(FALSE), FALSE);
    driver.SetProperty(dispid, type, value);
}

// A BSTR property's characters, one byte each.
inline Bytes GetBytes(CCmdTarget& object, DISPID dispid)
{
    COleDispatchDriver driver(object.GetIDispatch(FALSE), FALSE);
    VARIANT value;
    VariantInit(&value);
    driver.GetProperty(dispid, VT_VARIANT, &value);
    Bytes bytes;
    if (value.vt == VT_BSTR && value.bstrVal != nullptr)
        for (UINT i = 0; i < SysStringLen(value.bstrVal); ++i)
            bytes.push_back(static_cast<BYTE>(value.bstrVal[i]));
    VariantClear(&value);
    return bytes;
}

// Puts a BSTR of one character per byte.
inline void PutBytes(CCmdTarget& object, DISPID dispid, const Bytes& bytes)
{
    std::u16string characters(bytes.begin(), bytes.end());
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(characters.data(), static_cast<UINT>(characters.size()));
    COleDispatchDriver driver(object.GetIDispatch(FALSE), FALSE);
    try {
        driver.SetProperty(dispid, VT_VARIANT, &value);
    } catch (...) {
        VariantClear(&value);
        throw;
    }
    VariantClear(&value);
}

// Little-endian record bytes, as the archive writes them.
class Record {
public:
    Record& Long(LONG value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(static_cast<BYTE>(static_cast<DWORD>(value) >> shift));
        return *this;
    }
    Record& Short(SHORT value)
    {
        m_bytes.push_back(static_cast<BYTE>(value));
        m_bytes.push_back(static_cast<BYTE>(static_cast<WORD>(value) >> 8));
        return *this;
    }
    Record& Raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A bit set: its 16-bit length and its bytes.
    Record& Set(const Bytes& bytes)
    {
        Short(static_cast<SHORT>(bytes.size()));
        return Raw(bytes);
    }
    // The numbered part of a row without client storage.
    Record& Numbered(LONG number, LONG logical) { return Long(number).Long(0).Long(logical); }
    // The named part: the title (a short CString), its wide copy, then the numbered part.
    Record& Named(const std::string& title, LONG number, LONG logical)
    {
        m_bytes.push_back(static_cast<BYTE>(title.size()));
        Raw(Bytes(title.begin(), title.end()));
        Long(static_cast<LONG>(title.size()) - 1);
        for (const char c : title)
            Short(c);
        return Numbered(number, logical);
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// The bytes object writes on a memory archive.
inline Bytes ImageOf(CNoRawDataCorvaneObject& object)
{
    return model_test::ImageOf(object);
}

// Reads object from bytes as a stored file of schema gives them.
inline void Load(CNoRawDataCorvaneObject& object, Bytes bytes, UINT schema)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive archive(&file, CArchive::load);
    object.SerializeData(archive, schema);
}

}  // namespace monitor_test

}  // namespace corvane::corv
