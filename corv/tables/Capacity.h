// CCapacity: the limits and optional features of the switcher a configuration is written for,
// 85 read-only automation properties. The values start from the default row of the document's
// system model, travel with the configuration file, and are merged with the hardware server's
// capacity when the document meets a real switcher. The document owns its capacities and
// replaces its working capacity when its system model changes.
//
// UI thread only.
#pragma once

#include "corv/tables/CapacityMembers.h"

#include "corv/core/model/CorvaneObject.h"
#include "corv/core/proxies/HardwareCapacityProxy.h"

#include "shared/SystemCapacityDispids.h"

#include "platform/mfc/Object.h"
#include "platform/ole/Guid.h"

#include <array>

namespace corvane::corv {

// The capacity's dispinterface ICapacity.
inline constexpr IID kCapacityInterface{0x27cb0fc1, 0x0daa, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};

#define CORVANE_CAPACITY_GETTER(name, ...)                                                                             \
    SystemCapacityMembers::ValueOf<SystemCapacityDispid::name> Get##name() const                                       \
    {                                                                                                                  \
        return static_cast<SystemCapacityMembers::ValueOf<SystemCapacityDispid::name>>(Value(CapacityIndex::name));    \
    }

class CCapacity : public CNoRawDataCorvaneObject {
    DECLARE_SERIAL(CCapacity)

public:
    using Values = std::array<LONG, kCapacityValueCount>;

    // Made by its class record while an archive is read: no document, every value 0.
    CCapacity();
    // The capacity of document: the default row of its current system model.
    explicit CCapacity(CConfigurationDocument* document);
    // Releases the twin proxy's handle first.
    ~CCapacity() override;

    // Stores the whole record (300 bytes, little-endian, in table order), or reads the values
    // that a file of schema carries; the values an older file lacks keep theirs or take the
    // defaults of the document's system model. Archive errors go to the caller.
    void SerializeData(CArchive& archive, UINT schema) override;
    // Clears the options and limits that the standard model does not offer; model 0 keeps all.
    void ApplyModelLimits(SHORT model);
    // Merges the switcher's capacity, read through the twin proxy, into this one: raises limits,
    // enables options and takes the switcher's fixed features; a shorter keyboard title length
    // cuts the document's keyboard titles, losing 115200 baud slows the document's fast ports
    // down. TRUE when a value changed or a difference was found. The proxy's errors go to the
    // caller. Called on a document's capacity while it is on line.
    BOOL UpdateFromHardware();
    // How many of the document's values, with its model's limits applied, exceed the switcher's.
    static int CountLimitsAboveHardware(CConfigurationDocument& document, CHardwareCapacityProxy& hardware);
    // The same count over the camera and keyboard limits and the five features whose shortfall
    // the go-on-line check tolerates; 0 unless the model reads its capacity from the switcher
    // (models 2, 4 and 5).
    static int CountDeviceLimitsAboveHardware(CConfigurationDocument& document, CHardwareCapacityProxy& hardware);

    // The capacity's type code while it belongs to a document, else 0.
    LONG GetObjectType() override;
    // The document's IDispatch with a reference; null without a document.
    LPDISPATCH GetParent() override;

    // The values as the automation properties answer them, one getter each, named Get and the
    // value's name, in the value's type: 0 without a document.
    CORVANE_CONFIGURATION_CAPACITY_RECORD(CORVANE_CAPACITY_GETTER)

    // The script takes a longer length limit of the switcher's when it grows to it.
    void SetQSLScriptDataLengthLimit(LONG limit) { m_values[CapacityIndex::QSLScriptDataLengthLimit] = limit; }
    // The document takes the switcher's table sizes and limits while it goes on line: the
    // value at index (CapacityIndex) is stored without telling the sinks.
    void SetValue(int index, LONG value) { m_values[static_cast<size_t>(index)] = value; }
    // The value at index as the automation properties answer it.
    LONG GetValue(int index) const { return Value(index); }
    // The proxy of the switcher's capacity object, through which the document's objects read
    // the switcher's values.
    CHardwareCapacityProxy& GetHardwareCapacity() { return m_proxy; }

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    LONG Value(int index) const { return m_pDocument == nullptr ? 0 : m_values[static_cast<size_t>(index)]; }
    // The document's system model; 0 without a document.
    SHORT DocumentModel() const;
    void Store(CArchive& archive) const;
    void Load(CArchive& archive, UINT schema);
    // Applies one merge rule with the switcher's value; TRUE when it changed or differed.
    BOOL Merge(int index, LONG hardware);
    // Slows the console, printer and alarm ports down to rates a switcher without 115200 takes.
    void SlowDownFastPorts();
    // The document's capacity values with its model's limits applied.
    static Values LimitedValues(CConfigurationDocument& document);

    CHardwareCapacityProxy m_proxy;
    Values m_values{};
};

#undef CORVANE_CAPACITY_GETTER

}  // namespace corvane::corv
