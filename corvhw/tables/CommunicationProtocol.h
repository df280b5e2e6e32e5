// CCommunicationProtocol: the serial settings of a PC port that reaches a switcher
// controller (Baud, DataBits, StopBits, Parity, Handshaking), read-write for clients. The
// hardware document and its controllers open their link with them, so while such an object's
// document is on line a put is ignored: no error, no notification, the value kept. Every
// other object stores what it is given.
//
// Abstract: the derived object gives its type and its re-send. Main thread only.
#pragma once

#include "corvhw/core/objects/CorvaneObject.h"

namespace corvane::corvhw {

class CCommunicationProtocol : public CCorvaneObject {
public:
    // document and parent as for every object; the five values come from copy (may be
    // null: all 0).
    CCommunicationProtocol(IObjectDocument* document, CCmdTarget* parent, const CCommunicationProtocol* copy);

    LONG GetBaudRate() const { return m_nBaud; }
    SHORT GetDataBitsValue() const { return m_nDataBits; }
    SHORT GetStopBitsValue() const { return m_nStopBits; }
    SHORT GetParityValue() const { return m_nParity; }
    BOOL GetHandshakingValue() const { return m_bHandshaking; }

protected:
    // The object is the hardware document or a controller and its document is on line:
    // settings puts are ignored.
    BOOL AreSettingsLocked();
    // Stores the five values without the on-line rule.
    void StoreProtocol(LONG baud, SHORT dataBits, SHORT stopBits, SHORT parity, BOOL handshaking);

    void SetBaudRate(LONG baud);
    void SetDataBits(SHORT dataBits);
    void SetStopBits(SHORT stopBits);
    void SetParity(SHORT parity);
    void SetHandshaking(BOOL handshaking);

    DECLARE_DISPATCH_MAP()

private:
    // Stores value in field unless the settings are locked.
    template <class T>
    void Put(T& field, T value)
    {
        if (!AreSettingsLocked())
            field = value;
    }

    LONG m_nBaud = 0;
    SHORT m_nDataBits = 0;
    SHORT m_nStopBits = 0;
    SHORT m_nParity = 0;
    BOOL m_bHandshaking = FALSE;
};

}  // namespace corvane::corvhw
