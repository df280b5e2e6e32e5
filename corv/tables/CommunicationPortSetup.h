// CCommunicationPort: one serial port of the switcher, embedded in the communication-port
// set-up that owns it.
//
// CCommunicationPortSetup: the switcher's six serial ports (keyboard, console, printer,
// alarm, general ports 1 and 2), one of the document's fixed tables. It is stored in its own
// storage of the configuration file, transferred to and from the switcher through its twin
// in the hardware server, and copied between documents. Its ports answer ICommunicationPort
// (coclass {FD79C621-36C4-11CE-B766-08000960C570}), the table ICommunicationPortSetup
// (coclass {ED4AD901-3541-11CE-B766-08000960C570}); neither coclass has a factory.
//
// The document owns its set-up for its whole life; a set-up made by NewObject belongs to no
// document and hands out no ports. UI thread only.
#pragma once

#include "corv/tables/ComProto.h"

#include "corv/core/model/CorvaneTable.h"
#include "corv/core/proxies/HardwareSetupProxies.h"

namespace corvane::corv {

class CCommunicationPortSetup;
class CHardwareBindingTable;

class CCommunicationPort : public CComProto {
public:
    // A port of setup with the serial defaults.
    CCommunicationPort(CConfigurationDocument* document, CCommunicationPortSetup* setup);

    // The port's type code while it belongs to a document, else 0.
    LONG GetObjectType() override;
    // The set-up's IDispatch with a reference.
    LPDISPATCH GetParent() override;

    // Takes the other port's five values without the setters.
    void CopyFrom(const CCommunicationPort& other) { CopySettings(other); }

protected:
    DECLARE_INTERFACE_MAP()

private:
    CCommunicationPortSetup* m_pSetup;
};

class CCommunicationPortSetup : public CCorvaneTable {
    DECLARE_SERIAL(CCommunicationPortSetup)

public:
    // Made by its class record or by NewObject: no document, every port with the serial
    // defaults, not modified.
    CCommunicationPortSetup();
    // The set-up of document, with the port defaults of the document's system model, each
    // value put through the port's setter.
    explicit CCommunicationPortSetup(CConfigurationDocument* document);

    CCommunicationPort& GetKeyboardPort() { return m_keyboardPort; }
    CCommunicationPort& GetConsolePort() { return m_consolePort; }
    CCommunicationPort& GetPrinterPort() { return m_printerPort; }
    CCommunicationPort& GetAlarmPort() { return m_alarmPort; }
    CCommunicationPort& GetComm1Port() { return m_comm1Port; }
    CCommunicationPort& GetComm2Port() { return m_comm2Port; }

    // Sets the table's flag; TRUE also marks the document. The document reads the flag.
    void SetModified(BOOL modified) override;
    BOOL IsModified() const { return m_bModified; }

    // On line with a bound twin: begins the view's busy period and lets the twin send the
    // table to the switcher (read it from there), reporting to sink, or to the document's
    // transfer sink when sink is null. Otherwise nothing happens and no sink hears anything.
    // An error of the call ends the busy period and reaches the caller.
    void Download(LPDISPATCH sink, LONG id) override;
    void Upload(LPDISPATCH sink, LONG id) override;
    // An empty set-up without a document; the caller takes the creation reference.
    LPDISPATCH NewObject() override;
    // Takes the five values of each port of source, another set-up of this process, and
    // marks the table modified. Anything else raises E_INVALIDARG and changes nothing.
    void CopyObject(LPDISPATCH source) override;

    // Over a memory file: the six port records continue the caller's archive. Otherwise the
    // table's own storage of the document's file, with the class record in front; after a
    // load the table is modified exactly when the file's schema was an older one, after a
    // store it is not, and the document recomputes its flag unless it is loading or saving
    // as a whole. Loads of older schemas (and every memory load) slow down rates the
    // document's model cannot run. Storage and archive errors go to the caller.
    void Serialize(CArchive& archive) override;
    // Serialize; the schema is the one the archive carries.
    void SerializeData(CArchive& archive, UINT schema) override;

    // Points the twin proxy at the twin cookie through the document's handle and enters the
    // table's sinks and cookie in binding. Called while the document goes on line.
    void BindHardware(CHardwareBindingTable& binding, LONG cookie);

    // The table's type code while it belongs to a document, else 0.
    LONG GetObjectType() override;
    // The document's IDispatch with a reference; null without a document.
    LPDISPATCH GetParent() override;

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    // The port's IDispatch with a reference while the table belongs to a document, else null.
    LPDISPATCH PortDispatch(CCommunicationPort& port);
    LPDISPATCH GetKeyboardPortMember() { return PortDispatch(m_keyboardPort); }
    LPDISPATCH GetConsolePortMember() { return PortDispatch(m_consolePort); }
    LPDISPATCH GetPrinterPortMember() { return PortDispatch(m_printerPort); }
    LPDISPATCH GetAlarmPortMember() { return PortDispatch(m_alarmPort); }
    LPDISPATCH GetComm1PortMember() { return PortDispatch(m_comm1Port); }
    LPDISPATCH GetComm2PortMember() { return PortDispatch(m_comm2Port); }

    void SetModelDefaults(SHORT model);
    // The ports in the order of the stream and of the memory image.
    void SerializePorts(CArchive& archive, UINT schema);
    void SerializeImage(CArchive& archive);
    void SerializeFile(CArchive& archive);
    // The corrections of a load of schema.
    void FixUpLoaded(UINT schema);
    // A port above limit baud is set to limit and the table marked modified.
    void LimitBaud(CCommunicationPort& port, LONG limit);
    // Calls the twin's transfer (Download or Upload) under the rules of both.
    template <class Call>
    void Transfer(LPDISPATCH sink, Call call);

    CHardwareCommunicationPortSetupProxy m_twinProxy;
    BOOL m_bModified = FALSE;
    CCommunicationPort m_keyboardPort;
    CCommunicationPort m_alarmPort;
    CCommunicationPort m_comm1Port;
    CCommunicationPort m_comm2Port;
    CCommunicationPort m_printerPort;
    CCommunicationPort m_consolePort;
};

}  // namespace corvane::corv
