/*
 * Turns health updates about a controller into property-change events, and clients' digest calls
 * into requests on the link. Each setter goes through Change, which stores and tells only a real
 * difference; all but the plain temperature setter then call UpdateOperational. On line and
 * operational are computed from the stored result and carrier flag when asked for, while
 * m_bOperational holds just what the sinks were last told, so it has to be compared after the new
 * value is stored. The digest methods differ in their code and argument bytes and meet in
 * RequestDigest.
 */
#include "corvhw/tables/DiagnosticInformation.h"

#include "corvhw/core/objects/DigestRequest.h"
#include "corvhw/core/objects/PropertyFanOut.h"
#include "corvhw/link/session/ControllerLink.h"
#include "corvhw/tables/SystemController.h"

#include "shared/ObjectTypes.h"

#include <array>

namespace corvane::corvhw {

namespace D = DiagnosticInformationDispid;

CDiagnosticInformation::CDiagnosticInformation(IObjectDocument* document, CSystemController& controller)
    : CCorvaneObject(document, &controller), m_controller(controller)
{
}

LONG CDiagnosticInformation::GetObjectType()
{
    return ObjectTypeCode::DiagnosticInformation;
}

// Sends the current values, the two computed ones included, and leaves m_bOperational alone, so a
// resend to one sink cannot hide a later change from the others. Battery and temperature are not
// resent; a client reads them through their properties.
void CDiagnosticInformation::SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id)
{
    CSinkList& list = GetSinkList();
    NotifyPropertyChange(list, sink, id, D::ControllerOnLine, VT_BOOL, kPropertyResent, GetControllerOnLine());
    NotifyPropertyChange(list, sink, id, D::ControllerGoOnLineResult, VT_ERROR, kPropertyResent, m_hrGoOnLineResult);
    NotifyPropertyChange(list, sink, id, D::ControllerDetectedLanCarrier, VT_BOOL, kPropertyResent, m_bLanCarrier);
    NotifyPropertyChange(list, sink, id, D::ControllerOperational, VT_BOOL, kPropertyResent,
                         GetControllerOperational());
}

// T is deduced from field and value alike, so a caller first converts the value to the field's
// exact type, as the temperature setters do with SHORT.
template <class T>
BOOL CDiagnosticInformation::Change(T& field, T value, DISPID dispid, VARTYPE type)
{
    if (field == value)
        return FALSE;
    // Stored before the event fires, so a sink that reads the property back from its handler gets
    // the new value.
    field = value;
    FirePropertyChange(GetSinkList(), dispid, type, static_cast<LONG>(value));
    return TRUE;
}

void CDiagnosticInformation::SetControllerGoOnLineResult(HRESULT result)
{
    // Taken before Change overwrites the result it is computed from. Going from E_FAIL to S_OK
    // tells the result and then ControllerOnLine; going from E_FAIL to another failure tells the
    // result alone, as the controller was off line before and after.
    const BOOL wasOnLine = GetControllerOnLine();
    if (Change(m_hrGoOnLineResult, result, D::ControllerGoOnLineResult, VT_ERROR) && GetControllerOnLine() != wasOnLine)
        FirePropertyChange(GetSinkList(), D::ControllerOnLine, VT_BOOL, GetControllerOnLine());
    UpdateOperational();
}

void CDiagnosticInformation::SetControllerDetectedLanCarrier(BOOL detected)
{
    // Every nonzero value becomes TRUE, so a report of 2 while TRUE is stored counts as no change.
    Change(m_bLanCarrier, detected ? TRUE : FALSE, D::ControllerDetectedLanCarrier, VT_BOOL);
    UpdateOperational();
}

void CDiagnosticInformation::SetBatteryFailed(BYTE failed)
{
    Change(m_bBatteryFailed, failed != 0 ? TRUE : FALSE, D::BatteryFailed, VT_BOOL);
    UpdateOperational();
}

void CDiagnosticInformation::SetControllerTemperature(WORD temperature)
{
    // The word is taken as signed: 0xFFFF reads as -1. The temperature has no part in the
    // operational state, so no update follows.
    Change(m_nTemperature, static_cast<SHORT>(temperature), D::ControllerTemperature, VT_I2);
}

void CDiagnosticInformation::SetControllerTemperatureStatus(BYTE status)
{
    // Widening the byte keeps it between 0 and 255; 0xFF reads as 255, not -1.
    Change(m_nTemperatureStatus, static_cast<SHORT>(status), D::ControllerTemperatureStatus, VT_I2);
    UpdateOperational();
}

void CDiagnosticInformation::UpdateOperational()
{
    // With the controller on line, losing the carrier turns this from TRUE to FALSE and fires
    // once; if going on line then fails as well, it stays FALSE and nothing more is told.
    const BOOL operational = GetControllerOperational();
    if (operational == m_bOperational)
        return;
    m_bOperational = operational;
    FirePropertyChange(GetSinkList(), D::ControllerOperational, VT_BOOL, operational);
}

void CDiagnosticInformation::TableConfigurationDigest(LPDISPATCH sink, LONG id)
{
    RequestDigest(D::TableConfigurationDigest, kConfigurationDigestCode, {}, sink, id);
}

void CDiagnosticInformation::SequenceDigest(LONG sequence, LPDISPATCH sink, LONG id)
{
    // Tested here as well as in RequestDigest, because the site is asked to write the number
    // before RequestDigest is reached.
    if (GetDocument() == nullptr)
        return;
    std::array<std::uint8_t, 4> number{};
    // The site decides how many bytes the number takes. It must not exceed the four of the buffer,
    // and only the bytes counted in width become the argument.
    const std::size_t width = m_controller.GetSite().WriteSequenceNumber(sequence, number);
    RequestDigest(D::SequenceDigest, kSequenceDigestCode, std::span(number).first(width), sink, id);
}

void CDiagnosticInformation::RequestDigest(DISPID dispid, BYTE code, std::span<const std::uint8_t> argument,
                                           LPDISPATCH sink, LONG id)
{
    if (GetDocument() == nullptr)
        return;
    // Made before the link is looked up, so that a failure is told by the same object that holds
    // the sink, id and DISPID. It is not touched again after Fail or Send.
    auto* request = new CDigestRequest(sink, id, m_controller.GetSite().GetRequestOwner(), GetSinkList(), dispid, code,
                                       argument);
    CControllerLink* link = IsEnabled() ? m_controller.GetServingLink() : nullptr;
    if (link == nullptr) {
        request->Fail();
        return;
    }
    link->Send(request);
}

// A table's byte fixes the DISPID its answer carries: for CamerasDigest, 0x30 >> 4 is 3, which
// picks element 2 of TableDigests. That array must therefore keep the order of these bytes, or a
// digest would arrive under another table's DISPID. MFC passes arguments by the VTS list alone, so
// each list must match its method's parameters; SequenceDigest takes the number first.
BEGIN_DISPATCH_MAP(CDiagnosticInformation, CCorvaneObject)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "ControllerOperational", D::ControllerOperational,
                        GetControllerOperational, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "ControllerOnLine", D::ControllerOnLine, GetControllerOnLine,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "ControllerGoOnLineResult", D::ControllerGoOnLineResult,
                        GetControllerGoOnLineResult, SetNotSupported, VT_ERROR)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "ControllerDetectedLanCarrier", D::ControllerDetectedLanCarrier,
                        GetControllerDetectedLanCarrier, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "BatteryFailed", D::BatteryFailed, GetBatteryFailed, SetNotSupported,
                        VT_BOOL)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "ControllerTemperature", D::ControllerTemperature,
                        GetControllerTemperature, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "ControllerTemperatureStatus", D::ControllerTemperatureStatus,
                        GetControllerTemperatureStatus, SetNotSupported, VT_I2)
    DISP_FUNCTION_ID(CDiagnosticInformation, "TableConfigurationDigest", D::TableConfigurationDigest,
                     TableConfigurationDigest, VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "CommunicationPortDigest", D::CommunicationPortDigest, TableDigest<0x10>,
                     VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "MiscellaneousDigest", D::MiscellaneousDigest, TableDigest<0x20>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "CamerasDigest", D::CamerasDigest, TableDigest<0x30>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "MonitorsDigest", D::MonitorsDigest, TableDigest<0x40>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "SequencesDigest", D::SequencesDigest, TableDigest<0x50>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "KeyboardsDigest", D::KeyboardsDigest, TableDigest<0x60>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "UsersDigest", D::UsersDigest, TableDigest<0x70>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "MonitorGroupsDigest", D::MonitorGroupsDigest, TableDigest<0x80>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "AlarmsDigest", D::AlarmsDigest, TableDigest<0x90>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "TimeEventsDigest", D::TimeEventsDigest, TableDigest<0xA0>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "QSLScriptDigest", D::QSLScriptDigest, TableDigest<0xB0>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "AudioGroupsDigest", D::AudioGroupsDigest, TableDigest<0xC0>, VT_EMPTY,
                     VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "ServiceRequestsDigest", D::ServiceRequestsDigest, TableDigest<0xD0>,
                     VT_EMPTY, VTS_DISPATCH VTS_I4)
    DISP_FUNCTION_ID(CDiagnosticInformation, "SequenceDigest", D::SequenceDigest, SequenceDigest, VT_EMPTY,
                     VTS_I4 VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
