/*
 * Keeps a document's six serial ports as one table: gives them the rates of the system model,
 * streams them, and has the twin in the hardware server transfer them. Serialize chooses between a
 * memory image and the table's own storage, and both routes meet in SerializePorts, which corrects
 * old rates after a load. BindHardware must have set a cookie before Download or Upload has any
 * effect.
 */
#include "corv/tables/CommunicationPortSetup.h"

#include "corv/tables/LoadedText.h"
#include "corv/tables/TableCopy.h"

#include "corv/core/model/ExternalHold.h"
#include "corv/res/resource.h"

#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/HardwareBindingTable.h"
#include "corv/core/model/TableStorage.h"

#include "shared/CommunicationPortDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"

#include <algorithm>
#include <iterator>

namespace corvane::corv {

IMPLEMENT_SERIAL(CCommunicationPortSetup, CCmdTarget, VERSIONABLE_SCHEMA | kDocumentSchema)

namespace {

// ICommunicationPort {FD79C620-36C4-11CE-B766-08000960C570}.
constexpr IID kCommunicationPortInterface{0xfd79c620, 0x36c4, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};
// ICommunicationPortSetup {ED4AD900-3541-11CE-B766-08000960C570}.
constexpr IID kCommunicationPortSetupInterface{
    0xed4ad900, 0x3541, 0x11ce, {0xb7, 0x66, 0x08, 0x00, 0x09, 0x60, 0xc5, 0x70}};

constexpr int kBufferSize = 512;
// The set-up's entry in the document's binding table.
constexpr UINT kBindingIndex = 1;

constexpr LONG kFastBaud = 115200;
constexpr LONG kStandardBaud = 19200;
constexpr LONG kKeyboardBaud = 9600;
constexpr LONG kGeneralPortBaud = 125000;
// The general-port rate of files before schema 11, which the switcher no longer runs.
constexpr LONG kOldGeneralPortBaud = 2000000;
constexpr UINT kGeneralPortBaudSchema = 11;
// Files before schema 12 may hold rates above 19200 on ports of models that cannot run them.
constexpr UINT kSlowPortsSchema = 12;

// The models whose console and printer ports run at 115200 baud from the start.
constexpr SHORT kFastPortModels[] = {2, 4, 5};
// The models whose console port runs at most 19200 baud.
constexpr SHORT kSlowConsoleModels[] = {7, 8};
// The models whose printer and alarm ports run at most 19200 baud.
constexpr SHORT kSlowPrinterModels[] = {1, 6, 7, 8};

template <size_t N>
bool IsOneOf(SHORT model, const SHORT (&models)[N])
{
    return std::find(std::begin(models), std::end(models), model) != std::end(models);
}

// A schema that IsGivenSchema rejects counts as older than any gate, so its corrections run. With
// gate 12, schema 11 is older and schema 12 is not.
bool IsOlderThan(UINT schema, UINT gate)
{
    return !IsGivenSchema(schema) || schema < gate;
}

}  // namespace

CCommunicationPort::CCommunicationPort(CConfigurationDocument* document, CCommunicationPortSetup* setup)
    : CComProto(document), m_pSetup(setup)
{
}

LONG CCommunicationPort::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::CommunicationPort;
}

LPDISPATCH CCommunicationPort::GetParent()
{
    // m_pSetup needs no null test: the port is a member of the set-up that passed its own address,
    // so the two live equally long.
    return m_pSetup->GetIDispatch(TRUE);
}

BEGIN_INTERFACE_MAP(CCommunicationPort, CComProto)
    DISPATCH_INTERFACE_PART(kCommunicationPortInterface)
END_INTERFACE_MAP()

CCommunicationPortSetup::CCommunicationPortSetup() : CCommunicationPortSetup(nullptr) {}

CCommunicationPortSetup::CCommunicationPortSetup(CConfigurationDocument* document)
    : CCorvaneTable(document, LoadedText(IDS_COMMUNICATION_PORT_SETUP)), m_keyboardPort(document, this),
      m_alarmPort(document, this), m_comm1Port(document, this), m_comm2Port(document, this),
      m_printerPort(document, this), m_consolePort(document, this)
{
    m_pTwinProxy = &m_twinProxy;
    if (document != nullptr)
        SetModelDefaults(document->GetSystemModel());
}

// Model 4 gets 115200 baud on console and printer, model 7 gets 19200; the other rates do not
// depend on the model. The setters ask the document for its set-up while this constructor is still
// running, so GetCommunicationPortSetup must be callable by then.
void CCommunicationPortSetup::SetModelDefaults(SHORT model)
{
    const LONG fastBaud = IsOneOf(model, kFastPortModels) ? kFastBaud : kStandardBaud;
    m_consolePort.SetBaud(fastBaud);
    m_printerPort.SetBaud(fastBaud);
    m_keyboardPort.SetBaud(kKeyboardBaud);
    m_consolePort.SetHandshaking(TRUE);
    m_alarmPort.SetBaud(kStandardBaud);
    m_comm1Port.SetBaud(kGeneralPortBaud);
    m_comm2Port.SetBaud(kGeneralPortBaud);
}

void CCommunicationPortSetup::SetModified(BOOL modified)
{
    // Clearing the flag stays local: the document's own flag is left for the document to
    // recompute.
    m_bModified = modified;
    if (modified && m_pDocument != nullptr)
        m_pDocument->SetDocumentModified(TRUE);
}

template <class Call>
void CCommunicationPortSetup::Transfer(LPDISPATCH sink, Call call)
{
    // Declared first, so the hold is released last, after the error path below has run.
    CExternalHold hold(*this);
    // Cookie 0 means that BindHardware has not yet tied the proxy to a twin.
    if (m_pDocument == nullptr || m_twinProxy.GetHandle().GetCookie() == 0 || !m_pDocument->IsOnLine())
        return;
    m_pDocument->BeginViewBusy();
    try {
        // When the call succeeds the busy period stays open on return; this method ends it only
        // when the call throws.
        call(sink != nullptr ? sink : m_pDocument->GetTransferSink(this));
    } catch (...) {
        m_pDocument->EndViewBusy();
        throw;
    }
}

void CCommunicationPortSetup::Download(LPDISPATCH sink, LONG id)
{
    // The twin gets this table's IDispatch without an added reference, so it is only lent for the
    // call.
    Transfer(sink, [this, id](LPDISPATCH to) { m_twinProxy.Download(GetIDispatch(FALSE), to, id); });
}

void CCommunicationPortSetup::Upload(LPDISPATCH sink, LONG id)
{
    Transfer(sink, [this, id](LPDISPATCH to) { m_twinProxy.Upload(GetIDispatch(FALSE), to, id); });
}

LPDISPATCH CCommunicationPortSetup::NewObject()
{
    return (new CCommunicationPortSetup)->GetIDispatch(FALSE);
}

void CCommunicationPortSetup::CopyObject(LPDISPATCH source)
{
    // The source is checked before any port is touched, so a raised error leaves this table as it
    // was.
    const CCommunicationPortSetup& other = table_copy::SourceOfClass<CCommunicationPortSetup>(source);
    m_keyboardPort.CopyFrom(other.m_keyboardPort);
    m_alarmPort.CopyFrom(other.m_alarmPort);
    m_comm1Port.CopyFrom(other.m_comm1Port);
    m_comm2Port.CopyFrom(other.m_comm2Port);
    m_printerPort.CopyFrom(other.m_printerPort);
    m_consolePort.CopyFrom(other.m_consolePort);
    // CopyFrom goes round the setters and marks nothing, so the table is marked once here.
    SetModified(TRUE);
}

void CCommunicationPortSetup::SerializeData(CArchive& archive, UINT)
{
    // The schema argument is dropped because each route in Serialize supplies its own.
    Serialize(archive);
}

void CCommunicationPortSetup::Serialize(CArchive& archive)
{
    if (archive.GetFile()->IsKindOf(RUNTIME_CLASS(CMemFile)))
        SerializeImage(archive);
    else
        SerializeFile(archive);
}

void CCommunicationPortSetup::SerializePorts(CArchive& archive, UINT schema)
{
    // The call must stay qualified: a plain SerializeData would reach this class's override, which
    // leads through Serialize straight back here.
    CCorvaneTable::SerializeData(archive, schema);
    // This order is the stored format and differs from the order in which the members are
    // declared. The ports take 6 x 16 = 96 bytes after the base table's data; reordering them
    // would assign stored settings to the wrong ports.
    for (CCommunicationPort* port :
         {&m_keyboardPort, &m_consolePort, &m_printerPort, &m_alarmPort, &m_comm1Port, &m_comm2Port})
        port->SerializeData(archive, schema);
    // The corrections compare rates, so they wait until all six ports have been read.
    if (!archive.IsStoring())
        FixUpLoaded(schema);
}

void CCommunicationPortSetup::SerializeImage(CArchive& archive)
{
    // The image continues the caller's archive in the same file: what it buffered goes first
    // (storing), what it read ahead goes back (loading).
    archive.Flush();
    CTableArchive image(archive.GetFile(), archive.IsStoring() ? CArchive::store : CArchive::load, kBufferSize);
    SerializePorts(image, kMemorySchema);
    // Closing before the return empties the image's buffer into the file, or gives back what it
    // read ahead, so that the caller's archive goes on right behind the table.
    image.Close();
}

void CCommunicationPortSetup::SerializeFile(CArchive& archive)
{
    const BOOL loading = !archive.IsStoring();
    // This route needs a document: the storage is opened with it and its flag is updated at the
    // end.
    CTableStorage storage(m_strName, this, m_pDocument, loading, kBufferSize);
    // When storing, the schema is a mere filler for the ports, whose record is the same for every
    // schema, and FixUpLoaded does not run.
    const UINT schema = loading ? storage.GetArchive().GetObjectSchema() : kMemorySchema;
    SerializePorts(storage.GetArchive(), schema);
    storage.Close();
    // Set after SerializePorts, since the corrections may have set the flag themselves. Assigning
    // the member directly keeps this step from marking the document, which SetModified(TRUE) would
    // do.
    m_bModified = loading && schema != kDocumentSchema;
    if (!m_pDocument->IsLoadingDocument())
        m_pDocument->UpdateModifiedFlag();
}

void CCommunicationPortSetup::FixUpLoaded(UINT schema)
{
    // This correction needs no system model, so it also runs for a set-up without a document. Only
    // the exact old rate is replaced: 2000000 becomes 125000, while 9600 stays.
    if (IsOlderThan(schema, kGeneralPortBaudSchema)) {
        for (CCommunicationPort* port : {&m_comm1Port, &m_comm2Port}) {
            if (port->GetBaud() == kOldGeneralPortBaud)
                port->SetBaud(kGeneralPortBaud);
        }
    }
    // The remaining limits depend on the model, which only a document can supply.
    if (!IsOlderThan(schema, kSlowPortsSchema) || m_pDocument == nullptr)
        return;
    const SHORT model = m_pDocument->GetSystemModel();
    if (IsOneOf(model, kSlowConsoleModels))
        LimitBaud(m_consolePort, kStandardBaud);
    // Model 7 is in both lists, so its console, printer and alarm ports are all limited; model 1
    // is only in this one and keeps its console rate.
    if (IsOneOf(model, kSlowPrinterModels)) {
        LimitBaud(m_printerPort, kStandardBaud);
        LimitBaud(m_alarmPort, kStandardBaud);
    }
}

// With limit 19200, a port at 115200 drops to 19200 and one at 9600 is left alone. The explicit
// SetModified marks this very table, whereas the port's setter marks whichever set-up the document
// returns.
void CCommunicationPortSetup::LimitBaud(CCommunicationPort& port, LONG limit)
{
    if (port.GetBaud() <= limit)
        return;
    port.SetBaud(limit);
    SetModified(TRUE);
}

void CCommunicationPortSetup::BindHardware(CHardwareBindingTable& binding, LONG cookie)
{
    CHardwareDispatch& handle = m_twinProxy.GetHandle();
    // The document's handle is copied first and the cookie set afterwards, so that the proxy ends
    // up naming this table's twin and not the document's. Needs a document.
    handle = m_pDocument->GetHardwareHandle();
    handle.DetachDispatch();
    handle.SetCookie(cookie);
    binding.SetAt(kBindingIndex, &m_adviseList, cookie);
}

LONG CCommunicationPortSetup::GetObjectType()
{
    return m_pDocument == nullptr ? 0 : ObjectTypeCode::CommunicationPortSetup;
}

LPDISPATCH CCommunicationPortSetup::GetParent()
{
    return m_pDocument == nullptr ? nullptr : m_pDocument->GetDocumentTarget().GetIDispatch(TRUE);
}

LPDISPATCH CCommunicationPortSetup::PortDispatch(CCommunicationPort& port)
{
    return m_pDocument == nullptr ? nullptr : port.GetIDispatch(TRUE);
}

namespace D = CommunicationPortSetupDispid;

// The port properties refuse puts: a client changes a port through the object it gets, and cannot
// replace the port itself.
BEGIN_DISPATCH_MAP(CCommunicationPortSetup, CCorvaneTable)
    DISP_PROPERTY_EX_ID(CCommunicationPortSetup, "KeyboardPort", D::KeyboardPort, GetKeyboardPortMember,
                        SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCommunicationPortSetup, "ConsolePort", D::ConsolePort, GetConsolePortMember, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCommunicationPortSetup, "PrinterPort", D::PrinterPort, GetPrinterPortMember, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCommunicationPortSetup, "AlarmPort", D::AlarmPort, GetAlarmPortMember, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCommunicationPortSetup, "Comm1Port", D::Comm1Port, GetComm1PortMember, SetNotSupported,
                        VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CCommunicationPortSetup, "Comm2Port", D::Comm2Port, GetComm2PortMember, SetNotSupported,
                        VT_DISPATCH)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CCommunicationPortSetup, CCorvaneTable)
    DISPATCH_INTERFACE_PART(kCommunicationPortSetupInterface)
END_INTERFACE_MAP()

}  // namespace corvane::corv
