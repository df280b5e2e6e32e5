/*
 * Serial settings are kept in five plain fields with two ways in. Client puts arrive through the
 * dispatch map and the setters, and Put drops them while AreSettingsLocked says so; StoreProtocol
 * writes all five without asking, for the constructor and derived classes.
 */
#include "corvhw/tables/CommunicationProtocol.h"

#include "shared/ControllerDispids.h"
#include "shared/ObjectTypes.h"

namespace corvane::corvhw {

namespace D = CommunicationProtocolDispid;

CCommunicationProtocol::CCommunicationProtocol(IObjectDocument* document, CCmdTarget* parent,
                                               const CCommunicationProtocol* copy)
    : CCorvaneObject(document, parent)
{
    // Uses StoreProtocol rather than the setters: they would ask for the object type, which the
    // derived class supplies and which is not available while this base is being constructed.
    // Without a copy the field initialisers stand.
    if (copy != nullptr)
        StoreProtocol(copy->m_nBaud, copy->m_nDataBits, copy->m_nStopBits, copy->m_nParity, copy->m_bHandshaking);
}

BOOL CCommunicationProtocol::AreSettingsLocked()
{
    // The type is tested first, so an object that is neither the document nor a controller stays
    // writable whether or not its document is on line.
    const LONG type = GetObjectType();
    if (type != ObjectTypeCode::HardwareDocument && type != ObjectTypeCode::HardwareController)
        return FALSE;
    return !IsOffLine();
}

void CCommunicationProtocol::StoreProtocol(LONG baud, SHORT dataBits, SHORT stopBits, SHORT parity, BOOL handshaking)
{
    m_nBaud = baud;
    m_nDataBits = dataBits;
    m_nStopBits = stopBits;
    m_nParity = parity;
    m_bHandshaking = handshaking;
}

void CCommunicationProtocol::SetBaudRate(LONG baud)
{
    // The setter returns nothing, so a client can discover a dropped put only by reading the
    // property back.
    Put(m_nBaud, baud);
}

void CCommunicationProtocol::SetDataBits(SHORT dataBits)
{
    Put(m_nDataBits, dataBits);
}

void CCommunicationProtocol::SetStopBits(SHORT stopBits)
{
    Put(m_nStopBits, stopBits);
}

void CCommunicationProtocol::SetParity(SHORT parity)
{
    Put(m_nParity, parity);
}

void CCommunicationProtocol::SetHandshaking(BOOL handshaking)
{
    Put(m_bHandshaking, handshaking);
}

BEGIN_DISPATCH_MAP(CCommunicationProtocol, CCorvaneObject)
    DISP_PROPERTY_EX_ID(CCommunicationProtocol, "Baud", D::Baud, GetBaudRate, SetBaudRate, VT_I4)
    DISP_PROPERTY_EX_ID(CCommunicationProtocol, "DataBits", D::DataBits, GetDataBitsValue, SetDataBits, VT_I2)
    DISP_PROPERTY_EX_ID(CCommunicationProtocol, "StopBits", D::StopBits, GetStopBitsValue, SetStopBits, VT_I2)
    DISP_PROPERTY_EX_ID(CCommunicationProtocol, "Parity", D::Parity, GetParityValue, SetParity, VT_I2)
    DISP_PROPERTY_EX_ID(CCommunicationProtocol, "Handshaking", D::Handshaking, GetHandshakingValue, SetHandshaking,
                        VT_BOOL)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
