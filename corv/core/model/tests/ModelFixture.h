// A small configuration document for tests of the object model: a fake document, a table of
// named rows with a configured-rows collection, and proxies that call their handle (so a
// RecordingDispatch standing for the hardware server's dispatcher sees every call).
#pragma once

#include "corv/core/model/Collection.h"
#include "corv/core/model/CollectionTable.h"
#include "corv/core/model/ConfigurationDocument.h"
#include "corv/core/model/HardwareObjectProxy.h"
#include "corv/core/model/NamedObject.h"

#include "shared/ObjectDispids.h"
#include "shared/TableDispids.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchMap.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/MemFile.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace corvane::corv {

namespace model_test {

// These two values are what the rows and the tables of this fixture return from GetObjectType.
inline constexpr LONG kTestRowType = 0x1930000;
inline constexpr LONG kTestTableType = 0x1930001;
// The logical number no row may take.
inline constexpr LONG kRefusedNumber = 99;

// The arguments of one QueueAdviseRequest call, kept as plain pointers: no reference is taken on
// object or sink, so a test must keep both alive for as long as it looks at them through this
// record.
struct QueuedAdvise {
    CNoRawDataCorvaneObject* object;
    LPDISPATCH sink;
    LONG id;
    BOOL advise;
};

// Lives on the stack of a test: its last reference does not delete it.
class CTestDocument : public CCmdTarget, public CConfigurationDocument {
public:
    // In MFC a CCmdTarget gives out its IDispatch only after EnableAutomation, so this has to
    // happen before a test asks the document for one.
    CTestDocument() { EnableAutomation(); }

    CCmdTarget& GetDocumentTarget() override { return *this; }
    BOOL IsOnLine() const override { return onLine; }
    BOOL IsEmbeddedDocument() const override { return embedded; }
    void SetDocumentModified(BOOL value) override { modified = value; }
    LPDISPATCH GetSystemCapacityDispatch() override { return nullptr; }
    LPDISPATCH GetApplicationDispatch() override { return nullptr; }
    CHardwareDispatch& GetHardwareHandle() override { return handle; }
    BOOL IsBatchingAdvises() const override { return batching; }
    void QueueAdviseRequest(CNoRawDataCorvaneObject* object, LPDISPATCH sink, LONG id, BOOL advise) override
    {
        // The request is only noted, not carried out: a test that wants the sink advised has to do
        // that itself from queued.
        queued.push_back({object, sink, id, advise});
    }
    // Answers the running count of saves, 1 for the first and 2 for the second; the table itself
    // is not stored anywhere.
    LONG SaveTable(CCorvaneTable*) override { return ++saves; }
    BOOL BeginViewBusy() override
    {
        // Begin and end are counted apart, so a test can compare busyBegun with busyEnded to see
        // that the calls were balanced.
        ++busyBegun;
        return TRUE;
    }
    void EndViewBusy() override { ++busyEnded; }
    LPDISPATCH GetTransferSink(CCorvaneTable*) override { return transferSink; }
    BOOL IsLoadingDocument() const override { return loading; }
    void UpdateModifiedFlag() override { ++modifiedUpdates; }
    IStorage* GetRootStorage() override { return root; }
    SHORT GetSystemModel() const override { return systemModel; }
    CCapacity* GetCapacity() override { return capacity; }
    void CutKeyboardTitles(SHORT length) override { keyboardTitleCuts.push_back(length); }
    // The value of port is used directly as an index without a range check, so it must lie within
    // the three entries of portBauds, 0 to 2.
    LONG GetPortBaud(CommunicationPortRole port) override { return portBauds[static_cast<size_t>(port)]; }
    void SetPortBaud(CommunicationPortRole port, LONG baud) override
    {
        portBauds[static_cast<size_t>(port)] = baud;
        // The port is logged even when the baud is the one it already had, so baudsSet shows the
        // calls and their order while portBauds shows just the last value per port.
        baudsSet.push_back(port);
    }
    CUsers* GetUsers() override { return users; }
    CKeyboards* GetKeyboards() override { return keyboards; }
    CCameras* GetCameras() override { return cameras; }
    CMonitors* GetMonitors() override { return monitors; }
    CMonitorGroups* GetMonitorGroups() override { return monitorGroups; }
    CAlarms* GetAlarms() override { return alarms; }
    CSequences* GetSequences() override { return sequences; }
    CTimeEvents* GetTimeEvents() override { return timeEvents; }
    CAudioGroups* GetAudioGroups() override { return audioGroups; }
    CServiceRequests* GetServiceRequests() override { return serviceRequests; }
    CScript* GetScript() override { return script; }
    CCommunicationPortSetup* GetCommunicationPortSetup() override { return communicationPortSetup; }
    CMiscellaneousSetup* GetMiscellaneousSetup() override { return miscellaneousSetup; }
    void InvalidateIconCell(int pageCode, LONG row) override { iconCellsInvalidated.emplace_back(pageCode, row); }
    void ResumeStatusApplicationAfter() override { ++statusApplicationResumes; }
    BOOL AskKeepChangedSettings(const CString& text) override
    {
        settingsQuestions.push_back(text);
        return keepChangedSettings;
    }
    void UpdateAllViews() override { ++viewUpdates; }

    BOOL onLine = FALSE;
    BOOL embedded = FALSE;
    BOOL modified = FALSE;
    BOOL batching = FALSE;
    std::vector<QueuedAdvise> queued;
    LONG saves = 0;
    LONG busyBegun = 0;
    LONG busyEnded = 0;
    LPDISPATCH transferSink = nullptr;
    BOOL loading = FALSE;
    LONG modifiedUpdates = 0;
    IStorage* root = nullptr;
    // Handed out by reference from GetHardwareHandle, so whatever dispatcher a test attaches here
    // is the one the document's users call.
    CHardwareDispatch handle;
    SHORT systemModel = 0;
    CCapacity* capacity = nullptr;
    std::vector<SHORT> keyboardTitleCuts;
    // Console, printer, alarm.
    std::array<LONG, 3> portBauds{};
    std::vector<CommunicationPortRole> baudsSet;
    // The tables a test gives the document; it owns none of them.
    CUsers* users = nullptr;
    CKeyboards* keyboards = nullptr;
    CCameras* cameras = nullptr;
    CMonitors* monitors = nullptr;
    CMonitorGroups* monitorGroups = nullptr;
    CAlarms* alarms = nullptr;
    CSequences* sequences = nullptr;
    CTimeEvents* timeEvents = nullptr;
    CAudioGroups* audioGroups = nullptr;
    CServiceRequests* serviceRequests = nullptr;
    CScript* script = nullptr;
    CCommunicationPortSetup* communicationPortSetup = nullptr;
    CMiscellaneousSetup* miscellaneousSetup = nullptr;
    // (page code, row) of each icon cell redraw asked for.
    std::vector<std::pair<int, LONG>> iconCellsInvalidated;
    LONG statusApplicationResumes = 0;
    // The texts of the settings questions asked, and the answer each gets (No unless set).
    std::vector<CString> settingsQuestions;
    BOOL keepChangedSettings = FALSE;
    LONG viewUpdates = 0;

protected:
    void OnFinalRelease() override {}
};

// Forwards the members every twin has to the twin through its handle.
class CTestProxy : public CHardwareObjectProxy {
public:
    LONG GetCookie() override
    {
        // Stays 0 if the call returns without writing a cookie.
        LONG cookie = 0;
        GetHandle().InvokeHelper(ObjectDispid::Cookie, DISPATCH_PROPERTYGET, VT_I4, &cookie, nullptr);
        return cookie;
    }
    void Advise(LPDISPATCH sink, LONG id) override { Call(ObjectDispid::Advise, sink, id); }
    void Unadvise(LPDISPATCH sink, LONG id) override { Call(ObjectDispid::Unadvise, sink, id); }
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override
    {
        Call(ObjectDispid::SendAllHardwarePropertyChangeNotifications, sink, id);
    }
    LPUNKNOWN _NewEnum() override
    {
        LPUNKNOWN rows = nullptr;
        // Asked for as a method, unlike Cookie above, which is a property get; a recording
        // dispatcher sees that difference in the flags.
        GetHandle().InvokeHelper(TableDispid::NewEnum, DISPATCH_METHOD, VT_UNKNOWN, &rows, nullptr);
        return rows;
    }
    // The transfers of a table twin.
    void Download(LPDISPATCH table, LPDISPATCH sink, LONG id) { Transfer(TableDispid::Download, table, sink, id); }
    void Upload(LPDISPATCH table, LPDISPATCH sink, LONG id) { Transfer(TableDispid::Upload, table, sink, id); }

private:
    // Both Advise members and the notification request come through here, as they share one
    // signature: the sink, then the id.
    void Call(DISPID dispid, LPDISPATCH sink, LONG id)
    {
        // The adjacent literals join into one zero-terminated list of parameter types.
        // InvokeHelper reads its variable arguments by this list, so its order and types must
        // match sink and id exactly; the compiler does not check it.
        static const BYTE kParams[] = VTS_DISPATCH VTS_I4;
        GetHandle().InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, sink, id);
    }
    void Transfer(DISPID dispid, LPDISPATCH table, LPDISPATCH sink, LONG id)
    {
        // One more dispatch parameter than in Call: the table comes first, then the sink and the
        // id, and the arguments below must keep that order.
        static const BYTE kParams[] = VTS_DISPATCH VTS_DISPATCH VTS_I4;
        GetHandle().InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, kParams, table, sink, id);
    }
};

// A row points to its table and a table creates its rows, so the row's methods that use the table
// are defined inline further down, once CTestTable is complete.
class CTestTable;

// A named row with a title of 8 characters and two fields of its own (4 bytes and 1 byte, so
// that its image has an odd length).
class CTestRow : public CNamedObject {
public:
    CTestRow(CConfigurationDocument* document, CTestTable* table, LONG position)
        : CNamedObject(document, position), m_pTable(table)
    {
        // The base class reaches the twin through this pointer; it refers to a member of the same
        // row, so it stays valid as long as the row does.
        m_pTwinProxy = &m_proxy;
    }

    LONG GetObjectType() override { return kTestRowType; }
    LPDISPATCH GetParent() override;
    // A row without a document has no text at all, not 8 empty characters.
    WORD GetTextLength() const override { return m_pDocument == nullptr ? 0 : 8; }
    void SetModified(BOOL modified) override;
    // Refuses kRefusedNumber alone. Numbers already in use by another row are not looked for, so
    // this check lets two rows take the same one.
    BOOL IsLogicalNumberAvailable(LONG n) override { return n != kRefusedNumber; }
    void UpdateConfiguredList(BOOL insert) override;
    // Keeps the numbers in the order they came, so a test sees both how often and for which
    // numbers defaults were requested.
    void InitializeForLogicalNumber(LONG n) override { initialisedFor.push_back(n); }
    void SerializeData(CArchive& archive, UINT schema) override
    {
        // The base part comes first in both directions, and value precedes flag in both branches
        // below; changing the order on one side would make stored rows unreadable.
        CNamedObject::SerializeData(archive, schema);
        if (archive.IsStoring())
            archive << value << flag;
        else
            archive >> value >> flag;
    }

    LONG value = 0;
    BYTE flag = 0;
    std::vector<LONG> initialisedFor;
    CTestProxy m_proxy;

private:
    // A plain pointer without a reference. GetParent and SetModified look at m_pDocument before
    // following it, because a client may hold the row longer than the table exists.
    CTestTable* m_pTable;
};

class CTestTable : public CCorvaneCollectionTable {
public:
    CTestTable(CConfigurationDocument* document, LONG rows)
        : CCorvaneCollectionTable(document, "Test Table"), m_configured(document, this)
    {
        // Set in the body because m_proxy is a member of this class and the base is constructed
        // before it.
        m_pTwinProxy = &m_proxy;
        for (LONG position = 0; position < rows; ++position)
            m_rows.push_back(new CTestRow(document, this, position));
        // Comes after the loop because the size of the configured items follows from the number of
        // rows, which is 0 until then.
        ResetConfiguredItems();
    }
    ~CTestTable() override
    {
        // The rows are detached and not deleted, since a client may still hold a reference to one
        // of them.
        for (CTestRow* row : m_rows)
            row->Detach();
    }

    CNumberedObject* GetAt(LONG index) override
    {
        // Indexes are 1-based as clients count them: with 4 rows, 1 to 4 give a row, while 0, 5
        // and negative values give null.
        return index < 1 || index > GetCount() ? nullptr : m_rows[static_cast<size_t>(index) - 1];
    }
    // For tests that know the row exists: at() throws std::out_of_range otherwise. Number 0 also
    // ends there, because the subtraction wraps round to the largest size_t.
    CTestRow* Row(LONG number) { return m_rows.at(static_cast<size_t>(number) - 1); }
    // One for every eight rows begun: 8 rows give 7 / 8 + 1 = 1 and 9 rows give 8 / 8 + 1 = 2. An
    // empty table still gives 1, since -1 / 8 truncates to 0.
    LONG GetConfiguredItemsSize() override { return (GetCount() - 1) / 8 + 1; }
    LONG GetCount() override { return static_cast<LONG>(m_rows.size()); }
    // TRUE adds a reference, which the caller has to release.
    LPDISPATCH GetConfiguredItems() override { return m_configured.GetIDispatch(TRUE); }
    LONG GetObjectType() override { return kTestTableType; }
    // The table's own transfers do nothing; a test that wants to see a transfer reach the twin
    // calls Download or Upload of the proxy.
    void Download(LPDISPATCH, LONG) override {}
    void Upload(LPDISPATCH, LONG) override {}
    LPDISPATCH NewObject() override { return nullptr; }
    void CopyObject(LPDISPATCH) override {}

    // Takes row (still held by a client, say) out of the table.
    void Drop(LONG number)
    {
        // Fetched before the erase, which moves the later rows down by one: after row 2 of 4 is
        // dropped, the former row 3 answers to number 2. A bad number throws here, before anything
        // has changed.
        CTestRow* row = Row(number);
        m_rows.erase(m_rows.begin() + number - 1);
        auto& configured = m_configured.GetRows();
        // Does nothing if the row was not configured: remove then returns the end and the erased
        // range is empty.
        configured.erase(std::remove(configured.begin(), configured.end(), row), configured.end());
        // Detached after both lists have let go of the row, so neither of them still refers to a
        // detached one.
        row->Detach();
        // The row count has changed and with it perhaps the size: going from 9 rows to 8 takes it
        // from 2 to 1.
        ResetConfiguredItems();
    }

    // Public because a row places itself in it through UpdateConfiguredList.
    CConfiguredItems m_configured;
    CTestProxy m_proxy;

protected:
    // The default of CCmdTarget deletes the object, which must not happen to a table that a test
    // declares as a variable or member.
    void OnFinalRelease() override {}

private:
    // In table order: the row numbered n is at n - 1.
    std::vector<CTestRow*> m_rows;
};

inline LPDISPATCH CTestRow::GetParent()
{
    // The table's pointer comes with a reference added for the caller to release; a row without a
    // document has no parent to give.
    return m_pDocument == nullptr ? nullptr : m_pTable->GetIDispatch(TRUE);
}

inline void CTestRow::SetModified(BOOL modified)
{
    // A change to a row marks its table; without a document the change goes nowhere.
    if (m_pDocument != nullptr)
        m_pTable->SetModified(modified);
}

inline void CTestRow::UpdateConfiguredList(BOOL insert)
{
    m_pTable->m_configured.Place(this, insert);
}

// Helpers of the tests that call the objects as clients do.

// The bytes object writes on a memory archive: its RawData without the pad byte.
inline std::vector<BYTE> ImageOf(CNoRawDataCorvaneObject& object)
{
    CMemFile file;
    {
        // The archive buffers what is written and passes the rest to the file when it is
        // destroyed, so this inner scope must end before the length is read; otherwise the image
        // could come out short.
        CArchive archive(&file, CArchive::store);
        object.SerializeData(archive, kMemorySchema);
    }
    std::vector<BYTE> image(static_cast<size_t>(file.GetLength()));
    // Writing left the file position at the end, where a read would find nothing.
    file.SeekToBegin();
    file.Read(image.data(), static_cast<UINT>(image.size()));
    return image;
}

// The error that call, a call through COleDispatchDriver, raised: the code the object's
// member failed with, or the call's own failure; S_OK when it raised none.
template <class Call>
SCODE ErrorOf(Call&& call)
{
    // MFC throws pointers and leaves the catcher to delete them, so each handler copies the code
    // out before Delete. Exceptions of other types pass through to the test.
    try {
        call();
    } catch (COleDispatchException* e) {
        const SCODE sc = e->m_scError;
        e->Delete();
        return sc;
    } catch (COleException* e) {
        const SCODE sc = e->m_sc;
        e->Delete();
        return sc;
    }
    return S_OK;
}

}  // namespace model_test

}  // namespace corvane::corv
