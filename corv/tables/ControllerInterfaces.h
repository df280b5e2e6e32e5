// The serial settings with which the hardware server reaches the switcher's controllers, as
// the document keeps them:
//
// CSystemControllerInterface: a controller's settings (the CComProto five, the PC's serial
// port and automatic baud detection) and, on line, the controller's versions and diagnostic
// information, read through its twin. Interface ISystemControllerInterface (coclass
// {F103D981-9BCD-11D0-A29B-080009B12273}, no factory).
//
// COnLineSetup: the primary controller's, with the host PC that holds the serial link and the
// system's identifier; it refuses every change while the document is on line. It has no
// interface of its own; it answers by its dispatch map.
//
// CBackUpController: the second controller's on the model with two; on line it refuses only
// ComPort and AutoBaud. Interface IBackUpController (coclass
// {D7F92101-9C69-11D0-A29C-080009B12273}, no factory).
//
// Before going on line the document sends these settings to the hardware server; after, it
// lets each object compare them with what the hardware server used and ask the operator
// whether to keep the changed ones. The document owns one COnLineSetup and one
// CBackUpController for its whole life. UI thread only.
#pragma once

#include "corv/tables/ComProto.h"

#include "corv/core/proxies/HardwareControllerProxies.h"

#include "platform/mfc/String.h"

namespace corvane::corv {

class CHardwareBindingTable;
class CHardwareDocumentProxy;

class CSystemControllerInterface : public CComProto {
    DECLARE_SERIAL(CSystemControllerInterface)

public:
    // Made by its class record: no document; the values come from the archive.
    CSystemControllerInterface();
    // The document's: COM port 0, automatic baud detection on.
    explicit CSystemControllerInterface(CConfigurationDocument* document);

    SHORT GetComPort() const { return m_nComPort; }
    BOOL GetAutoBaud() const { return m_bAutoBaud; }
    // Each ignored while the document is on line or when the value is unchanged; otherwise
    // stored, and the document's communication-port set-up marked modified.
    void SetComPort(SHORT comPort);
    void SetAutoBaud(BOOL autoBaud);

    // The CComProto record, then COM port (16-bit) and automatic baud detection (32-bit).
    // A load reads the latter only from schema 8 on (a schema not given counts as older);
    // a store writes both. Archive errors go to the caller.
    void SerializeData(CArchive& archive, UINT schema) override;

protected:
    // Reaches the twin through proxy, a member of the derived class, from then on; called in
    // the derived constructor's body, once that member exists.
    void UseProxy(CHardwareSystemControllerInterfaceProxy& proxy);

    BOOL IsDocumentOnLine() const;
    // Writes or reads the whole record, automatic baud detection included when readAutoBaud.
    void SerializeController(CArchive& archive, UINT schema, BOOL readAutoBaud);
    // Puts COM port, the five serial settings and automatic baud detection, in this order, on
    // hardware. The proxy's errors go to the caller.
    void SendControllerSettings(CHardwareControllerProxy& hardware);
    // Compares the five serial settings that hardware reports with the stored ones; when any
    // differs, asks the operator through the document with the report that format builds
    // (the header names controller) and, on Yes, marks the set-up modified and takes the
    // changed values without the setters. The proxy's errors go to the caller.
    void ReportSettingsChange(CHardwareControllerProxy& hardware, LPCTSTR controller, LPCTSTR format);

    SHORT m_nComPort = 0;
    BOOL m_bAutoBaud = FALSE;

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    // On line the twin's answers, with a reference held on the object while it asks; off
    // line 0 and null without a call.
    SHORT GetSystemVersion();
    SHORT GetSystemSpecificationVersion();
    LPDISPATCH GetDiagnosticInformation();

    // The twin of an object made by its class record, and of the on-line set-up.
    CHardwareSystemControllerInterfaceProxy m_proxy;
    CHardwareSystemControllerInterfaceProxy* m_pControllerProxy;
};

class COnLineSetup : public CSystemControllerInterface {
public:
    // The document's: handshaking on, the other values the defaults; the document then sets
    // the baud rate by its model.
    explicit COnLineSetup(CConfigurationDocument* document);

    const CString& GetHost() const { return m_strHost; }
    const CString& GetCorvaneID() const { return m_strCorvaneID; }
    // Each ignored while the document is on line or when the text is byte for byte the
    // stored one; otherwise stored and the set-up marked modified.
    void SetHost(LPCTSTR host);
    void SetCorvaneID(LPCTSTR corvaneID);

    // Off line the CComProto rules; while the document is on line each is ignored.
    void SetBaud(LONG baud) override;
    void SetDataBits(SHORT dataBits) override;
    void SetStopBits(SHORT stopBits) override;
    void SetParity(SHORT parity) override;
    void SetHandshaking(BOOL handshaking) override;

    // Puts Host, CorvaneID, ComPort, Baud, DataBits, StopBits, Parity, Handshaking and
    // AutoBaud, in this order, on the hardware document before it goes on line. The proxy's
    // errors go to the caller.
    void SendSettingsToHardware(CHardwareDocumentProxy& hardware);
    // After the hardware server went on line: the settings report against the hardware
    // document's settings; primary names the primary controller in its header (model 5).
    void ReportSettingsChange(CHardwareDocumentProxy& hardware, BOOL primary);

    // The controller record, then Host and CorvaneID as archived strings.
    void SerializeData(CArchive& archive, UINT schema) override;

protected:
    DECLARE_DISPATCH_MAP()

private:
    BSTR GetHostMember() const;
    BSTR GetCorvaneIDMember() const;
    // Stores text into value unless on line or unchanged; TRUE when stored.
    BOOL SetText(CString& value, LPCTSTR text);

    CString m_strHost;
    CString m_strCorvaneID;
};

class CBackUpController : public CSystemControllerInterface {
public:
    // The document's: COM port 0, 115200 baud, 8 data bits, 1 stop bit, no parity,
    // handshaking and automatic baud detection on.
    explicit CBackUpController(CConfigurationDocument* document);

    // Always the back-up controller's type code.
    LONG GetObjectType() override;

    // Puts ComPort, Baud, DataBits, StopBits, Parity, Handshaking and AutoBaud, in this order,
    // on its twin. The proxy's errors go to the caller.
    void SendSettingsToHardware();
    // After the hardware server went on line: the settings report against its twin's.
    void ReportSettingsChange();
    // Enters the back-up controller's sinks and its twin's cookie in binding.
    void BindHardware(CHardwareBindingTable& binding, LONG cookie);

    // The whole controller record whatever schema is given: the document stores it with the
    // memory schema and loads it only from files that have all of it.
    void SerializeData(CArchive& archive, UINT schema) override;

protected:
    DECLARE_INTERFACE_MAP()

private:
    CHardwareBackUpControllerProxy m_backUpProxy;
};

}  // namespace corvane::corv
