/*
 * Answers automation queries about a controller's state by asking its twin at the moment of the
 * call, and keeps no copy of the answer. Each query checks that there is a document and that it is
 * on line, holds the object, then calls the proxy member of the same name. Off line the result is
 * zero or FALSE, which a client cannot tell from a real zero or FALSE of the twin.
 */
#include "corv/tables/DiagnosticInformation.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/ExternalHold.h"

#include "shared/ControllerDispids.h"
#include "shared/ObjectTypes.h"

namespace corvane::corv {

IMPLEMENT_DYNCREATE(CDiagnosticInformation, CCmdTarget)

namespace {

// IDiagnosticInformation {D7F92102-9C69-11D0-A29C-080009B12273}.
constexpr IID kDiagnosticInformationInterface{
    0xd7f92102, 0x9c69, 0x11d0, {0xa2, 0x9c, 0x08, 0x00, 0x09, 0xb1, 0x22, 0x73}};

}  // namespace

CDiagnosticInformation::CDiagnosticInformation() : CDiagnosticInformation(nullptr) {}

CDiagnosticInformation::CDiagnosticInformation(CConfigurationDocument* document) : CCorvaneObject(document)
{
    // Set in the body because the base constructor runs before m_proxy has been constructed.
    m_pTwinProxy = &m_proxy;
}

BOOL CDiagnosticInformation::IsDocumentOnLine() const
{
    return m_pDocument != nullptr && m_pDocument->IsOnLine();
}

BOOL CDiagnosticInformation::GetControllerOperational()
{
    if (!IsDocumentOnLine())
        return FALSE;
    // During an outgoing call a client may release its last reference; the hold keeps the object,
    // and the m_proxy inside it, alive until the call has returned.
    CExternalHold hold(*this);
    return m_proxy.GetControllerOperational();
}

BOOL CDiagnosticInformation::GetControllerOnLine()
{
    if (!IsDocumentOnLine())
        return FALSE;
    CExternalHold hold(*this);
    return m_proxy.GetControllerOnLine();
}

SCODE CDiagnosticInformation::GetControllerGoOnLineResult()
{
    if (!IsDocumentOnLine())
        return 0;
    CExternalHold hold(*this);
    return m_proxy.GetControllerGoOnLineResult();
}

LONG CDiagnosticInformation::TableConfigurationDigest(LPDISPATCH sink, LONG id)
{
    if (!IsDocumentOnLine())
        return 0;
    CExternalHold hold(*this);
    return m_proxy.TableConfigurationDigest(sink, id);
}

void CDiagnosticInformation::SetModified(BOOL modified)
{
    if (m_pDocument != nullptr)
        m_pDocument->SetDocumentModified(modified);
}

LONG CDiagnosticInformation::GetObjectType()
{
    return ObjectTypeCode::DiagnosticInformation;
}

LPDISPATCH CDiagnosticInformation::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetDocumentTarget().GetIDispatch(TRUE);
}

namespace D = ConfigurationDiagnosticInformationDispid;

// SetNotSupported in the put slot makes a property read-only: setting it raises an automation
// error. TableConfigurationDigest is a property with parameters, so a client passes sink and id as
// its index arguments.
BEGIN_DISPATCH_MAP(CDiagnosticInformation, CCorvaneObject)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "ControllerOperational", D::ControllerOperational,
                        GetControllerOperational, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "ControllerOnLine", D::ControllerOnLine, GetControllerOnLine,
                        SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CDiagnosticInformation, "ControllerGoOnLineResult", D::ControllerGoOnLineResult,
                        GetControllerGoOnLineResult, SetNotSupported, VT_ERROR)
    DISP_PROPERTY_PARAM_ID(CDiagnosticInformation, "TableConfigurationDigest", D::TableConfigurationDigest,
                           TableConfigurationDigest, SetNotSupported, VT_I4, VTS_DISPATCH VTS_I4)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CDiagnosticInformation, CCorvaneObject)
    DISPATCH_INTERFACE_PART(kDiagnosticInformationInterface)
END_INTERFACE_MAP()

}  // namespace corvane::corv
