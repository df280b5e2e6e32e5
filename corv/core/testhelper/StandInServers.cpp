// The stand-in servers of the tests of the configuration server's clients: the status
// server, the supervisor, the alarm set-up wizard, the figure tracker and the hand-off
// component, as an in-process server library whose class objects are told apart by CLSID.
// Each does the least its client relies on, writes every call it receives to the calls
// file and answers what the answers file says (StandInProtocol.h).
#include "corv/core/testhelper/StandInProtocol.h"
#include "shared/AlarmGuideDispids.h"
#include "shared/StatusServerDispids.h"
#include "shared/SupervisorDispids.h"
#include "shared/TrackerDispids.h"
#include "shared/ViruvadDispids.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Storage.h"
#include "platform/ole/UnknownImpl.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::corv {

namespace Stat = StatusServerDispid;
namespace Viruvad = ViruvadDocumentDispid;

namespace {

// The answers file's value for name; fallback when it has none.
std::string AnswerText(const std::string& name, const std::string& fallback)
{
    // The file is opened again for each lookup, so a test can change an answer between two calls
    // and the next call sees it. If the file does not exist, the loop ends at once and the
    // fallback is returned.
    std::ifstream answers(stand_in::AnswersPath());
    std::string key;
    std::string value;
    // The name ends at the first blank and the value is the rest of the line, so a value may
    // contain spaces. Every name needs a value on its own line, because std::ws skips line breaks
    // as well.
    while (answers >> key && std::getline(answers >> std::ws, value)) {
        // The first line with the name wins; a later duplicate has no effect.
        if (key == name)
            return value;
    }
    return fallback;
}

LONG Answer(const std::string& name, LONG fallback = 0)
{
    const std::string text = AnswerText(name, "");
    // Base 0 accepts decimal and 0x notation. Parsing as long long leaves room for an HRESULT with
    // its top bit set: 0x80004005 is read as 2147500037 and becomes -2147467259 in a 32-bit LONG.
    // Text that does not begin with a number makes stoll throw.
    return text.empty() ? fallback : static_cast<LONG>(std::stoll(text, nullptr, 0));
}

// Records the call and fails it when the answers say so.
void Called(const std::string& member, const std::string& arguments = "")
{
    // The temporary stream is closed at the end of this statement, so the line is in the file
    // before the failure check below and a failed call is recorded too. Append mode keeps the
    // earlier calls.
    std::ofstream(stand_in::CallsPath(), std::ios::app)
        << member << (arguments.empty() ? "" : " ") << arguments << '\n';
    // The ".Fail" answer is separate from the member's own answer: "Stat.Initialize.Fail" makes
    // the call itself fail, while "Stat.Initialize" is the code a completed call returns.
    const LONG failure = Answer(member + ".Fail");
    // The exception leaves the calling member at once, so members call this before they change
    // state: a failed SetVisible keeps the old m_visible.
    if (failure != 0)
        AfxThrowOleException(failure);
}

// Any nonzero value is written as TRUE, so 1 and -1 look the same in the calls file.
std::string Flag(BOOL value)
{
    return value ? "TRUE" : "FALSE";
}

// Only the presence of an object is recorded, since a pointer value would change from run to run
// and could not be compared with a fixed text.
std::string Given(LPDISPATCH dispatch)
{
    return dispatch != nullptr ? "object" : "null";
}

// The state a client reads through Initialized moves only when Initialize or UnInitialize answers
// 0. Each object keeps its own state, so a newly created server starts as NotInitialized again.
class CStatusServer : public CCmdTarget {
public:
    // Without this call the object offers no IDispatch, and the dispatch map below could not be
    // reached.
    CStatusServer() { EnableAutomation(); }

protected:
    SHORT GetInitialized()
    {
        Called("Stat.Initialized");
        return m_state;
    }
    BOOL GetVisible()
    {
        // Reading is recorded as "Stat.GetVisible" and writing as "Stat.Visible" with the value,
        // so a test can tell the two apart.
        Called("Stat.GetVisible");
        return m_visible;
    }
    void SetVisible(BOOL visible)
    {
        Called("Stat.Visible", Flag(visible));
        m_visible = visible;
    }
    SCODE Initialize(LPDISPATCH document, LPDISPATCH hardware, BOOL flag, SHORT kind, SHORT level, LPCTSTR title)
    {
        // A call with a document, no hardware, TRUE, 1, 2 and the title My Site is recorded as
        // "Stat.Initialize object null TRUE 1 2 My Site". The title comes last, so spaces in it do
        // not disturb the fields before it.
        Called("Stat.Initialize", Given(document) + " " + Given(hardware) + " " + Flag(flag) + " " +
                                      std::to_string(kind) + " " + std::to_string(level) + " " + title);
        const SCODE answer = Answer("Stat.Initialize");
        // A refused start leaves the state as it was. "Stat.InitializedAfterwards" lets a test
        // have a start that answers 0 yet leaves the server in a state other than Running.
        if (answer == 0)
            m_state = static_cast<SHORT>(Answer("Stat.InitializedAfterwards", StatusServerState::Running));
        return answer;
    }
    SCODE UnInitialize()
    {
        Called("Stat.UnInitialize");
        const SCODE answer = Answer("Stat.UnInitialize");
        if (answer == 0)
            m_state = StatusServerState::Uninitialized;
        return answer;
    }
    SCODE GetEventOptions(SHORT kind, LPCTSTR title)
    {
        Called("Stat.GetEventOptions", std::to_string(kind) + " " + title);
        return Answer("Stat.GetEventOptions");
    }
    SCODE LogToFile(BOOL log)
    {
        // The returned code is fixed at 0, so only "Stat.LogToFile.Fail" can make this member
        // fail, and the logging flag then stays unchanged.
        Called("Stat.LogToFile", Flag(log));
        m_logging = log;
        return 0;
    }
    BOOL GetLogToFile()
    {
        Called("Stat.GetLogToFile");
        return m_logging;
    }

    DECLARE_DISPATCH_MAP()

    SHORT m_state = StatusServerState::NotInitialized;
    BOOL m_visible = FALSE;
    // This is read while the object is constructed, so the answer must be in the file before the
    // client creates the server. Without it logging starts as FALSE.
    BOOL m_logging = static_cast<BOOL>(Answer("Stat.LoggingAtStart"));
};

// The VTS lists must match the C++ parameters in number, order and type, because the arguments are
// unpacked from them. SetNotSupported makes Initialized read-only for clients.
BEGIN_DISPATCH_MAP(CStatusServer, CCmdTarget)
    DISP_PROPERTY_EX_ID(CStatusServer, "Initialized", Stat::Initialized, GetInitialized, SetNotSupported, VT_I2)
    DISP_PROPERTY_EX_ID(CStatusServer, "Visible", Stat::Visible, GetVisible, SetVisible, VT_BOOL)
    DISP_FUNCTION_ID(CStatusServer, "Initialize", Stat::Initialize, Initialize, VT_ERROR,
                     VTS_DISPATCH VTS_DISPATCH VTS_BOOL VTS_I2 VTS_I2 VTS_BSTR)
    DISP_FUNCTION_ID(CStatusServer, "UnInitialize", Stat::UnInitialize, UnInitialize, VT_ERROR, VTS_NONE)
    DISP_FUNCTION_ID(CStatusServer, "GetEventOptions", Stat::GetEventOptions, GetEventOptions, VT_ERROR,
                     VTS_I2 VTS_BSTR)
    DISP_FUNCTION_ID(CStatusServer, "LogToFile", Stat::LogToFile, LogToFile, VT_ERROR, VTS_BOOL)
    DISP_FUNCTION_ID(CStatusServer, "GetLogToFile", Stat::GetLogToFile, GetLogToFile, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP()

// The status server with its persistence interface: it saves the text the answers give as
// "Stat.Options", records what it loads and answers its loads with "Stat.Load".
class CPersistentStatusServer : public CStatusServer {
public:
    // The interface is implemented by a nested member object. Its name, m_xPersistStreamInit, has
    // to match the last argument of INTERFACE_PART, which finds the object by adding m_x to it.
    class XPersistStreamInit final : public IPersistStreamInit {
    public:
        // These three go to the outer object so that both interfaces share one identity and one
        // reference count, as COM requires.
        HRESULT QueryInterface(REFIID riid, void** ppv) override { return Outer()->ExternalQueryInterface(&riid, ppv); }
        ULONG AddRef() override { return Outer()->ExternalAddRef(); }
        ULONG Release() override { return Outer()->ExternalRelease(); }
        HRESULT GetClassID(CLSID* clsid) override
        {
            *clsid = stand_in::kStatusServer;
            return S_OK;
        }
        // S_OK means changed, so a client that asks first is told each time that there is
        // something to save.
        HRESULT IsDirty() override { return S_OK; }
        HRESULT Load(IStream* stream) override
        {
            std::string text;
            char buffer[256];
            ULONG read = 0;
            // A read may return fewer bytes than asked for, and the end of a stream may still
            // report success, so the loop also stops at zero bytes. A text of 600 bytes can arrive
            // as 256, 256 and 88, followed by a read of 0.
            while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
                text.append(buffer, read);
            // The marker makes a load from a stream with no content visible as "Stat.Load <empty>"
            // instead of a bare member name.
            Called("Stat.Load", text.empty() ? "<empty>" : text);
            return Answer("Stat.Load");
        }
        HRESULT Save(IStream* stream, BOOL clearDirty) override
        {
            Called("Stat.Save", Flag(clearDirty));
            const HRESULT answer = Answer("Stat.Save");
            // A nonzero answer ends the save before anything is written, so the client's stream is
            // untouched.
            if (answer != 0)
                return answer;
            const std::string text = AnswerText("Stat.Options", "stand-in options");
            // The text is written without a length or a terminator; the default is exactly 16
            // bytes. Load reads to the end of the stream and so gets the same text back.
            return stream->Write(text.data(), static_cast<ULONG>(text.size()), nullptr);
        }
        HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
        HRESULT InitNew() override { return S_OK; }

        explicit XPersistStreamInit(CCmdTarget* outer) : m_pOuter(outer) {}

    private:
        CCmdTarget* Outer() { return m_pOuter; }

        // No reference is counted for this pointer. The part is a member of the outer object and
        // lives as long as it does, and a counted reference would keep the object from ever being
        // destroyed.
        CCmdTarget* m_pOuter;
    } m_xPersistStreamInit{this};

protected:
    DECLARE_INTERFACE_MAP()
};

// Naming CStatusServer as the base sends other interface requests, such as IDispatch, on to its
// map. The plain CStatusServer lacks this entry, so its clients get no persistence interface.
BEGIN_INTERFACE_MAP(CPersistentStatusServer, CStatusServer)
    INTERFACE_PART(CPersistentStatusServer, IID_IPersistStreamInit, PersistStreamInit)
END_INTERFACE_MAP()

class CSupervisor : public CCmdTarget {
public:
    CSupervisor() { EnableAutomation(); }

protected:
    SCODE Initialize(LPDISPATCH document, LPDISPATCH hardware)
    {
        Called("Super.Initialize", Given(document) + " " + Given(hardware));
        return Answer("Super.Initialize");
    }

    DECLARE_DISPATCH_MAP()
};

// Both parameters are objects, and their order here is the order in which Initialize records them:
// document, then hardware.
BEGIN_DISPATCH_MAP(CSupervisor, CCmdTarget)
    DISP_FUNCTION_ID(CSupervisor, "Initialize", SupervisorDispid::Initialize, Initialize, VT_ERROR,
                     VTS_DISPATCH VTS_DISPATCH)
END_DISPATCH_MAP()

class CAlarmGuide : public CCmdTarget {
public:
    CAlarmGuide() { EnableAutomation(); }

protected:
    SCODE ExecuteWizard(SHORT page)
    {
        Called("AlarmGuide.ExecuteWizard", std::to_string(page));
        return Answer("AlarmGuide.ExecuteWizard");
    }
    SCODE Initialize(LPDISPATCH document)
    {
        Called("AlarmGuide.Initialize", Given(document));
        return Answer("AlarmGuide.Initialize");
    }
    SCODE Uninitialize()
    {
        // Unlike the other two members, this one has no answer of its own; only
        // "AlarmGuide.Uninitialize.Fail" changes its outcome.
        Called("AlarmGuide.Uninitialize");
        return 0;
    }

    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CAlarmGuide, CCmdTarget)
    DISP_FUNCTION_ID(CAlarmGuide, "ExecuteWizard", AlarmGuideDispid::ExecuteWizard, ExecuteWizard, VT_ERROR, VTS_I2)
    DISP_FUNCTION_ID(CAlarmGuide, "Initialize", AlarmGuideDispid::Initialize, Initialize, VT_ERROR, VTS_DISPATCH)
    DISP_FUNCTION_ID(CAlarmGuide, "Uninitialize", AlarmGuideDispid::Uninitialize, Uninitialize, VT_ERROR, VTS_NONE)
END_DISPATCH_MAP()

class CTrackerDocument : public CCmdTarget {
public:
    CTrackerDocument() { EnableAutomation(); }

protected:
    // Reading the property gives null even after a write and is not recorded.
    LPDISPATCH GetConfigurationDocument() { return nullptr; }
    void SetConfigurationDocument(LPDISPATCH document) { Called("Tracker.ConfigurationDocument", Given(document)); }
    void Close(LPDISPATCH document) { Called("Tracker.Close", Given(document)); }
    BOOL GetVisible()
    {
        Called("Tracker.GetVisible");
        return m_visible;
    }
    void SetVisible(BOOL visible)
    {
        Called("Tracker.SetVisible", Flag(visible));
        m_visible = visible;
    }

    DECLARE_DISPATCH_MAP()

    BOOL m_visible = FALSE;
};

BEGIN_DISPATCH_MAP(CTrackerDocument, CCmdTarget)
    DISP_PROPERTY_EX_ID(CTrackerDocument, "ConfigurationDocument", TrackerDocumentDispid::ConfigurationDocument,
                        GetConfigurationDocument, SetConfigurationDocument, VT_DISPATCH)
    DISP_FUNCTION_ID(CTrackerDocument, "Close", TrackerDocumentDispid::Close, Close, VT_EMPTY, VTS_DISPATCH)
    DISP_FUNCTION_ID(CTrackerDocument, "GetVisible", TrackerDocumentDispid::GetVisible, GetVisible, VT_BOOL, VTS_NONE)
    DISP_FUNCTION_ID(CTrackerDocument, "SetVisible", TrackerDocumentDispid::SetVisible, SetVisible, VT_EMPTY, VTS_BOOL)
END_DISPATCH_MAP()

// A new object's IDispatch for the caller: its creation's reference becomes the caller's.
LPDISPATCH HandOver(CCmdTarget* target)
{
    // FALSE means that no reference is added. A new CCmdTarget starts with a count of one, which
    // the caller now owns, so its Release destroys the object; with TRUE the count would be two
    // and the object would stay behind.
    return target->GetIDispatch(FALSE);
}

// A client reaches a document in two steps, Documents on the application and then Add here. The
// collection does not remember what it adds, so a document lives only by its caller's reference.
class CTrackerDocuments : public CCmdTarget {
public:
    CTrackerDocuments() { EnableAutomation(); }

protected:
    LPDISPATCH Add()
    {
        Called("Tracker.Add");
        return HandOver(new CTrackerDocument);
    }

    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CTrackerDocuments, CCmdTarget)
    DISP_FUNCTION_ID(CTrackerDocuments, "Add", TrackerDocumentsDispid::Add, Add, VT_DISPATCH, VTS_NONE)
END_DISPATCH_MAP()

class CTrackerApplication : public CCmdTarget {
public:
    CTrackerApplication() { EnableAutomation(); }

protected:
    LPDISPATCH GetDocuments()
    {
        Called("Tracker.Documents");
        // Each read of the property makes a new collection, so two reads give different objects.
        return HandOver(new CTrackerDocuments);
    }

    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CTrackerApplication, CCmdTarget)
    DISP_PROPERTY_EX_ID(CTrackerApplication, "Documents", TrackerApplicationDispid::Documents, GetDocuments,
                        SetNotSupported, VT_DISPATCH)
END_DISPATCH_MAP()

class CViruvad : public CCmdTarget {
public:
    CViruvad() { EnableAutomation(); }

protected:
    // Reads of Visible and Modified leave no line in the calls file; only writes do.
    BOOL GetVisible() { return m_visible; }
    void SetVisible(BOOL visible)
    {
        Called("Viruvad.Visible", Flag(visible));
        m_visible = visible;
    }
    BOOL GetModified() { return m_modified; }
    void SetModified(BOOL modified)
    {
        Called("Viruvad.Modified", Flag(modified));
        m_modified = modified;
    }
    SCODE Start(LPDISPATCH document, LPDISPATCH hardware)
    {
        Called("Viruvad.Start", Given(document) + " " + Given(hardware));
        return Answer("Viruvad.Start");
    }
    SCODE Stop()
    {
        Called("Viruvad.Stop");
        return Answer("Viruvad.Stop");
    }
    SCODE RunCommand()
    {
        // This member and Attach return a fixed 0, so a test can make them fail only through their
        // ".Fail" answers.
        Called("Viruvad.RunCommand");
        return 0;
    }
    SCODE AcceptSave(LPCTSTR path)
    {
        Called("Viruvad.AcceptSave", path);
        return Answer("Viruvad.AcceptSave");
    }
    SCODE Attach(LPDISPATCH document)
    {
        Called("Viruvad.Attach", Given(document));
        return 0;
    }

    DECLARE_DISPATCH_MAP()

    BOOL m_visible = FALSE;
    // After construction only SetModified changes this flag; Start, Stop and AcceptSave leave it
    // alone.
    BOOL m_modified = static_cast<BOOL>(Answer("Viruvad.ModifiedAtStart"));
};

// AcceptSave receives its VTS_BSTR argument as an LPCTSTR, and both properties can be written
// here, unlike Initialized of the status server.
BEGIN_DISPATCH_MAP(CViruvad, CCmdTarget)
    DISP_PROPERTY_EX_ID(CViruvad, "Visible", Viruvad::Visible, GetVisible, SetVisible, VT_BOOL)
    DISP_PROPERTY_EX_ID(CViruvad, "Modified", Viruvad::Modified, GetModified, SetModified, VT_BOOL)
    DISP_FUNCTION_ID(CViruvad, "Start", Viruvad::Start, Start, VT_ERROR, VTS_DISPATCH VTS_DISPATCH)
    DISP_FUNCTION_ID(CViruvad, "Stop", Viruvad::Stop, Stop, VT_ERROR, VTS_NONE)
    DISP_FUNCTION_ID(CViruvad, "RunCommand", Viruvad::RunCommand, RunCommand, VT_ERROR, VTS_NONE)
    DISP_FUNCTION_ID(CViruvad, "AcceptSave", Viruvad::AcceptSave, AcceptSave, VT_ERROR, VTS_BSTR)
    DISP_FUNCTION_ID(CViruvad, "Attach", Viruvad::Attach, Attach, VT_ERROR, VTS_DISPATCH)
END_DISPATCH_MAP()

CCmdTarget* NewServer(REFCLSID clsid)
{
    if (clsid == stand_in::kStatusServer)
        return new CPersistentStatusServer;
    if (clsid == stand_in::kStatusServerWithoutPersistence)
        return new CStatusServer;
    if (clsid == stand_in::kSupervisor)
        return new CSupervisor;
    if (clsid == stand_in::kAlarmGuide)
        return new CAlarmGuide;
    if (clsid == stand_in::kTracker)
        return new CTrackerApplication;
    if (clsid == stand_in::kViruvad)
        return new CViruvad;
    return nullptr;
}

class CStandInFactory final : public CUnknownImpl<IClassFactory, IID_IClassFactory> {
public:
    explicit CStandInFactory(REFCLSID clsid) : m_clsid(clsid) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        // Aggregation is refused before a server is made, so there is nothing to release, and the
        // caller's pointer is already null.
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        CCmdTarget* server = NewServer(m_clsid);
        if (server == nullptr)
            return CLASS_E_CLASSNOTAVAILABLE;
        // A successful query raises the count from one to two, and the release below brings it
        // back to one, the caller's. After a failed query the same release takes it from one to
        // zero and destroys the server.
        const HRESULT hr = server->ExternalQueryInterface(&riid, ppv);
        server->InternalRelease();
        return hr;
    }
    // No lock count is needed, since DllCanUnloadNow never allows the library to be unloaded.
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    // This is a copy and not a reference, because the CLSID passed to DllGetClassObject need not
    // outlive that call.
    CLSID m_clsid;
};

}  // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    // Any CLSID gets a factory here; an unknown one is reported later, when CreateInstance returns
    // CLASS_E_CLASSNOTAVAILABLE.
    auto* factory = new CStandInFactory(clsid);
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    // This drops the creation's reference, so the factory lives on by the caller's reference
    // alone, or goes away here if the query failed.
    factory->Release();
    return hr;
}

// The tests' objects come and go within one process; the library stays loaded.
HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}
}

}  // namespace corvane::corv
