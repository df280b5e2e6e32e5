/*
 * Fills a controller object from a link and keeps its diagnostic object in step with it. The
 * serial settings come from the link's document according to this controller's role, whatever kind
 * the link is, while the constructor takes versions only from a link of the same role. AttachLink
 * makes no such test, so its caller must pass the link of this role. Once made, the diagnostic
 * object follows the controller through holding, releasing and detaching, after the base class.
 */
#include "corvhw/tables/SystemController.h"

#include "corvhw/link/session/ControllerLink.h"

#include "shared/ControllerDispids.h"
#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace D = SystemControllerDispid;

CSystemController::CSystemController(IObjectDocument* document, CCmdTarget* parent, IControllerSite* site,
                                     CControllerLink* link, BOOL primary)
    : CCommunicationProtocol(document, parent, nullptr), m_pSite(site), m_bBackUp(!primary)
{
    if (link == nullptr)
        return;
    TakeSettings(SettingsFor(*link));
    MakeDiagnostics();
    // A link of the other role still yields settings and a diagnostic object, but its versions
    // belong to the other controller, and the go-on-line result is left unset.
    if (!ServesRole(*link))
        return;
    TakeVersions(*link);
    m_pDiagnostics->SetControllerGoOnLineResult(S_OK);
}

CSystemController::~CSystemController() = default;

LONG CSystemController::GetObjectType()
{
    return ObjectTypeCode::HardwareController;
}

void CSystemController::SendAllHardwarePropertyChangeNotifications(LPDISPATCH, LONG) {}

void CSystemController::HoldNotifications()
{
    CCommunicationProtocol::HoldNotifications();
    if (m_pDiagnostics)
        m_pDiagnostics->HoldNotifications();
}

void CSystemController::ReleaseNotifications()
{
    CCommunicationProtocol::ReleaseNotifications();
    if (m_pDiagnostics)
        m_pDiagnostics->ReleaseNotifications();
}

void CSystemController::Detach(LPDISPATCH hardware)
{
    CCommunicationProtocol::Detach(hardware);
    if (m_pDiagnostics)
        m_pDiagnostics->Detach(hardware);
}

void CSystemController::AttachLink(CControllerLink& link)
{
    TakeSettings(SettingsFor(link));
    TakeVersions(link);
    MakeDiagnostics();
    m_pDiagnostics->SetControllerGoOnLineResult(S_OK);
}

CControllerLink* CSystemController::GetServingLink()
{
    return m_pSite == nullptr ? nullptr : m_pSite->GetControllerLink(m_bBackUp);
}

void CSystemController::SetComPort(SHORT port)
{
    // While the settings are locked the put is dropped silently: the caller gets no error and
    // reads back the old value.
    if (!AreSettingsLocked())
        m_nComPort = port;
}

void CSystemController::SetAutoBaud(BOOL autoBaud)
{
    if (!AreSettingsLocked())
        m_bAutoBaud = autoBaud;
}

LPDISPATCH CSystemController::GetDiagnosticInformation()
{
    if (!IsEnabled() || !m_pDiagnostics)
        return nullptr;
    // TRUE adds a reference, which the caller has to release.
    return m_pDiagnostics->GetIDispatch(TRUE);
}

ILinkSettings* CSystemController::SettingsFor(CControllerLink& link) const
{
    ILinkDocument& document = link.GetOwningDocument();
    // The document itself holds the primary's settings. The back-up pointer may be null, which
    // TakeSettings accepts by keeping the old values.
    return m_bBackUp ? document.GetBackUpController() : &document;
}

void CSystemController::TakeSettings(ILinkSettings* settings)
{
    if (settings == nullptr)
        return;
    StoreProtocol(static_cast<LONG>(settings->GetBaud()), settings->GetDataBits(), settings->GetStopBits(),
                  settings->GetParity(), settings->GetHandshaking());
    // Stored directly, since SetComPort and SetAutoBaud would drop the values while the settings
    // are locked.
    m_nComPort = settings->GetComPort();
    m_bAutoBaud = settings->GetAutoBaud();
}

void CSystemController::TakeVersions(const CControllerLink& link)
{
    m_nSystemVersion = static_cast<SHORT>(link.GetRevision());
    m_nSpecificationVersion = static_cast<SHORT>(link.GetSpecificationVersion());
}

BOOL CSystemController::ServesRole(const CControllerLink& link) const
{
    // Both sides are made bool before they are compared, so a primary controller accepts every
    // kind but the back-up one (false == false).
    return (link.GetKind() == CControllerLink::kBackUpController) == (m_bBackUp != FALSE);
}

void CSystemController::MakeDiagnostics()
{
    // Made once, so a later AttachLink keeps the object that clients may already hold.
    if (!m_pDiagnostics)
        m_pDiagnostics = std::make_unique<CDiagnosticInformation>(GetDocument(), *this);
}

BEGIN_DISPATCH_MAP(CSystemController, CCommunicationProtocol)
    DISP_PROPERTY_EX_ID(CSystemController, "ComPort", D::ComPort, GetComPortValue, SetComPort, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemController, "AutoBaud", D::AutoBaud, GetAutoBaudValue, SetAutoBaud, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemController, "SystemVersion", D::SystemVersion, GetSystemVersion, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemController, "SystemSpecificationVersion", D::SystemSpecificationVersion,
                        GetSystemSpecificationVersion, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemController, "DiagnosticInformation", D::DiagnosticInformation, GetDiagnosticInformation,
                        SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
