// CDiagnosticInformation: a controller's health as clients see it (on line, operational, LAN
// carrier, battery, temperature; all read-only) and its configuration digests. The
// controller's status records and its going on line drive the setters; each setter stores a
// value only when it differs and then tells every advised sink (kPropertyChanged), followed
// by ControllerOnLine and ControllerOperational when they changed with it.
//
// A digest method returns at once: the request goes through the link in the controller's
// slot (not the link in use) and the digest reaches the caller's sink later under the
// method's DISPID; without a link, or once detached, the caller hears (id, E_FAIL, 0) at once.
//
// Owned by its controller (the parent); lives as long as the document. Main thread only.
#pragma once

#include "corvhw/core/objects/CorvaneObject.h"
#include "corvhw/link/document/DiagnosticInformation.h"
#include "corvhw/tables/ControllerSite.h"

#include "shared/ControllerDispids.h"

#include <iterator>

namespace corvane::corvhw {

class CSystemController;

class CDiagnosticInformation : public CCorvaneObject, public IDiagnosticInformation {
public:
    // document may be null (then the digest methods do nothing); controller outlives the
    // object.
    CDiagnosticInformation(IObjectDocument* document, CSystemController& controller);

    LONG GetObjectType() override;
    // ControllerOnLine, ControllerGoOnLineResult, ControllerDetectedLanCarrier and
    // ControllerOperational, in this order, to sink alone (kPropertyResent).
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;

    void SetControllerGoOnLineResult(HRESULT result);
    void SetControllerDetectedLanCarrier(BOOL detected) override;
    void SetBatteryFailed(BYTE failed) override;
    void SetControllerTemperature(WORD temperature) override;
    void SetControllerTemperatureStatus(BYTE status) override;

    BOOL GetControllerOperational() const { return GetControllerOnLine() && m_bLanCarrier; }
    BOOL GetControllerOnLine() const { return SUCCEEDED(m_hrGoOnLineResult); }
    SCODE GetControllerGoOnLineResult() const { return m_hrGoOnLineResult; }
    BOOL GetControllerDetectedLanCarrier() const { return m_bLanCarrier; }
    BOOL GetBatteryFailed() const { return m_bBatteryFailed; }
    SHORT GetControllerTemperature() const { return m_nTemperature; }
    SHORT GetControllerTemperatureStatus() const { return m_nTemperatureStatus; }

protected:
    DECLARE_DISPATCH_MAP()

private:
    // The digest methods of the dispatch map: one instance a table, by its table byte,
    // under the DISPID that the byte's high nibble selects.
    template <BYTE Table>
    void TableDigest(LPDISPATCH sink, LONG id)
    {
        static_assert((Table >> 4) >= 1 && (Table >> 4) <= std::size(DiagnosticInformationDispid::TableDigests));
        const std::uint8_t table[] = {Table};
        RequestDigest(DiagnosticInformationDispid::TableDigests[(Table >> 4) - 1], kTableDigestCode, table, sink, id);
    }
    void TableConfigurationDigest(LPDISPATCH sink, LONG id);
    void SequenceDigest(LONG sequence, LPDISPATCH sink, LONG id);

    static constexpr BYTE kConfigurationDigestCode = 0x18;
    static constexpr BYTE kTableDigestCode = 0x19;
    static constexpr BYTE kSequenceDigestCode = 0x1A;

    // Sends the digest request of code with argument for sink and id, or fails it.
    void RequestDigest(DISPID dispid, BYTE code, std::span<const std::uint8_t> argument, LPDISPATCH sink, LONG id);
    // Recomputes ControllerOperational and tells the sinks when it changed.
    void UpdateOperational();
    // Stores value in field when it differs and tells the sinks under dispid; TRUE when it
    // changed.
    template <class T>
    BOOL Change(T& field, T value, DISPID dispid, VARTYPE type);

    CSystemController& m_controller;
    HRESULT m_hrGoOnLineResult = E_FAIL;
    BOOL m_bLanCarrier = TRUE;
    BOOL m_bBatteryFailed = FALSE;
    SHORT m_nTemperature = 0;
    SHORT m_nTemperatureStatus = 0;
    // ControllerOperational as last told.
    BOOL m_bOperational = FALSE;
};

}  // namespace corvane::corvhw
