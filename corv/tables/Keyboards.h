// CKeyboard: one operator keyboard of the switcher: its configuration (enabled, default
// monitor, locked-out users, video-loss response, audio control, primary and preview
// monitors) and the live requests passed to its twin in the hardware server (log a user on,
// select a monitor, beep, acknowledge). CKeyboards: the keyboard table, whose row count also
// sizes every keyboard set of the device rows, with the device tables' further transfers.
//
// The primary and preview monitors live only while the document is open: neither the file
// nor the memory image (RawData) that the hardware server reads as the keyboard's record
// carries them.
//
// UI thread only.
#pragma once

#include "corv/tables/BitSet.h"
#include "corv/tables/DeviceTable.h"
#include "corv/tables/UserErrorRow.h"

#include "corv/core/model/NamedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/proxies/HardwareKeyboardProxies.h"

namespace corvane::corv {

struct CSetSizes;
class CKeyboards;
class CKeyboard;
using CKeyboardCollection = CTableCollection<CKeyboard, CHardwareKeyboardsProxy>;

class CKeyboard : public CUserErrorRow<CKeyboardCollection, CHardwareKeyboardProxy> {
    DECLARE_SERIAL(CKeyboard)

public:
    // Made by its class record: no document, no table, number 1.
    CKeyboard();
    // Keyboard position + 1 of table, with the defaults of that number.
    CKeyboard(CConfigurationDocument* document, CKeyboardCollection* table, LONG position);
    // A keyboard whose fields are read next.
    CKeyboard(CConfigurationDocument* document, CKeyboardCollection* table);

    // Keyboard while attached, else 0.
    LONG GetObjectType() override;
    // The capacity's KeyboardTitleLength; 0 without a document or capacity.
    WORD GetTextLength() const override;
    // Only the keyboard's own number and kUnconfigured.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    // Title "Keyboard n" (blank for kUnconfigured), enabled, no video-loss response, audio
    // control for keyboard 1 only, its own number as default monitor (1 when above the
    // MonitorLimit), no locked users in a set sized to the users table, no primary or preview
    // monitor; a configured keyboard joins the configured rows.
    void InitializeForLogicalNumber(LONG n) override;
    // Refits the capacity-derived sets to the tables' rows and the capacity of now, as a new
    // row would have them, keeping the bits below both before's sizes and the new ones; nothing
    // else of the row changes.
    void FitSetsToCapacity(const CSetSizes& before);
    // The named part (files before schema 6: the numbered part only), the locked users,
    // Enabled, DefaultMonitor, then from schema 9 the video-loss response and the audio
    // control. Memory images and stores always carry everything but the monitors.
    void SerializeData(CArchive& archive, UINT schema) override;

    // The automation properties. Gets of a detached keyboard answer 0 (a null BSTR), puts do
    // nothing, except for the primary and preview monitors, which work detached too. A put
    // stores a differing value and marks the keyboard modified.
    //
    // The locked users as a BSTR of one character per byte (CBitSet). It travels as a VARIANT
    // so that zero bytes inside the set reach the put.
    VARIANT GetLockedUsers();
    void SetLockedUsers(const VARIANT& users);
    BOOL GetEnabled();
    // The sinks hear the change.
    void SetEnabled(BOOL enabled);
    LONG GetDefaultMonitor();
    // A monitor above the MonitorLimit is ignored.
    void SetDefaultMonitor(LONG monitor);
    BOOL GetEnableVideoLossResponse();
    void SetEnableVideoLossResponse(BOOL enable);
    BOOL GetEnableAudioControl();
    void SetEnableAudioControl(BOOL enable);
    LONG GetATPrimaryMon() const { return m_nATPrimaryMon; }
    // Without a primary monitor (0) there is no preview monitor either.
    void SetATPrimaryMon(LONG monitor);
    LONG GetATPreviewMon() const { return m_nATPreviewMon; }
    void SetATPreviewMon(LONG monitor);

    // The live members: while attached and on line, the twin's member of the same name with
    // the same arguments, the keyboard held meanwhile; otherwise nothing is sent, gets answer
    // 0 and the sink hears nothing.
    CORVANE_KEYBOARD_LIVE_MEMBERS(CORVANE_LIVE_ROW_MEMBER)

    // Takes bytes (at least the set's length) as the locked users; modified when they differ.
    void ReplaceLockedUsers(const BYTE* bytes);
    const CBitSet& GetLockedUserSet() const { return m_lockedUsers; }
    // Number, logical number, client storage, title, Enabled, DefaultMonitor and the locked
    // users; the video-loss response, the audio control and the monitors stay.
    void CopyFrom(const CKeyboard& other);

protected:
    DECLARE_DISPATCH_MAP()

private:
    BOOL m_bEnabled = FALSE;
    LONG m_nDefaultMonitor = 0;
    BOOL m_bEnableVideoLossResponse = FALSE;
    BOOL m_bEnableAudioControl = FALSE;
    CBitSet m_lockedUsers;
    LONG m_nATPrimaryMon = 0;
    LONG m_nATPreviewMon = 0;
};

class CKeyboards : public CDeviceTable<CKeyboard, CHardwareKeyboardsProxy> {
    DECLARE_SERIAL(CKeyboards)

public:
    // A detached table without rows.
    CKeyboards();
    // The keyboard table of document with rows keyboards.
    CKeyboards(CConfigurationDocument* document, LONG keyboards);

    LONG GetObjectType() override;
    // A new detached keyboard table, with the caller's reference.
    LPDISPATCH NewObject() override;
    // Copies (CKeyboard::CopyFrom) the rows that both tables have from source, which must be
    // a keyboard table of this process: anything else raises E_INVALIDARG and changes nothing.
    // Each copied row is among the configured rows by its new logical number, and the table is
    // marked modified.
    void CopyObject(LPDISPATCH source) override;

    // The correction of files older than schema 9, which lack the audio control: the first
    // keyboard (when there is one) gets enable.
    void OldFileFixUp(BOOL enable);

protected:
    DECLARE_DISPATCH_MAP()
};

}  // namespace corvane::corv
