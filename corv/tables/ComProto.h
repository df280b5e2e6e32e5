// CComProto: the five serial settings of a switcher port or of the link to a controller. The
// base of the communication ports and of the controller interfaces; each setter is a virtual
// member that the automation puts call, so that a derived class can replace its rule. A
// changed value marks the document's communication-port set-up modified; the setters fire
// no property-change notification.
//
// UI thread only.
#pragma once

#include "corv/core/model/CorvaneObject.h"

#include "platform/mfc/Object.h"

namespace corvane::corv {

// Parity as the type library's PARITY_TYPE enumerates it.
enum PARITY_TYPE : LONG { no_parity = 0, odd_parity = 1, even_parity = 2 };

class CComProto : public CNoRawDataCorvaneObject {
    DECLARE_SERIAL(CComProto)

public:
    // Made by its class record: no document, the defaults 19200 baud, 8 data bits, 1 stop
    // bit, no parity, no handshaking.
    CComProto();
    explicit CComProto(CConfigurationDocument* document);

    LONG GetBaud() const { return m_nBaud; }
    SHORT GetDataBits() const { return m_nDataBits; }
    SHORT GetStopBits() const { return m_nStopBits; }
    LONG GetParity() const { return m_nParity; }
    BOOL GetHandshaking() const { return m_bHandshaking; }

    // Each stores a changed value it accepts and marks the set-up modified; an unchanged or
    // refused value changes nothing. Any baud rate is accepted; data bits 7 or 8; stop bits 1
    // or 2; parity 0 to 2; handshaking as given (not reduced to 0 or 1).
    virtual void SetBaud(LONG baud);
    virtual void SetDataBits(SHORT dataBits);
    virtual void SetStopBits(SHORT stopBits);
    virtual void SetParity(SHORT parity);
    virtual void SetHandshaking(BOOL handshaking);

    // The 16-byte record: baud (32-bit), data bits and stop bits (16-bit each), parity and
    // handshaking (32-bit each), the same for every schema. Archive errors go to the caller.
    void SerializeData(CArchive& archive, UINT schema) override;

    // 0.
    LONG GetObjectType() override;
    // The document's IDispatch with a reference; null without a document.
    LPDISPATCH GetParent() override;

protected:
    // Takes the other's five values as they are, without the setters.
    void CopySettings(const CComProto& other);
    // Sets the modified flag of the document's communication-port set-up.
    void MarkSetupModified();

    LONG m_nBaud = 19200;
    SHORT m_nDataBits = 8;
    SHORT m_nStopBits = 1;
    LONG m_nParity = no_parity;
    BOOL m_bHandshaking = FALSE;

    DECLARE_DISPATCH_MAP()

private:
    // The automation members; the puts go through the virtual setters.
    void PutBaud(LONG baud) { SetBaud(baud); }
    void PutDataBits(SHORT dataBits) { SetDataBits(dataBits); }
    void PutStopBits(SHORT stopBits) { SetStopBits(stopBits); }
    SHORT GetParityMember() const { return static_cast<SHORT>(m_nParity); }
    void PutParity(SHORT parity) { SetParity(parity); }
    void PutHandshaking(BOOL handshaking) { SetHandshaking(handshaking); }
};

}  // namespace corvane::corv
