/*
 * Keeps the five serial settings that ports and controller links share. Automation puts end in the
 * virtual setters, which drop an unchanged or refused value silently, and otherwise store it and
 * mark the document's port set-up through MarkSetupModified. CopySettings and loading write the
 * members directly, so they neither check ranges nor mark anything.
 */
#include "corv/tables/ComProto.h"

#include "corv/tables/CommunicationPortSetup.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "shared/ControllerDispids.h"

#include "platform/mfc/Archive.h"

namespace corvane::corv {

IMPLEMENT_SERIAL(CComProto, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

CComProto::CComProto() : CComProto(nullptr) {}

CComProto::CComProto(CConfigurationDocument* document) : CNoRawDataCorvaneObject(document) {}

void CComProto::MarkSetupModified()
{
    // Without a document there is nothing to mark; the setter has still stored its value.
    CCommunicationPortSetup* setup = m_pDocument == nullptr ? nullptr : m_pDocument->GetCommunicationPortSetup();
    if (setup != nullptr)
        setup->SetModified(TRUE);
}

void CComProto::SetBaud(LONG baud)
{
    if (baud == m_nBaud)
        return;
    m_nBaud = baud;
    MarkSetupModified();
}

void CComProto::SetDataBits(SHORT dataBits)
{
    // A refused value raises no error: putting 9 on a port at 8 leaves 8, and the client learns it
    // only by reading back.
    if (dataBits == m_nDataBits || (dataBits != 7 && dataBits != 8))
        return;
    m_nDataBits = dataBits;
    MarkSetupModified();
}

void CComProto::SetStopBits(SHORT stopBits)
{
    if (stopBits == m_nStopBits || (stopBits != 1 && stopBits != 2))
        return;
    m_nStopBits = stopBits;
    MarkSetupModified();
}

void CComProto::SetParity(SHORT parity)
{
    if (parity == m_nParity || parity < no_parity || parity > even_parity)
        return;
    m_nParity = parity;
    MarkSetupModified();
}

void CComProto::SetHandshaking(BOOL handshaking)
{
    // Raw BOOL values are compared, so going from 1 to 2, both true, still counts as a change and
    // marks the set-up.
    if (handshaking == m_bHandshaking)
        return;
    m_bHandshaking = handshaking;
    MarkSetupModified();
}

void CComProto::CopySettings(const CComProto& other)
{
    m_nBaud = other.m_nBaud;
    m_nDataBits = other.m_nDataBits;
    m_nStopBits = other.m_nStopBits;
    m_nParity = other.m_nParity;
    m_bHandshaking = other.m_bHandshaking;
}

void CComProto::SerializeData(CArchive& archive, UINT)
{
    // Both branches must name the members in the same order and with the same widths, since the
    // stream carries no tags.
    if (archive.IsStoring())
        archive << m_nBaud << m_nDataBits << m_nStopBits << m_nParity << m_bHandshaking;
    else
        archive >> m_nBaud >> m_nDataBits >> m_nStopBits >> m_nParity >> m_bHandshaking;
}

LONG CComProto::GetObjectType()
{
    return 0;
}

LPDISPATCH CComProto::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetDocumentTarget().GetIDispatch(TRUE);
}

namespace D = CommunicationProtocolDispid;

BEGIN_DISPATCH_MAP(CComProto, CNoRawDataCorvaneObject)
    DISP_PROPERTY_EX_ID(CComProto, "Baud", D::Baud, GetBaud, PutBaud, VT_I4)
    DISP_PROPERTY_EX_ID(CComProto, "DataBits", D::DataBits, GetDataBits, PutDataBits, VT_I2)
    DISP_PROPERTY_EX_ID(CComProto, "StopBits", D::StopBits, GetStopBits, PutStopBits, VT_I2)
    DISP_PROPERTY_EX_ID(CComProto, "Parity", D::Parity, GetParityMember, PutParity, VT_I2)
    DISP_PROPERTY_EX_ID(CComProto, "Handshaking", D::Handshaking, GetHandshaking, PutHandshaking, VT_BOOL)
END_DISPATCH_MAP()

}  // namespace corvane::corv
