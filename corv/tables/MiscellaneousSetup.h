// CMiscellaneousSetup: the document's table of switcher-wide options (date and time display
// formats, broadcast duration, login rules, camera number display, print-log format, on-screen
// remote display, video-loss synchronisation, the biphase crosspoint and alarm sets, the port
// expanders), 25 read/write automation properties. Saved in its own storage, transferred to
// and from the switcher through its twin, copied between documents. Each option a model may
// lack has an availability flag of the same DISPID in the capacity, which the editor consults.
// The document owns its set-up for its whole life; NewObject makes set-ups that their
// references own.
//
// Dispinterface IMiscellaneousSetup {ED4AD902-3541-11CE-B766-08000960C570}; the type
// library's coclass is {ED4AD903-3541-11CE-B766-08000960C570}.
//
// UI thread only.
#pragma once

#include "corv/tables/FixedTable.h"

#include "corv/core/proxies/HardwareSetupProxies.h"

#include "platform/mfc/Object.h"

#include <array>

namespace corvane::corv {

// Positions of the options, in the table's (and the record's) order.
namespace MiscellaneousOption {
enum : int {
    DateFormat,
    TimeFormat,
    BroadcastDuration,
    EnableKeyboardPasswordLogin,
    EnableConsolePasswordLogin,
    AdministratorLoginMultiKbds,
    UserLoginDefaultCamera,
    PrimaryKbdsOnPortExpander,
    CameraDisplayLeadingZero,
    CameraDisplayFourDigits,
    CameraDisplayControlStatus,
    PrintLogLimitedFormat,
    UsePhysicalCameraNumberForOSRD,
    EnableVariableSpeedOSRD,
    EnableVideoLossSyncOverride,
    BiphaseCrosspointSet1,
    BiphaseCrosspointSet2,
    BiphaseCrosspointsLogical,
    BiphaseAlarmSet1,
    BiphaseAlarmSet2,
    BiphaseAlarmSet3,
    BiphaseAlarmSet4,
    BiphaseAlarmCrosspoints,
    ExpandConsolePort,
    ExpandPrinterPort,
    Count
};
}  // namespace MiscellaneousOption

class CMiscellaneousSetup : public CCorvaneTable {
    DECLARE_SERIAL(CMiscellaneousSetup)

public:
    // Every option at its default; without a document (a copy's source, NewObject).
    CMiscellaneousSetup();
    // The table of document, whose twin proxy is the table's hardware pointer.
    explicit CMiscellaneousSetup(CConfigurationDocument* document);

    // The stored value of option (a MiscellaneousOption position).
    LONG GetOption(int option) const { return m_options[static_cast<size_t>(option)]; }
    // Stores value and marks the table modified, unless it equals the stored one or lies
    // outside the option's range: 0 to 2 for DateFormat, 0 to 1 for TimeFormat, 0 to the
    // capacity's BroadcastDurationLimit for BroadcastDuration (0 without a capacity), any
    // value (kept as given) for the others. No sink hears of it.
    void SetOption(int option, LONG value);
    BOOL IsModified() const { return m_bModified; }

    // Always the table's type code, with or without a document.
    LONG GetObjectType() override;
    // The document with a reference; null without one.
    LPDISPATCH GetParent() override;
    // The table's flag; TRUE also marks the document modified.
    void SetModified(BOOL modified) override;

    // Only while on line with a bound twin (fixed_table::Transfer).
    void Download(LPDISPATCH sink, LONG id) override;
    void Upload(LPDISPATCH sink, LONG id) override;
    // A new table without a document, every option at its default, with its first reference.
    LPDISPATCH NewObject() override;
    // Takes all 25 options of source and marks the table modified. Anything but a
    // miscellaneous set-up of this process raises E_INVALIDARG and changes nothing.
    void CopyObject(LPDISPATCH source) override;

    // The schema is not consulted: Serialize decides.
    void SerializeData(CArchive& archive, UINT schema) override;
    // The 98-byte record (DateFormat and TimeFormat in 4 bytes, BroadcastDuration in 2, the
    // others in 4). A memory image holds it whole. The table's stream is stored whole and read
    // through the gates of its schema; an option an older file lacks keeps its value. Archive,
    // storage and stream errors go to the caller and leave the table as it was.
    void Serialize(CArchive& archive) override;

    // Binds the twin proxy to the twin cookie and makes the binding's entry 2 this table's.
    void BindHardware(CHardwareBindingTable& binding, LONG cookie);

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    using Options = std::array<LONG, MiscellaneousOption::Count>;

    // The automation accessors of option.
    template <int Option>
    SHORT GetShort()
    {
        return static_cast<SHORT>(GetOption(Option));
    }
    template <int Option>
    void PutShort(SHORT value)
    {
        SetOption(Option, value);
    }
    template <int Option>
    BOOL GetBool()
    {
        return GetOption(Option);
    }
    template <int Option>
    void PutBool(BOOL value)
    {
        SetOption(Option, value);
    }

    BOOL Accepts(int option, LONG value) const;
    void Record(CArchive& archive, UINT schema);
    void Store(CArchive& archive) const;
    // The options the record holds, read over a copy of the current ones; gated: through the
    // gates of the file's schema.
    Options Load(CArchive& archive, UINT schema, BOOL gated) const;

    CHardwareMiscellaneousSetupProxy m_twinProxy;
    BOOL m_bModified = FALSE;
    Options m_options;
};

}  // namespace corvane::corv
