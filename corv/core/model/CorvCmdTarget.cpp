/*
 * Answers the properties shared by the server's automation objects by asking the document each
 * belongs to. m_pDocument may be null, so each getter that needs the document tests it on every
 * call and answers null or FALSE without one; the two version numbers are constants and need none.
 */
#include "corv/core/model/CorvCmdTarget.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "shared/ObjectDispids.h"

namespace corvane::corv {

CCorvDocCmdTarget::CCorvDocCmdTarget(CConfigurationDocument* document) : m_pDocument(document)
{
    // GetIDispatch works only on an object whose automation is enabled; doing it here covers every
    // derived class.
    EnableAutomation();
}

LPDISPATCH CCorvCmdTarget::GetDocument()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetDocumentTarget().GetIDispatch(TRUE);
}

LPDISPATCH CCorvCmdTarget::GetSystemCapacity()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetSystemCapacityDispatch();
}

LPDISPATCH CCorvCmdTarget::GetApplication()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetApplicationDispatch();
}

SHORT CCorvCmdTarget::GetVersion()
{
    return kDocumentVersion;
}

SHORT CCorvCmdTarget::GetSoftwareRevision()
{
    return kDocumentSoftwareRevision;
}

BOOL CCorvCmdTarget::GetOnLine()
{
    return m_pDocument != nullptr && m_pDocument->IsOnLine();
}

// GetParent is pure virtual in this class, so its entry reaches the derived class's version.
// SetNotSupported makes these properties read-only: a put fails with an error.
BEGIN_DISPATCH_MAP(CCorvCmdTarget, CCorvDocCmdTarget)
    DISP_PROPERTY_EX_ID(CCorvCmdTarget, "Document", ObjectDispid::Document, GetDocument, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvCmdTarget, "Version", ObjectDispid::Version, GetVersion, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvCmdTarget, "OnLine", ObjectDispid::OnLine, GetOnLine, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX_ID(CCorvCmdTarget, "SoftwareRevision", ObjectDispid::SoftwareRevision, GetSoftwareRevision,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CCorvCmdTarget, "SystemCapacity", ObjectDispid::SystemCapacity, GetSystemCapacity,
                        SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvCmdTarget, "Parent", ObjectDispid::Parent, GetParent, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCorvCmdTarget, "Application", ConfigurationObjectDispid::Application, GetApplication,
                        SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

}  // namespace corvane::corv
