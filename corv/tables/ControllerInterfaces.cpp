/*
 * Keeps the settings of the links to the controllers, sends them to the hardware server, and takes
 * back the server's changes if the user agrees. CSystemControllerInterface does the common work
 * through a proxy that a derived class may replace; COnLineSetup adds host and ID and freezes its
 * settings while the document is on line, and CBackUpController works through a proxy of its own.
 * Version and diagnostic queries are answered only on line.
 */
#include "corv/tables/ControllerInterfaces.h"

#include "corv/tables/LoadedText.h"

#include "corv/core/model/ExternalHold.h"
#include "corv/res/resource.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/HardwareBindingTable.h"
#include "corv/core/proxies/HardwareDocumentProxy.h"

#include "shared/ControllerDispids.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/Archive.h"
#include "platform/ole/Bstr.h"

#include <iterator>

namespace corvane::corv {

IMPLEMENT_SERIAL(CSystemControllerInterface, CComProto, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// ISystemControllerInterface {F103D980-9BCD-11D0-A29B-080009B12273}.
constexpr IID kSystemControllerInterface{0xf103d980, 0x9bcd, 0x11d0, {0xa2, 0x9b, 0x08, 0x00, 0x09, 0xb1, 0x22, 0x73}};
// IBackUpController {D7F92100-9C69-11D0-A29C-080009B12273}.
constexpr IID kBackUpControllerInterface{0xd7f92100, 0x9c69, 0x11d0, {0xa2, 0x9c, 0x08, 0x00, 0x09, 0xb1, 0x22, 0x73}};

// Files before this schema do not hold automatic baud detection.
constexpr UINT kAutoBaudSchema = 8;
// The back-up controller's entry in the document's binding table.
constexpr UINT kBackUpBindingIndex = 4;
constexpr LONG kBackUpBaud = 115200;

// The names of the controller in the report's header.
constexpr LPCTSTR kPrimaryController = " Primary Controller ";
constexpr LPCTSTR kOnlyController = " ";
constexpr LPCTSTR kBackUpController = " Backup Controller ";
// The report: header; baud, data bits and stop bits each with its label; parity and
// handshaking texts; each line with its change mark; the note and the question. The two
// reports differ in the blanks before the marks.
constexpr LPCTSTR kPrimaryReport = "%s \n\n%i %s  %c \n%i %s  %c \n%i %s  %c \n%s  %c \n%s  %c \n\n%s \n%s";
// Both formats must take the same arguments in the same order, since one Format call serves them
// both.
constexpr LPCTSTR kBackUpReport = "%s \n\n%i %s %c \n%i %s %c \n%i %s %c \n%s %c \n%s %c \n\n%s \n%s";

// Indexed by the parity value, so the order must follow PARITY_TYPE: 0 none, 1 odd, 2 even.
constexpr UINT kParityTexts[] = {IDS_NO_PARITY, IDS_ODD_PARITY, IDS_EVEN_PARITY};

// A value outside the table, such as 3 or -1, gives an empty text, so an odd answer from the
// server cannot index past the end.
CString ParityText(SHORT parity)
{
    return parity >= 0 && parity < static_cast<SHORT>(std::size(kParityTexts)) ? LoadedText(kParityTexts[parity])
                                                                               : CString();
}

char Mark(bool changed)
{
    return changed ? '*' : ' ';
}

// The five serial settings as the hardware server reports them.
struct ReportedSettings {
    LONG baud;
    SHORT dataBits;
    SHORT stopBits;
    SHORT parity;
    BOOL handshaking;
};

// Makes one proxy call per setting, so the result is a snapshot that the caller can compare, show
// and store without asking again.
ReportedSettings ReadSettings(CHardwareControllerProxy& hardware)
{
    ReportedSettings settings{};
    settings.baud = hardware.GetBaud();
    settings.dataBits = hardware.GetDataBits();
    settings.stopBits = hardware.GetStopBits();
    settings.parity = hardware.GetParity();
    settings.handshaking = hardware.GetHandshaking();
    return settings;
}

}  // namespace

CSystemControllerInterface::CSystemControllerInterface() : CComProto(nullptr), m_pControllerProxy(&m_proxy)
{
    m_pTwinProxy = &m_proxy;
}

CSystemControllerInterface::CSystemControllerInterface(CConfigurationDocument* document)
    : CComProto(document), m_bAutoBaud(TRUE), m_pControllerProxy(&m_proxy)
{
    m_pTwinProxy = &m_proxy;
}

// Both pointers must move together, so that the inherited twin pointer and the queries here use
// the same proxy. The proxy is not owned and must live as long as this object.
void CSystemControllerInterface::UseProxy(CHardwareSystemControllerInterfaceProxy& proxy)
{
    m_pControllerProxy = &proxy;
    m_pTwinProxy = &proxy;
}

// An object without a document counts as off line: its setters work and its version queries answer
// 0.
BOOL CSystemControllerInterface::IsDocumentOnLine() const
{
    return m_pDocument != nullptr && m_pDocument->IsOnLine();
}

void CSystemControllerInterface::SetComPort(SHORT comPort)
{
    // While on line the put is dropped without an error. The five inherited setters have no such
    // guard at this level; COnLineSetup adds it.
    if (IsDocumentOnLine() || comPort == m_nComPort)
        return;
    m_nComPort = comPort;
    MarkSetupModified();
}

void CSystemControllerInterface::SetAutoBaud(BOOL autoBaud)
{
    if (IsDocumentOnLine() || autoBaud == m_bAutoBaud)
        return;
    m_bAutoBaud = autoBaud;
    MarkSetupModified();
}

void CSystemControllerInterface::SerializeData(CArchive& archive, UINT schema)
{
    // Schema 8 reads the flag; schema 7, or a schema that is not given, leaves m_bAutoBaud as it
    // was.
    SerializeController(archive, schema, IsGivenSchema(schema) && schema >= kAutoBaudSchema);
}

// readAutoBaud matters only when loading; storing writes the flag in any case.
void CSystemControllerInterface::SerializeController(CArchive& archive, UINT schema, BOOL readAutoBaud)
{
    CComProto::SerializeData(archive, schema);
    if (archive.IsStoring()) {
        archive << m_nComPort << m_bAutoBaud;
        return;
    }
    archive >> m_nComPort;
    // Reading the flag from a record without it would consume the bytes that follow, which for
    // COnLineSetup are those of the host text.
    if (readAutoBaud)
        archive >> m_bAutoBaud;
}

// Sends each setting whether or not it has changed, reading the members directly and marking
// nothing.
void CSystemControllerInterface::SendControllerSettings(CHardwareControllerProxy& hardware)
{
    hardware.SetComPort(m_nComPort);
    hardware.SetBaud(m_nBaud);
    hardware.SetDataBits(m_nDataBits);
    hardware.SetStopBits(m_nStopBits);
    hardware.SetParity(static_cast<SHORT>(m_nParity));
    hardware.SetHandshaking(m_bHandshaking);
    hardware.SetAutoBaud(m_bAutoBaud);
}

// Compares the server's settings with the stored ones, shows all five with an asterisk on those
// that differ, and adopts the differing ones if the user agrees. Needs a document, which puts the
// question.
void CSystemControllerInterface::ReportSettingsChange(CHardwareControllerProxy& hardware, LPCTSTR controller,
                                                      LPCTSTR format)
{
    // Read once, so that the values the user agrees to are the very ones stored below.
    const ReportedSettings reported = ReadSettings(hardware);
    const bool baud = reported.baud != m_nBaud;
    const bool dataBits = reported.dataBits != m_nDataBits;
    const bool stopBits = reported.stopBits != m_nStopBits;
    const bool parity = reported.parity != m_nParity;
    const bool handshaking = reported.handshaking != m_bHandshaking;
    if (!baud && !dataBits && !stopBits && !parity && !handshaking)
        return;
    CString header;
    header.Format(IDS_SETTINGS_CHANGED, controller);
    CString text;
    // The arguments follow the format's order: header, three groups of number, label and mark, two
    // pairs of text and mark, note, question. A reported 9600 against a stored 19200 prints 9600,
    // the baud label and an asterisk.
    text.Format(format, header, reported.baud, LoadedText(IDS_BAUD), Mark(baud), reported.dataBits,
                LoadedText(IDS_DATA_BITS), Mark(dataBits), reported.stopBits, LoadedText(IDS_STOP_BITS), Mark(stopBits),
                ParityText(reported.parity), Mark(parity),
                LoadedText(reported.handshaking != FALSE ? IDS_HANDSHAKING : IDS_NO_HANDSHAKING), Mark(handshaking),
                LoadedText(IDS_SLOW_BAUD_NOTE), LoadedText(IDS_KEEP_SETTINGS));
    // A refusal leaves the stored settings and the modified flag untouched; the server's values
    // are not changed back here.
    if (!m_pDocument->AskKeepChangedSettings(text))
        return;
    MarkSetupModified();
    // The members are assigned directly because COnLineSetup's setters drop values while the
    // document is on line, and CComProto's would refuse some values.
    if (baud)
        m_nBaud = reported.baud;
    if (dataBits)
        m_nDataBits = reported.dataBits;
    if (stopBits)
        m_nStopBits = reported.stopBits;
    if (parity)
        m_nParity = reported.parity;
    if (handshaking)
        m_bHandshaking = reported.handshaking;
}

SHORT CSystemControllerInterface::GetSystemVersion()
{
    // Off line the answer is 0 and the proxy is not called.
    if (!IsDocumentOnLine())
        return 0;
    CExternalHold hold(*this);
    return m_pControllerProxy->GetSystemVersion();
}

SHORT CSystemControllerInterface::GetSystemSpecificationVersion()
{
    if (!IsDocumentOnLine())
        return 0;
    CExternalHold hold(*this);
    return m_pControllerProxy->GetSystemSpecificationVersion();
}

LPDISPATCH CSystemControllerInterface::GetDiagnosticInformation()
{
    if (!IsDocumentOnLine())
        return nullptr;
    CExternalHold hold(*this);
    // The twin answers the object's cookie; the object itself comes from the same dispatcher.
    CHardwareDispatch diagnostics(m_pControllerProxy->GetHandle());
    diagnostics.DetachDispatch();
    // The new cookie goes into the local handle, so the proxy's own handle goes on naming the
    // controller.
    diagnostics.SetCookie(m_pControllerProxy->GetDiagnosticInformation());
    return diagnostics.GetObjectDispatch();
}

namespace D = SystemControllerDispid;

BEGIN_DISPATCH_MAP(CSystemControllerInterface, CComProto)
    DISP_PROPERTY_EX_ID(CSystemControllerInterface, "ComPort", D::ComPort, GetComPort, SetComPort, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemControllerInterface, "AutoBaud", D::AutoBaud, GetAutoBaud, SetAutoBaud, VT_BOOL)
    DISP_PROPERTY_EX_ID(CSystemControllerInterface, "SystemVersion", D::SystemVersion, GetSystemVersion,
                        SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemControllerInterface, "SystemSpecificationVersion", D::SystemSpecificationVersion,
                        GetSystemSpecificationVersion, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CSystemControllerInterface, "DiagnosticInformation", D::DiagnosticInformation,
                        GetDiagnosticInformation, SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CSystemControllerInterface, CComProto)
    DISPATCH_INTERFACE_PART(kSystemControllerInterface)
END_INTERFACE_MAP()

COnLineSetup::COnLineSetup(CConfigurationDocument* document) : CSystemControllerInterface(document)
{
    // Replaces the inherited default of no handshaking; direct assignment leaves the set-up
    // unmarked.
    m_bHandshaking = TRUE;
}

// Returns TRUE only if the text was stored, which tells SetHost and SetCorvaneID whether to mark
// the set-up.
BOOL COnLineSetup::SetText(CString& value, LPCTSTR text)
{
    if (IsDocumentOnLine() || value == text)
        return FALSE;
    value = text;
    return TRUE;
}

void COnLineSetup::SetHost(LPCTSTR host)
{
    if (SetText(m_strHost, host))
        MarkSetupModified();
}

void COnLineSetup::SetCorvaneID(LPCTSTR corvaneID)
{
    if (SetText(m_strCorvaneID, corvaneID))
        MarkSetupModified();
}

BSTR COnLineSetup::GetHostMember() const
{
    // The member holds UTF-8, whereas automation clients expect a wide-character BSTR.
    return BstrFromUtf8(m_strHost.GetString());
}

BSTR COnLineSetup::GetCorvaneIDMember() const
{
    return BstrFromUtf8(m_strCorvaneID.GetString());
}

// Overriding the virtual setter covers direct calls and automation puts alike, as PutBaud calls
// it. Off line the base still applies its own test; the four setters below work the same way.
void COnLineSetup::SetBaud(LONG baud)
{
    if (!IsDocumentOnLine())
        CComProto::SetBaud(baud);
}

void COnLineSetup::SetDataBits(SHORT dataBits)
{
    if (!IsDocumentOnLine())
        CComProto::SetDataBits(dataBits);
}

void COnLineSetup::SetStopBits(SHORT stopBits)
{
    if (!IsDocumentOnLine())
        CComProto::SetStopBits(stopBits);
}

void COnLineSetup::SetParity(SHORT parity)
{
    if (!IsDocumentOnLine())
        CComProto::SetParity(parity);
}

void COnLineSetup::SetHandshaking(BOOL handshaking)
{
    if (!IsDocumentOnLine())
        CComProto::SetHandshaking(handshaking);
}

void COnLineSetup::SendSettingsToHardware(CHardwareDocumentProxy& hardware)
{
    // Host and ID are sent here because the shared routine takes the controller proxy and handles
    // only the settings common to both kinds of link.
    hardware.SetHost(m_strHost);
    hardware.SetCorvaneID(m_strCorvaneID);
    SendControllerSettings(hardware);
}

void COnLineSetup::ReportSettingsChange(CHardwareDocumentProxy& hardware, BOOL primary)
{
    // When primary is false the name is a single blank, so the header gives the controller no
    // role. The qualified call selects the base's three-argument version, which this class's
    // method of the same name hides.
    CSystemControllerInterface::ReportSettingsChange(hardware, primary ? kPrimaryController : kOnlyController,
                                                     kPrimaryReport);
}

void COnLineSetup::SerializeData(CArchive& archive, UINT schema)
{
    // The two texts follow the base record, in the same order for storing and loading.
    CSystemControllerInterface::SerializeData(archive, schema);
    if (archive.IsStoring())
        archive << m_strHost << m_strCorvaneID;
    else
        archive >> m_strHost >> m_strCorvaneID;
}

namespace H = HardwareDocumentDispid;

BEGIN_DISPATCH_MAP(COnLineSetup, CSystemControllerInterface)
    DISP_PROPERTY_EX_ID(COnLineSetup, "Host", H::Host, GetHostMember, SetHost, VT_BSTR)
    DISP_PROPERTY_EX_ID(COnLineSetup, "CorvaneID", H::CorvaneID, GetCorvaneIDMember, SetCorvaneID, VT_BSTR)
END_DISPATCH_MAP()

CBackUpController::CBackUpController(CConfigurationDocument* document) : CSystemControllerInterface(document)
{
    // The base constructor has already pointed at its own proxy, so the switch has to come here,
    // once m_backUpProxy has been constructed.
    UseProxy(m_backUpProxy);
    // Assigned directly, so that creating the object does not mark the set-up modified.
    m_nBaud = kBackUpBaud;
    m_bHandshaking = TRUE;
}

LONG CBackUpController::GetObjectType()
{
    // Given even without a document, unlike the port set-up, which then answers 0.
    return ObjectTypeCode::BackUpController;
}

void CBackUpController::SendSettingsToHardware()
{
    SendControllerSettings(m_backUpProxy);
}

void CBackUpController::ReportSettingsChange()
{
    CSystemControllerInterface::ReportSettingsChange(m_backUpProxy, kBackUpController, kBackUpReport);
}

void CBackUpController::BindHardware(CHardwareBindingTable& binding, LONG cookie)
{
    // Records only the sinks and the cookie; unlike the port set-up's BindHardware, it leaves the
    // proxy's handle alone.
    binding.SetAt(kBackUpBindingIndex, &m_adviseList, cookie);
}

void CBackUpController::SerializeData(CArchive& archive, UINT schema)
{
    // TRUE reads the automatic baud flag at any schema, so a back-up record must hold it even
    // where the schema is below 8.
    SerializeController(archive, schema, TRUE);
}

BEGIN_INTERFACE_MAP(CBackUpController, CSystemControllerInterface)
    DISPATCH_INTERFACE_PART(kBackUpControllerInterface)
END_INTERFACE_MAP()

}  // namespace corvane::corv
