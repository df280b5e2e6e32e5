/*
 * Ties a document's objects to their twins in a hardware document, which are reached through a
 * dispatcher and cookies. AttachHardwareDocument must run first, because BindTable copies the
 * document handle it fills. BindHardwareObjects then makes the binding table and enters the
 * document, the single objects, and the tables with their rows. UnbindHardwareObjects frees that
 * table and detaches the twins' handles, but leaves the document's own handle alone.
 */
#include "corv/core/DocumentBinding.h"

#include "corv/core/CorvDoc.h"
#include "corv/core/EventHandler.h"
#include "corv/core/model/ExternalHold.h"
#include "shared/HardwareDocumentDispids.h"

namespace corvane::corv {

namespace {

// The binding entries before the tables: the document and the four objects of one record.
constexpr UINT kFixedBindings = 5;
// The tables bound after the fixed entries: five with row twins, five without.
constexpr UINT kTableBindings = 10;

// The cookie is set last, so that neither the copy nor the detach can overwrite it.
void PointAt(CHardwareDispatch& handle, const CHardwareDispatch& document, LONG cookie)
{
    handle = document;
    handle.DetachDispatch();
    handle.SetCookie(cookie);
}

}  // namespace

LONG CDocumentBinding::AttachHardwareDocument(COleDispatchDriver& driver)
{
    CExternalHold hold(m_document);
    LPDISPATCH dispatcher = nullptr;
    driver.GetProperty(HardwareDocumentDispid::CentralizedDispatcher, VT_DISPATCH, &dispatcher);
    LONG cookie = 0;
    // Until the handle takes over the dispatcher, this method owns the reference it was given. If
    // reading the cookie fails, that reference must be released here or it leaks; the bare throw
    // then passes on the same exception.
    try {
        driver.GetProperty(HardwareDocumentDispid::Cookie, VT_I4, &cookie);
    } catch (CException*) {
        if (dispatcher != nullptr)
            dispatcher->Release();
        throw;
    }
    CHardwareDocumentProxy& hardwareDocument = m_document.GetHardwareDocument();
    CHardwareDispatch& handle = hardwareDocument.GetHandle();
    handle.Attach(dispatcher, TRUE);
    handle.SetCookie(cookie);
    hardwareDocument.Advise(m_document.GetEventHandler().GetIDispatch(FALSE), 0);
    // A cookie of 0 means there is no back-up controller to point at, and its twin handle is then
    // left as it is.
    if (const LONG backUp = hardwareDocument.GetBackUpController(); backUp != 0)
        PointAt(m_document.GetBackUpController().GetTwinProxy()->GetHandle(), handle, backUp);
    return cookie;
}

void CDocumentBinding::BindHardwareObjects(LONG cookie)
{
    CHardwareDocumentProxy& hardwareDocument = m_document.GetHardwareDocument();
    // The table has room for each row of these five tables, plus 5 fixed entries and 10 for the
    // tables themselves. With 100 cameras, 20 monitors, 50 alarms, 4 keyboards and 6 time events
    // that is 180 + 15 = 195 entries.
    const LONG rows = m_document.GetCameras()->GetCount() + m_document.GetMonitors()->GetCount() +
                      m_document.GetAlarms()->GetCount() + m_document.GetKeyboards()->GetCount() +
                      m_document.GetTimeEvents()->GetCount();
    m_pBindingTable = std::make_unique<CHardwareBindingTable>(static_cast<UINT>(rows) + kFixedBindings +
                                                              kTableBindings);
    CHardwareBindingTable& binding = *m_pBindingTable;
    binding.SetAt(0, &m_document.GetDocumentAdviseList(), cookie);
    CExternalHold hold(m_document);
    m_document.GetCommunicationPortSetup()->BindHardware(binding, hardwareDocument.GetCommunicationPortSetup());
    m_document.GetMiscellaneousSetup()->BindHardware(binding, hardwareDocument.GetMiscellaneousSetup());
    m_document.GetScript()->BindHardware(binding, hardwareDocument.GetQSLScript());
    // One index runs through the ten table calls below, starting at 5, just behind the fixed
    // entries. Another table here needs kTableBindings raised, and its rows added to the sum above
    // if they have twins.
    UINT index = kFixedBindings;
    m_document.GetCameras()->BindHardware(binding, hardwareDocument.GetCameras(), index);
    m_document.GetMonitors()->BindHardware(binding, hardwareDocument.GetMonitors(), index);
    m_document.GetAlarms()->BindHardware(binding, hardwareDocument.GetAlarms(), index);
    m_document.GetKeyboards()->BindHardware(binding, hardwareDocument.GetKeyboards(), index);
    m_document.GetTimeEvents()->BindHardware(binding, hardwareDocument.GetTimeEvents(), index);
    BindTable(*m_document.GetMonitorGroups(), hardwareDocument.GetMonitorGroups(), index);
    BindTable(*m_document.GetUsers(), hardwareDocument.GetUsers(), index);
    BindTable(*m_document.GetSequences(), hardwareDocument.GetSequences(), index);
    BindTable(*m_document.GetAudioGroups(), hardwareDocument.GetAudioGroups(), index);
    BindTable(*m_document.GetServiceRequests(), hardwareDocument.GetServiceRequests(), index);
    m_document.GetBackUpController().BindHardware(binding, hardwareDocument.GetBackUpController());
}

// Needs the binding table that BindHardwareObjects makes, so it may only be called while that
// exists.
void CDocumentBinding::BindTable(CCorvaneTable& table, LONG twinCookie, UINT& index)
{
    PointAt(table.GetTwinProxy()->GetHandle(), m_document.GetHardwareDocument().GetHandle(), twinCookie);
    m_pBindingTable->SetAt(index++, &table.GetAdviseList(), twinCookie);
}

void CDocumentBinding::UnbindRows(CCorvaneCollectionTable& table)
{
    // Rows are numbered from 1, and a row without a twin proxy is passed over.
    for (LONG index = 1; index <= table.GetCount(); ++index) {
        if (CHardwareObjectProxy* proxy = table.GetAt(index)->GetTwinProxy())
            proxy->GetHandle().DetachDispatch();
    }
    table.GetTwinProxy()->GetHandle().DetachDispatch();
}

void CDocumentBinding::UnbindHardwareObjects()
{
    m_pBindingTable.reset();
    m_document.GetCapacity()->GetTwinProxy()->GetHandle().DetachDispatch();
    UnbindRows(*m_document.GetCameras());
    UnbindRows(*m_document.GetMonitors());
    UnbindRows(*m_document.GetAlarms());
    UnbindRows(*m_document.GetKeyboards());
    UnbindRows(*m_document.GetTimeEvents());
    // The pointers have different types, so the list names their common base class explicitly; the
    // compiler could not deduce one from them.
    for (CCorvaneTable* table : std::initializer_list<CCorvaneTable*>{
             m_document.GetMonitorGroups(), m_document.GetUsers(), m_document.GetSequences(),
             m_document.GetAudioGroups(), m_document.GetServiceRequests(), m_document.GetCommunicationPortSetup(),
             m_document.GetMiscellaneousSetup(), m_document.GetScript()})
        table->GetTwinProxy()->GetHandle().DetachDispatch();
    m_document.GetBackUpController().GetTwinProxy()->GetHandle().DetachDispatch();
}

}  // namespace corvane::corv
