// A configuration document going on line and off line against a scripted hardware server: the
// hardware document is a fake class object of this process, and its centralized dispatcher
// answers by cookie and member (table twins, row twins, the switcher's capacity, the settings
// it was given). The test plays the hardware server's reports on the document's event
// handler; message boxes are answered through the window layer's test hooks, the supervisor
// is the stand-in server. Also the commands around going on line: the main frame's Go On-Line
// and Broadcast, the view's status switches and their pause, and the Auto Set Date/Time and
// Broadcast Message dialogs.
#include "corv/core/AutoSetDateTimeDlg.h"
#include "corv/core/BroadcastMessageDlg.h"
#include "corv/core/CorvChildWnd.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvView.h"
#include "corv/core/EventHandler.h"
#include "corv/core/MainFrame.h"
#include "corv/core/model/tests/RecordingSink.h"
#include "corv/core/testhelper/StandInProtocol.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/core/tests/support/FakeHardwareDocument.h"
#include "corv/core/tests/support/StandInStatusServer.h"
#include "corv/editors/res/resource.h"
#include "corv/res/resource.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/ControllerDispids.h"
#include "shared/ErrorCodes.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/SinkDispids.h"
#include "shared/StatusCodes.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"
#include "shared/automation/VariantArrayEnum.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/OleDateTime.h"
#include "platform/mfc/WinApp.h"
#include "platform/ole/Activation.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Kernel.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace D = SystemCapacityDispid;
namespace H = HardwareDocumentDispid;
using sink_test::CRecordingSink;

constexpr LONG kDocumentCookie = corv_test::kFakeHardwareDocumentCookie;
constexpr LONG kBackUpCookie = 50;
constexpr LONG kCapacityCookie = 60;
constexpr LONG kCamerasCookie = 70;
// Row r of the table twin t has the cookie t * kRowCookies + r.
constexpr LONG kRowCookies = 10000;
constexpr UINT kSimpleBeep = 0xFFFFFFFF;
// Longer than any switcher's broadcast message.
constexpr char kLongMessage[] = "The canteen closes early today because of the staff meeting in the main hall at four";

// The twins the hardware document names, by its member.
const std::map<DISPID, LONG> kTwins = {
    {H::BackUpController, kBackUpCookie},
    {ObjectDispid::SystemCapacity, kCapacityCookie},
    {H::CommunicationPortSetup, 61},
    {H::MiscellaneousSetup, 62},
    {H::QSLScript, 63},
    {H::Cameras, kCamerasCookie},
    {H::Monitors, 71},
    {H::Alarms, 72},
    {H::Keyboards, 73},
    {H::TimeEvents, 74},
    {H::MonitorGroups, 75},
    {H::Users, 76},
    {H::Sequences, 77},
    {H::AudioGroups, 78},
    {H::ServiceRequests, 79},
};

RecordedVariant Long(LONG value)
{
    RecordedVariant v;
    v.value.vt = VT_I4;
    v.value.lVal = value;
    return v;
}

// The hardware server's centralized dispatcher: gets of the hardware document's members answer
// the twins' cookies, a table twin's _NewEnum its rows, the capacity twin the switcher's
// values, and every other get the value last put on that target.
class CFakeHardwareServer {
public:
    CFakeHardwareServer()
    {
        dispatcher.onInvoke = [this](DISPPARAMS&) { Answer(dispatcher.calls.back()); };
    }

    // The calls of dispid on target.
    std::vector<RecordedCall> CallsOf(DISPID dispid, LONG target) const
    {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : dispatcher.calls)
            if (call.dispid == dispid && !call.args.empty() && call.args.front().value.vt == VT_I4 &&
                call.args.front().value.lVal == target)
                found.push_back(call);
        return found;
    }

    RecordingDispatch dispatcher;
    // The switcher's capacity; the rows of each table twin.
    std::map<DISPID, RecordedVariant> capacity;
    std::map<LONG, LONG> rows;
    // Runs inside the next call of dispid, once.
    std::map<DISPID, std::function<void()>> during;

private:
    void Answer(const RecordedCall& call)
    {
        dispatcher.answer = RecordedVariant();
        if (auto found = during.find(call.dispid); found != during.end() && (call.flags & DISPATCH_PROPERTYGET)) {
            const std::function<void()> action = found->second;
            during.erase(found);
            action();
        }
        if (call.args.empty())
            return;
        if (call.args.front().value.vt == VT_UNKNOWN) {
            dispatcher.answer = VectorResults(call.args.front().value.punkVal);
            return;
        }
        const LONG target = call.args.front().value.lVal;
        if (call.flags & DISPATCH_PROPERTYPUT) {
            m_values[{target, call.dispid}] = call.args.back();
            return;
        }
        if (target == kDocumentCookie && kTwins.contains(call.dispid))
            dispatcher.answer = Long(kTwins.at(call.dispid));
        else if (target == kCapacityCookie && capacity.contains(call.dispid))
            dispatcher.answer = capacity.at(call.dispid);
        else if (call.dispid == TableDispid::NewEnum && rows.contains(target))
            dispatcher.answer = RowEnumeration(target);
        else if (auto value = m_values.find({target, call.dispid}); value != m_values.end())
            dispatcher.answer = value->second;
    }

    // One empty result per element of a vector call's cookies.
    static RecordedVariant VectorResults(LPUNKNOWN cookies)
    {
        IEnumVARIANT* elements = nullptr;
        cookies->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&elements));
        elements->Reset();
        CVariantAccumulator accumulator;
        VARIANT element;
        VariantInit(&element);
        while (elements->Next(1, &element, nullptr) == S_OK) {
            VariantClear(&element);
            VARIANT result;
            VariantInit(&result);
            accumulator.Append(result);
        }
        elements->Release();
        RecordedVariant answer;
        answer.value.vt = VT_UNKNOWN;
        answer.value.punkVal = accumulator.Detach();
        return answer;
    }

    RecordedVariant RowEnumeration(LONG table) const
    {
        CVariantAccumulator accumulator;
        for (LONG row = 1; row <= rows.at(table); ++row) {
            VARIANT cookie;
            cookie.vt = VT_I4;
            cookie.lVal = table * kRowCookies + row;
            accumulator.Append(cookie);
        }
        RecordedVariant answer;
        answer.value.vt = VT_UNKNOWN;
        answer.value.punkVal = accumulator.Detach();
        return answer;
    }

    std::map<std::pair<LONG, DISPID>, RecordedVariant> m_values;
};

// The configuration document, with its embedded mark open to the tests.
class COnLineDocument : public CCorvDoc {
    DECLARE_DYNCREATE(COnLineDocument)

public:
    void SetEmbedded(BOOL embedded) { m_bEmbedded = embedded; }
};

IMPLEMENT_DYNCREATE(COnLineDocument, CCorvDoc)

class COnLineTestApp : public CWinApp {
public:
    COnLineTestApp() : CWinApp("OnLineTest") {}
};

class GoOnLineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        corv_test::StartUi();
        s_root = std::make_unique<ScopedCorvaneRoot>("corv-online");
        ASSERT_TRUE(corv_test::RegisterStandInStatusServer());
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        s_registration = corv_test::RegisterFakeHardwareDocument();
        ASSERT_NE(s_registration, 0U);
        RecordBeeps(TRUE);
    }

    static void TearDownTestSuite()
    {
        RecordBeeps(FALSE);
        CoRevokeClassObject(s_registration);
        CoUninitialize();
        s_root.reset();
    }

    void SetUp() override
    {
        std::filesystem::remove(stand_in::AnswersPath());
        corv_test::FakeHardwareDispatcher() = &m_server.dispatcher;
        m_app = std::make_unique<COnLineTestApp>();
        auto* documents = new CMultiDocTemplate(IDR_CORVTYPE, RUNTIME_CLASS(COnLineDocument),
                                                RUNTIME_CLASS(CCorvChildWnd), RUNTIME_CLASS(CCorvView));
        m_app->AddDocTemplate(documents);
        m_pFrame = new CMainFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME));
        m_app->m_pMainWnd = m_pFrame;
        SetWindowPos(m_pFrame->m_hWnd, nullptr, 120, 90, 900, 640, SWP_NOZORDER | SWP_SHOWWINDOW);
        ASSERT_NE(documents->OpenDocumentFile(nullptr), nullptr);
        m_pDocument = dynamic_cast<COnLineDocument*>(m_pFrame->MDIGetActive()->GetActiveDocument());
        ASSERT_NE(m_pDocument, nullptr);
        QStatusBar* bar = static_cast<QMainWindow*>(m_pFrame->GetWidget())->statusBar();
        QObject::connect(bar, &QStatusBar::messageChanged,
                         [this](const QString& text) { m_messages.push_back(text.toStdString()); });
        m_pCaller = new CRecordingSink;
        m_pWatcher = new CRecordingSink;
        m_pDocument->GetDocumentAdviseList().Add(m_pWatcher, 9);
        TakeShownMessageBoxes();
        TakeRecordedBeeps();
    }

    void TearDown() override
    {
        if (m_app->m_pMainWnd)
            m_pFrame->DestroyWindow();
        m_app.reset();
        corv_test::FakeHardwareDispatcher() = nullptr;
        m_pCaller->Release();
        m_pWatcher->Release();
        MSG left;
        while (PeekMessage(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
        TakeShownMessageBoxes();
    }

    // A document of model with a level-1 user whose password is "1234", and the switcher's
    // capacity equal to the document's.
    void UseModel(SHORT model)
    {
        m_pDocument->SetSystemModel(model);
        m_pDocument->GetUsers()->GetAt(1)->SetPassword("1234");
        CCapacity& capacity = *m_pDocument->GetCapacity();
        for (DISPID dispid : D::Values) {
            RecordedVariant value;
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            capacity.GetIDispatch(FALSE)->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value.value,
                                                 nullptr, nullptr);
            m_server.capacity[dispid] = value;
        }
        m_server.rows = {{kCamerasCookie, m_pDocument->GetCameras()->GetCount()},
                         {71, m_pDocument->GetMonitors()->GetCount()},
                         {72, m_pDocument->GetAlarms()->GetCount()},
                         {73, m_pDocument->GetKeyboards()->GetCount()},
                         {74, m_pDocument->GetTimeEvents()->GetCount()}};
        m_pWatcher->Take();
    }

    // The hardware server's reports, through the handler's IDispatch.
    HRESULT ReportHardware(LPDISPATCH hardware)
    {
        VARIANT args[3];
        args[0].vt = VT_DISPATCH;
        args[0].pdispVal = hardware;
        args[1].vt = VT_ERROR;
        args[1].scode = S_OK;
        args[2].vt = VT_I4;
        args[2].lVal = 0;
        return Invoke(ObjectDispid::Hardware, args, 3);
    }
    HRESULT ReportGoOnLine(LONG id, HRESULT status)
    {
        VARIANT args[2];
        args[0].vt = VT_ERROR;
        args[0].scode = status;
        args[1].vt = VT_I4;
        args[1].lVal = id;
        return Invoke(H::GoOnLine, args, 2);
    }
    // A method of the document's automation interface, args in call order (not cleared).
    HRESULT CallDocument(DISPID member, std::vector<VARIANT> args)
    {
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        return m_pDocument->GetIDispatch(FALSE)->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                                        nullptr);
    }
    HRESULT Invoke(DISPID dispid, VARIANT* args, UINT count)
    {
        DISPPARAMS params{args, nullptr, count, 0};
        return m_pDocument->GetEventHandler().GetIDispatch(FALSE)->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params,
                                                                          nullptr, nullptr, nullptr);
    }

    // GoOnLine by the caller with id 3, the link coming up, and the answer status.
    void GoOnLineWith(HRESULT status)
    {
        VARIANT caller;
        caller.vt = VT_DISPATCH;
        caller.pdispVal = m_pCaller;
        ASSERT_EQ(CallDocument(ConfigurationDocumentDispid::GoOnLine, {caller, Long(3).value}), S_OK);
        IDispatch* hardware = new corv_test::CFakeHardwareDocument;
        ASSERT_EQ(ReportHardware(hardware), S_OK);
        hardware->Release();
        ASSERT_EQ(ReportGoOnLine(3, status), S_OK);
    }

    std::vector<std::string> TakeMessages() { return std::exchange(m_messages, {}); }

    static std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const ShownMessageBox& box : TakeShownMessageBoxes())
            texts.emplace_back(box.text.GetString());
        return texts;
    }

    static void RegisterSupervisor()
    {
        const std::string classId = GuidToString(stand_in::kSupervisor);
        ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, (std::string(kSupervisorProgId) + "\\CLSID").c_str(), REG_SZ,
                              classId.c_str(), 0),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ("CLSID\\" + classId + "\\InprocServer32").c_str(), REG_SZ,
                              CORVANE_STAND_IN_SERVERS, 0),
                  ERROR_SUCCESS);
    }

    // A model-5 document on two ports of this computer, which starts the supervisor.
    void UseDualControllers()
    {
        UseModel(5);
        m_pDocument->GetOnLineSetup().SetComPort(1);
        m_pDocument->GetBackUpController().SetComPort(2);
    }

    static inline std::unique_ptr<ScopedCorvaneRoot> s_root;
    static inline DWORD s_registration = 0;

    CFakeHardwareServer m_server;
    std::unique_ptr<COnLineTestApp> m_app;
    CMainFrame* m_pFrame = nullptr;
    COnLineDocument* m_pDocument = nullptr;
    CRecordingSink* m_pCaller = nullptr;
    CRecordingSink* m_pWatcher = nullptr;
    std::vector<std::string> m_messages;
};

std::string GoOnLineAnswer(LONG id, HRESULT status)
{
    return sink_test::ToText({H::GoOnLine, {sink_test::Id(id), sink_test::Status(status)}});
}

std::vector<std::string> Texts(const std::vector<sink_test::Call>& calls)
{
    std::vector<std::string> texts;
    for (const sink_test::Call& call : calls)
        texts.push_back(sink_test::ToText(call));
    return texts;
}

TEST_F(GoOnLineTest, TheRequestCarriesTheFirstLevelOneUserTheModelAndItsCapacity)
{
    struct Case {
        SHORT model;
        bool capacitySent;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.model);
        UseModel(c.model);
        m_server.dispatcher.calls.clear();
        TakeMessages();
        m_pDocument->GoOnLine(m_pCaller, 3);
        EXPECT_TRUE(m_pDocument->IsGoingOnLine());
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Attempting to go On-Line with Corvane"});
        const std::vector<RecordedCall> requests = m_server.CallsOf(H::GoOnLine, kDocumentCookie);
        ASSERT_EQ(requests.size(), 1u);
        const std::vector<RecordedVariant>& args = requests.front().args;
        ASSERT_EQ(args.size(), 7u);
        EXPECT_EQ(args[1].value.lVal, m_pDocument->GetUsers()->FirstLevelOneUser()->GetLogicalNumber());
        EXPECT_EQ(Utf8FromBstr(args[2].value.bstrVal), "1234");
        EXPECT_EQ(args[3].value.iVal, c.model);
        EXPECT_EQ(args[4].value.vt, VT_DISPATCH);
        EXPECT_EQ(args[4].value.pdispVal != nullptr, c.capacitySent);
        EXPECT_EQ(args[5].value.pdispVal, m_pDocument->GetEventHandler().GetIDispatch(FALSE));
        EXPECT_EQ(args[6].value.lVal, 3);
        // The settings went first, the primary's on the hardware document, the back-up's on
        // its twin.
        EXPECT_EQ(m_server.CallsOf(CommunicationProtocolDispid::Baud, kDocumentCookie).size(), 1u);
        EXPECT_EQ(m_server.CallsOf(CommunicationProtocolDispid::Baud, kBackUpCookie).size(), 1u);
        ASSERT_EQ(ReportGoOnLine(3, kLinkBadUser), S_OK);
        EXPECT_FALSE(m_pDocument->IsGoingOnLine());
    }
}

TEST_F(GoOnLineTest, NothingIsAskedWithoutAModelWhileGoingOnLineOrOnLine)
{
    m_pDocument->GoOnLine(m_pCaller, 3);
    EXPECT_TRUE(m_server.CallsOf(H::GoOnLine, kDocumentCookie).empty()) << "model 0";

    UseModel(1);
    m_pDocument->GoOnLine(m_pCaller, 3);
    m_pDocument->GoOnLine(m_pCaller, 4);
    EXPECT_EQ(m_server.CallsOf(H::GoOnLine, kDocumentCookie).size(), 1u) << "a repeat while going on line";

    IDispatch* hardware = new corv_test::CFakeHardwareDocument;
    ASSERT_EQ(ReportHardware(hardware), S_OK);
    hardware->Release();
    ASSERT_TRUE(m_pDocument->IsOnLine());
    m_pDocument->GoOnLine(m_pCaller, 5);
    EXPECT_EQ(m_server.CallsOf(H::GoOnLine, kDocumentCookie).size(), 1u) << "on line";
    EXPECT_TRUE(m_pCaller->Take().empty());
}

TEST_F(GoOnLineTest, WithoutALevelOneUserTheOperatorIsToldAndNothingIsSent)
{
    UseModel(1);
    CUsers& users = *m_pDocument->GetUsers();
    for (LONG index = 1; index <= users.GetCount(); ++index)
        if (users.GetAt(index)->GetPriority() == 1)
            users.GetAt(index)->SetPriority(2);
    ASSERT_EQ(users.FirstLevelOneUser(), nullptr);
    QueueMessageBoxAnswer(IDOK);
    m_pDocument->GoOnLine(m_pCaller, 3);
    EXPECT_FALSE(m_pDocument->IsGoingOnLine());
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"Attempting to go On-Line with Corvane", "Corvane is Off-Line"}));
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "On-Line attempt failed - there must be at least 1 Level 1 User in the user table"});
    EXPECT_TRUE(m_server.CallsOf(H::GoOnLine, kDocumentCookie).empty());
    EXPECT_TRUE(m_server.CallsOf(CommunicationProtocolDispid::Baud, kDocumentCookie).empty());
    EXPECT_TRUE(m_pCaller->Take().empty());
}

TEST_F(GoOnLineTest, TheLinkComingUpBindsEveryObjectAndTheAnswerReachesTheCaller)
{
    UseModel(1);
    GoOnLineWith(S_OK);

    EXPECT_TRUE(m_pDocument->IsOnLine());
    EXPECT_FALSE(m_pDocument->IsGoingOnLine());
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Attempting to go On-Line with Corvane", "Corvane is On-Line",
                                                        "Corvane Online"}));
    EXPECT_EQ(Texts(m_pCaller->Take()), std::vector<std::string>{GoOnLineAnswer(3, S_OK)});
    // The document's other sinks heard the hardware document arrive.
    const std::vector<sink_test::Call> heard = m_pWatcher->Take();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front().dispid, ObjectDispid::Hardware);

    // Every row and table of the binding table names its own twin; the fixed entries first.
    const CHardwareBindingTable* binding = m_pDocument->GetBindingTable();
    ASSERT_NE(binding, nullptr);
    CCameras& cameras = *m_pDocument->GetCameras();
    EXPECT_EQ(binding->GetCount(),
              static_cast<UINT>(cameras.GetCount() + m_pDocument->GetMonitors()->GetCount() +
                                m_pDocument->GetAlarms()->GetCount() + m_pDocument->GetKeyboards()->GetCount() +
                                m_pDocument->GetTimeEvents()->GetCount() + 15));
    const std::vector<LONG> fixed(binding->GetCookies(), binding->GetCookies() + 7);
    EXPECT_EQ(fixed, (std::vector<LONG>{kDocumentCookie, 61, 62, 63, kBackUpCookie, kCamerasCookie,
                                        kCamerasCookie * kRowCookies + 1}));
    EXPECT_EQ(binding->GetAdviseLists()[5], &cameras.GetAdviseList());
    EXPECT_EQ(cameras.GetAt(2)->GetTwinProxy()->GetHandle().GetCookie(), kCamerasCookie * kRowCookies + 2);
    EXPECT_EQ(m_pDocument->GetUsers()->GetTwinProxy()->GetHandle().GetCookie(), 76);
    EXPECT_EQ(m_pDocument->GetCapacity()->GetTwinProxy()->GetHandle().GetCookie(), kCapacityCookie);
    // The handler was withdrawn from the hardware document and advised on the reported one.
    EXPECT_EQ(m_server.CallsOf(ObjectDispid::Unadvise, kDocumentCookie).size(), 1u);
    EXPECT_EQ(m_server.CallsOf(ObjectDispid::Advise, kDocumentCookie).size(), 2u);
}

TEST_F(GoOnLineTest, TheCallersSinkIsHeldUntilTheAnswer)
{
    UseModel(1);
    auto* caller = new CRecordingSink;
    bool answered = false;
    caller->whileCalled = [&answered] { answered = true; };
    m_pDocument->GoOnLine(caller, 3);
    caller->Release();
    ASSERT_EQ(ReportGoOnLine(3, S_OK), S_OK);
    EXPECT_TRUE(answered);
}

TEST_F(GoOnLineTest, OnLineTheStatusServerStartsWhenTheSavedWishesAskForIt)
{
    UseModel(1);
    std::filesystem::remove(stand_in::CallsPath());
    m_pDocument->GetStatus()->SetSavedDisplayWish(TRUE);
    GoOnLineWith(S_OK);
    std::ifstream calls(stand_in::CallsPath());
    bool started = false;
    for (std::string line; std::getline(calls, line);)
        started = started || line.starts_with("Stat.Initialize");
    EXPECT_TRUE(started);
    EXPECT_TRUE(m_pDocument->GetStatus()->GetDisplayWish());
}

TEST_F(GoOnLineTest, AnAdviseWhileTheDocumentBindsWaitsUntilTheTwinsAreBound)
{
    UseModel(1);
    CCamera& camera = *m_pDocument->GetCameras()->GetAt(1);
    CRecordingSink* client = new CRecordingSink;
    // The settings report runs after the binding, before the queue is processed.
    m_server.during[CommunicationProtocolDispid::DataBits] = [&] {
        camera.Advise(client, 7);
        EXPECT_TRUE(camera.GetAdviseList().IsEmpty()) << "queued, not yet recorded";
    };
    GoOnLineWith(S_OK);

    EXPECT_FALSE(camera.GetAdviseList().IsEmpty());
    const std::vector<RecordedCall> advised = m_server.CallsOf(ObjectDispid::Advise, kCamerasCookie * kRowCookies + 1);
    ASSERT_EQ(advised.size(), 1u);
    EXPECT_EQ(advised.front().args[2].value.lVal, 7);
    EXPECT_FALSE(m_pDocument->IsBatchingAdvises());
    // Off line again, the recorded sink is withdrawn from the twins in one call.
    m_server.dispatcher.calls.clear();
    m_pDocument->GoOffLine(TRUE);
    bool withdrawn = false;
    for (const RecordedCall& call : m_server.dispatcher.calls)
        withdrawn = withdrawn || (call.dispid == ObjectDispid::Unadvise && call.args.front().value.vt == VT_UNKNOWN);
    EXPECT_TRUE(withdrawn);
    camera.Unadvise(client, 7);
    client->Release();
}

struct AnswerCase {
    const char* label;
    HRESULT status;
    const char* text;
};

class AnswerTextTest : public GoOnLineTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTextTest, TheAnswerGoesToTheStatusBarTheCallerAndAnEmbeddedDocumentsSinks)
{
    const AnswerCase& c = GetParam();
    UseModel(1);
    m_pDocument->SetEmbedded(TRUE);
    m_pDocument->GoOnLine(m_pCaller, 3);
    TakeMessages();
    m_pWatcher->Take();
    ASSERT_EQ(ReportGoOnLine(3, c.status), S_OK);

    EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.text});
    EXPECT_EQ(Texts(m_pCaller->Take()), std::vector<std::string>{GoOnLineAnswer(3, c.status)});
    const std::string echo = sink_test::ToText(
        {ConfigurationDocumentEventDispid::WriteStatusLine, {std::string("BSTR ") + c.text}});
    EXPECT_EQ(Texts(m_pWatcher->Take()), std::vector<std::string>{echo});
    // Embedded, the focus elsewhere: no beep even for a failure.
    EXPECT_TRUE(TakeRecordedBeeps().empty());
    EXPECT_FALSE(m_pDocument->IsGoingOnLine());
    m_pDocument->SetEmbedded(FALSE);
}

#define FAILED_TEXT "Corvane online attempt failed --"

INSTANTIATE_TEST_SUITE_P(
    Statuses, AnswerTextTest,
    ::testing::Values(
        AnswerCase{"Online", S_OK, "Corvane Online"},
        AnswerCase{"HostNotFound", kFileNotFound,
                   "Remote host not found, running old CORVHW.EXE, or wrong Comm Port specified"},
        AnswerCase{"WentOffline", kGoOnLineLinkDocumentDisabled, "Corvane went offline"},
        AnswerCase{"BadPassword", kLinkBadPassword, FAILED_TEXT "Invalid user password"},
        AnswerCase{"IrqBusy", HResultFromWin32(0x045F), "Offline - IRQ Busy - check other applications for conflicts"},
        AnswerCase{"UnknownCorvaneError", static_cast<HRESULT>(0x82000001), FAILED_TEXT "Unknown Corvane error"},
        AnswerCase{"NoClass", static_cast<HRESULT>(0x40000001), FAILED_TEXT}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(GoOnLineTest, AFailureBeepsForADocumentThatIsNotEmbedded)
{
    UseModel(1);
    m_pDocument->GoOnLine(m_pCaller, 3);
    ASSERT_EQ(ReportGoOnLine(3, kLinkNoReply), S_OK);
    EXPECT_EQ(TakeRecordedBeeps(), std::vector<UINT>{kSimpleBeep});
    EXPECT_TRUE(m_pWatcher->Take().empty()) << "no echo for a document that is not embedded";
}

struct CapacityCase {
    const char* label;
    SHORT model;
    // The switcher has half the document's value of each.
    std::vector<DISPID> halved;
    std::optional<int> answer;  // of the question, when one is asked
    bool onLine;
};

class CapacityCheckTest : public GoOnLineTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityCheckTest, ASmallerSwitcherIsAdoptedQuestionedOrRefused)
{
    const CapacityCase& c = GetParam();
    UseModel(c.model);
    for (DISPID dispid : c.halved)
        m_server.capacity[dispid] = Long(m_server.capacity.at(dispid).value.lVal / 2);
    const LONG cameras = m_pDocument->GetCapacity()->GetCameraLimit();
    const LONG keyboards = m_pDocument->GetCapacity()->GetKeyboardLimit();
    if (c.answer)
        QueueMessageBoxAnswer(*c.answer);
    GoOnLineWith(S_OK);

    const std::vector<ShownMessageBox> boxes = TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
        const std::string expected =
            "The Zandrel Software has detected an earlier version of hardware.\n\nTo go on-line, the following tables "
            "must be adjusted:\n\n          Delete rows " +
            std::to_string(cameras / 2 + 1) + " - " + std::to_string(cameras) +
            " of the Camera table.\n\n          Delete rows " + std::to_string(keyboards / 2 + 1) + " - " +
            std::to_string(keyboards) +
            " of the Keyboard table.\n\nDo you wish to make the automatic adjustments?\n\n(Clicking NO will allow "
            "you to adjust the tables manually.)";
        EXPECT_EQ(boxes.front().text.GetString(), expected);
        EXPECT_EQ(boxes.front().type, MB_YESNO | MB_ICONQUESTION);
    }
    const HRESULT answered = c.onLine ? S_OK : kLinkCapacityDiffers;
    EXPECT_EQ(Texts(m_pCaller->Take()), std::vector<std::string>{GoOnLineAnswer(3, answered)});
    if (c.onLine) {
        EXPECT_TRUE(m_pDocument->IsOnLine());
        if (c.answer) {
            EXPECT_EQ(m_pDocument->GetCameras()->GetCount(), cameras / 2);
            EXPECT_EQ(m_pDocument->GetKeyboards()->GetCount(), keyboards / 2);
        }
        return;
    }
    EXPECT_EQ(TakeMessages().back(),
              FAILED_TEXT "Corvane firmware incompatible.  Refer to manual for upgrade information");
    EXPECT_TRUE(TakeRecordedBeeps().empty());
    // The refused document goes off line by the posted command, with a fresh hardware document.
    EXPECT_TRUE(corv_test::WaitUntil([this] { return !m_pDocument->IsOnLine(); }));
    EXPECT_EQ(m_pDocument->GetBindingTable(), nullptr);
    EXPECT_NE(m_pDocument->GetHardwareDispatcher(), nullptr);
    EXPECT_EQ(m_pDocument->GetCameras()->GetCount(), cameras);
}

INSTANTIATE_TEST_SUITE_P(
    Switchers, CapacityCheckTest,
    ::testing::Values(CapacityCase{"EqualIsOnLine", 5, {}, std::nullopt, true},
                      CapacityCase{"FewerCamerasYes", 5, {D::CameraLimit, D::KeyboardLimit}, IDYES, true},
                      CapacityCase{"FewerCamerasNo", 5, {D::CameraLimit, D::KeyboardLimit}, IDNO, false},
                      CapacityCase{"FewerMonitorsRefused", 5, {D::MonitorLimit}, std::nullopt, false},
                      CapacityCase{"FewerMonitorsOnModelTwoRefused", 2, {D::MonitorLimit}, std::nullopt, false},
                      CapacityCase{"FewerCamerasOnModelTwoAccepted", 2, {D::CameraLimit}, std::nullopt, true},
                      CapacityCase{"ModelOneIsNotCompared", 1, {D::MonitorLimit}, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(GoOnLineTest, ALargerSwitcherGrowsTheTablesAndTheSinksHearTheNewCapacity)
{
    UseModel(1);
    const LONG cameras = m_pDocument->GetCameras()->GetCount();
    const LONG alarms = m_pDocument->GetAlarms()->GetCount();
    m_server.capacity[D::CameraLimit] = Long(cameras * 2);
    GoOnLineWith(S_OK);

    EXPECT_EQ(m_pDocument->GetCameras()->GetCount(), cameras * 2);
    EXPECT_EQ(m_pDocument->GetCapacity()->GetCameraLimit(), cameras * 2);
    EXPECT_EQ(m_pDocument->GetAlarms()->GetCount(), alarms) << "tables the switcher does not enlarge stay";
    std::vector<DISPID> heard;
    for (const sink_test::Call& call : m_pWatcher->Take())
        heard.push_back(call.dispid);
    EXPECT_EQ(heard, (std::vector<DISPID>{ObjectDispid::Hardware, ObjectDispid::SystemCapacity}));
}

TEST_F(GoOnLineTest, ALostLinkUnbindsAndGivesTheDocumentAFreshHardwareDocument)
{
    UseModel(1);
    m_pDocument->SetEmbedded(TRUE);
    GoOnLineWith(S_OK);
    TakeMessages();
    m_pWatcher->Take();
    m_server.dispatcher.calls.clear();

    ASSERT_EQ(ReportHardware(nullptr), S_OK);
    EXPECT_FALSE(m_pDocument->IsOnLine());
    EXPECT_EQ(m_pDocument->GetBindingTable(), nullptr);
    EXPECT_EQ(m_pDocument->GetCameras()->GetAt(1)->GetTwinProxy()->GetHandle().GetCookie(), 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Corvane is Off-Line"});
    EXPECT_EQ(Texts(m_pWatcher->Take()),
              std::vector<std::string>{
                  sink_test::ToText({ConfigurationDocumentEventDispid::WriteStatusLine, {"BSTR Corvane is offline"}})});
    // The fresh hardware document had the handler advised on it.
    EXPECT_EQ(m_server.CallsOf(ObjectDispid::Advise, kDocumentCookie).size(), 1u);
    m_pDocument->SetEmbedded(FALSE);
}

TEST_F(GoOnLineTest, GoingOffLineTellsTheSinksAndPreparesTheNextGoOnLine)
{
    UseModel(1);
    GoOnLineWith(S_OK);
    m_pWatcher->Take();
    m_pDocument->GoOffLine(TRUE);
    EXPECT_FALSE(m_pDocument->IsOnLine());
    const std::vector<sink_test::Call> heard = m_pWatcher->Take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.front().dispid, ObjectDispid::Hardware);
    EXPECT_EQ(heard.front().args.back(), "DISPATCH 0x0");

    m_server.dispatcher.calls.clear();
    m_pDocument->GoOffLine(TRUE);
    EXPECT_NE(m_pDocument->GetHardwareDispatcher(), nullptr) << "off line: a fresh hardware document";
    GoOnLineWith(S_OK);
    EXPECT_TRUE(m_pDocument->IsOnLine());
}

TEST_F(GoOnLineTest, BothOffLineMembersOfClientsGoOffLineWithAFreshHardwareDocument)
{
    UseModel(1);
    for (DISPID member :
         {ConfigurationDocumentDispid::GoOffLine, ConfigurationDocumentDispid::GoOffLineAndResetSystem}) {
        GoOnLineWith(S_OK);
        ASSERT_TRUE(m_pDocument->IsOnLine());
        m_pWatcher->Take();
        m_server.dispatcher.calls.clear();

        EXPECT_EQ(CallDocument(member, {}), S_OK) << std::hex << member;

        EXPECT_FALSE(m_pDocument->IsOnLine());
        const std::vector<sink_test::Call> heard = m_pWatcher->Take();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard.front().args.back(), "DISPATCH 0x0");
        EXPECT_TRUE(m_server.CallsOf(H::GoOffLineAndResetSystem, kDocumentCookie).empty()) << "no reset asked";
        EXPECT_FALSE(m_server.CallsOf(ObjectDispid::Advise, kDocumentCookie).empty()) << "a fresh hardware document";
    }
}

TEST_F(GoOnLineTest, WithoutAHardwareDocumentCallsFailUntilOneCanBeMadeAgain)
{
    UseModel(1);
    GoOnLineWith(S_OK);
    CoRevokeClassObject(s_registration);
    s_registration = 0;
    // The link is lost and no hardware document can be made: the report fails.
    EXPECT_NE(ReportHardware(nullptr), S_OK);
    EXPECT_FALSE(m_pDocument->IsOnLine());
    EXPECT_EQ(m_pDocument->GetHardwareDocumentCookie(), 0);

    HRESULT refused = S_OK;
    try {
        m_pDocument->GoOnLine(m_pCaller, 3);
    } catch (COleException* e) {
        refused = e->m_sc;
        e->Delete();
    }
    EXPECT_EQ(refused, CO_E_OBJNOTCONNECTED);
    EXPECT_FALSE(m_pDocument->IsGoingOnLine());
    QueueMessageBoxAnswer(IDOK);
    m_pDocument->GoOffLine(TRUE);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Hardware Document Creation Failed"});

    s_registration = corv_test::RegisterFakeHardwareDocument();
    ASSERT_NE(s_registration, 0U);
    m_pDocument->GoOffLine(TRUE);
    EXPECT_EQ(m_pDocument->GetHardwareDocumentCookie(), kDocumentCookie);
    GoOnLineWith(S_OK);
    EXPECT_TRUE(m_pDocument->IsOnLine());
}

TEST_F(GoOnLineTest, TheSupervisorStartsOnlyForTwoDistinctLocalPorts)
{
    RegisterSupervisor();
    struct Case {
        const char* label;
        SHORT primary;
        SHORT backUp;
        const char* host;
        bool started;
    };
    char name[256] = {};
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerName(name, &size));
    const std::string shouted = QString(name).toUpper().toStdString();
    for (const Case& c :
         {Case{"SamePorts", 1, 1, "", false}, Case{"NoBackUpPort", 1, 0, "", false},
          Case{"RemoteHost", 1, 2, "elsewhere", false}, Case{"ThisComputerInAnyCase", 1, 2, shouted.c_str(), true},
          Case{"TwoPorts", 1, 2, "", true}}) {
        SCOPED_TRACE(c.label);
        UseModel(5);
        m_pDocument->GetOnLineSetup().SetComPort(c.primary);
        m_pDocument->GetBackUpController().SetComPort(c.backUp);
        m_pDocument->GetOnLineSetup().SetHost(c.host);
        m_pDocument->GoOnLine(m_pCaller, 3);
        EXPECT_EQ(m_pDocument->GetSupervisor() != nullptr, c.started);
        ASSERT_EQ(ReportGoOnLine(3, kLinkBadUser), S_OK);
        EXPECT_EQ(m_pDocument->GetSupervisor(), nullptr) << "a failed attempt lets it go";
    }
}

TEST_F(GoOnLineTest, ASupervisorThatCannotStartLeavesTheDocumentGoingOnLine)
{
    RegSetValue(HKEY_CLASSES_ROOT, (std::string(kSupervisorProgId) + "\\CLSID").c_str(), REG_SZ,
                "{00000000-0000-0000-0000-000000000001}", 0);
    UseDualControllers();
    QueueMessageBoxAnswer(IDOK);
    m_pDocument->GoOnLine(m_pCaller, 3);
    EXPECT_EQ(Shown(), std::vector<std::string>{"ZVT 6900 System Supervisor process could not be started.  The "
                                                "System Supervisor may not be properly installed.  System Supervisor "
                                                "functions will not be available."});
    EXPECT_EQ(m_server.CallsOf(H::GoOnLine, kDocumentCookie).size(), 1u);
}

struct SupervisorCase {
    const char* label;
    HRESULT answer;
    const char* message;  // null: accepted
};

class SupervisorAnswerTest : public GoOnLineTest, public ::testing::WithParamInterface<SupervisorCase> {};

TEST_P(SupervisorAnswerTest, TheSupervisorIsGivenBothDocumentsOnceOnLine)
{
    const SupervisorCase& c = GetParam();
    RegisterSupervisor();
    std::ofstream(stand_in::AnswersPath()) << "Super.Initialize " << c.answer << '\n';
    UseDualControllers();
    // The supervisor's own reference on the document, which it takes when it accepts.
    if (c.message == nullptr)
        m_pDocument->ExternalAddRef();
    else
        QueueMessageBoxAnswer(IDOK);
    GoOnLineWith(S_OK);

    EXPECT_TRUE(m_pDocument->IsOnLine());
    if (c.message == nullptr) {
        EXPECT_TRUE(Shown().empty());
        EXPECT_NE(m_pDocument->GetSupervisor(), nullptr);
        EXPECT_TRUE(m_pDocument->IsEmbeddedDocument());
        m_pDocument->SetEmbedded(FALSE);
        m_pDocument->ReleaseSupervisor();
        return;
    }
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(m_pDocument->GetSupervisor(), nullptr);
    EXPECT_FALSE(m_pDocument->IsWatchingSupervisor());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SupervisorAnswerTest,
    ::testing::Values(
        SupervisorCase{"Accepted", S_OK, nullptr},
        SupervisorCase{"AnotherRuns", kSupervisorAlreadyRunning,
                       "An ZVT 6900 Corvane document is already on-line.  Although multiple documents can be on-line "
                       "with the same Corvane CPU simultaneously, only one System Supervisor can run.  An indicator "
                       "will appear in the Status Bar when the current document is associated with the Supervisor."},
        SupervisorCase{"Refused", kServerAttachFailed,
                       "ZVT 6900 System Supervisor could not be initialized properly.  The System Supervisor may not "
                       "be properly installed.  System Supervisor functions will not be available."}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(GoOnLineTest, TheWatcherWaitsForTheSupervisorsEndAndIsJoined)
{
    EXPECT_FALSE(m_pDocument->IsWatchingSupervisor());
    m_pDocument->WatchSupervisor();
    EXPECT_FALSE(m_pDocument->IsWatchingSupervisor()) << "no supervisor runs";

    // The running supervisor's semaphore, held until it ends.
    HANDLE instance = CreateSemaphore(nullptr, 0, 1, kSupervisorInstanceSemaphore);
    ASSERT_NE(instance, nullptr);
    m_pDocument->WatchSupervisor();
    ASSERT_TRUE(m_pDocument->IsWatchingSupervisor());
    // Another document finds the watch taken.
    HANDLE watch = OpenSemaphore(SYNCHRONIZE, FALSE, kSupervisorWatchSemaphore);
    EXPECT_NE(watch, nullptr);
    CloseHandle(watch);

    ReleaseSemaphore(instance, 1, nullptr);
    EXPECT_TRUE(corv_test::WaitUntil([this] { return !m_pDocument->IsWatchingSupervisor(); }));
    EXPECT_EQ(OpenSemaphore(SYNCHRONIZE, FALSE, kSupervisorWatchSemaphore), nullptr) << "the watch is given back";

    // A second watcher while another watches is refused; a released supervisor stops its own.
    HANDLE other = CreateSemaphore(nullptr, 0, 1, kSupervisorWatchSemaphore);
    m_pDocument->WatchSupervisor();
    EXPECT_FALSE(m_pDocument->IsWatchingSupervisor());
    CloseHandle(other);
    m_pDocument->WatchSupervisor();
    ASSERT_TRUE(m_pDocument->IsWatchingSupervisor());
    m_pDocument->ReleaseSupervisor();
    EXPECT_TRUE(corv_test::WaitUntil([this] { return !m_pDocument->IsWatchingSupervisor(); }));
    CloseHandle(instance);
}

TEST_F(GoOnLineTest, TheDocumentsEndStopsAndJoinsARunningWatcher)
{
    HANDLE instance = CreateSemaphore(nullptr, 0, 1, kSupervisorInstanceSemaphore);
    ASSERT_NE(instance, nullptr);
    m_pDocument->WatchSupervisor();
    ASSERT_TRUE(m_pDocument->IsWatchingSupervisor());
    m_pFrame->DestroyWindow();
    m_app->m_pMainWnd = nullptr;
    EXPECT_EQ(OpenSemaphore(SYNCHRONIZE, FALSE, kSupervisorWatchSemaphore), nullptr);
    CloseHandle(instance);
}

}  // namespace

namespace {

// What the operator types into the Communication Setup dialog, and what the document then
// holds.
struct SetupCase {
    const char* label;
    SHORT model;
    const char* baud;
    const char* dataBits;
    const char* stopBits;
    const char* parity;
    const char* host;
    int button;
    LONG baudAfter;
    SHORT dataBitsAfter;
    SHORT stopBitsAfter;
    LONG parityAfter;
    const char* hostAfter;
};

std::ostream& operator<<(std::ostream& out, const SetupCase& c)
{
    return out << c.label;
}

class CommunicationSetupTest : public GoOnLineTest, public ::testing::WithParamInterface<SetupCase> {
protected:
    // Runs SetupCommPort over the main frame with action done in its dialog.
    void RunSetup(const std::function<void(CDialog&)>& action)
    {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&poll, &action] {
            CDialog* dialog = dynamic_cast<CDialog*>(DialogOf(QApplication::activeModalWidget()));
            if (dialog == nullptr)
                return;
            poll.stop();
            action(*dialog);
        });
        poll.start(10);
        ASSERT_EQ(CallDocument(ConfigurationDocumentDispid::SetupCommPort, {WindowHandle(m_pFrame->m_hWnd)}), S_OK);
    }

    static VARIANT WindowHandle(HWND window)
    {
        return Long(static_cast<LONG>(reinterpret_cast<std::intptr_t>(window))).value;
    }

    static CWnd* DialogOf(QWidget* widget)
    {
        for (QWidget* each = widget; each != nullptr; each = each->parentWidget()) {
            const QVariant handle = each->property("corvaneHwnd");
            if (handle.isValid())
                return CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>()));
        }
        return nullptr;
    }
};

TEST_P(CommunicationSetupTest, KnownTextsAreStoredThroughTheSetters)
{
    const SetupCase& c = GetParam();
    UseModel(c.model);
    COnLineSetup& primary = m_pDocument->GetOnLineSetup();
    primary.SetHost("elsewhere");
    primary.SetBaud(19200);
    const std::string shownBaud = std::to_string(primary.GetBaud());
    std::string shown;
    RunSetup([&](CDialog& dialog) {
        CString text;
        dialog.GetDlgItemText(IDC_PRIMARY_BAUD, text);
        shown = text.GetString();
        dialog.SetDlgItemText(IDC_PRIMARY_BAUD, c.baud);
        dialog.SetDlgItemText(IDC_PRIMARY_DATA_BITS, c.dataBits);
        dialog.SetDlgItemText(IDC_PRIMARY_STOP_BITS, c.stopBits);
        dialog.SetDlgItemText(IDC_PRIMARY_PARITY, c.parity);
        dialog.SetDlgItemText(IDC_HOST, c.host);
        corv_test::Click(dialog, c.button);
    });
    EXPECT_EQ(shown, shownBaud);
    EXPECT_EQ(primary.GetBaud(), c.baudAfter);
    EXPECT_EQ(primary.GetDataBits(), c.dataBitsAfter);
    EXPECT_EQ(primary.GetStopBits(), c.stopBitsAfter);
    EXPECT_EQ(primary.GetParity(), c.parityAfter);
    EXPECT_STREQ(primary.GetHost(), c.hostAfter);
    EXPECT_TRUE(m_server.CallsOf(H::GoOnLine, kDocumentCookie).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Typed, CommunicationSetupTest,
    ::testing::Values(
        SetupCase{"KnownTexts", 1, "9600", "7", "2", "Odd", "pc-7", IDOK, 9600, 7, 2, 1, "pc-7"},
        SetupCase{"UnknownTexts", 1, "9601", "6", "3", "Mark", "elsewhere", IDOK, 19200, 8, 1, 0, "elsewhere"},
        SetupCase{"LocalIsThisComputer", 5, "115200", "8", "1", "Even", "Local", IDOK, 115200, 8, 1, 2, ""},
        SetupCase{"Cancel", 1, "9600", "7", "2", "Odd", "pc-7", IDCANCEL, 19200, 8, 1, 0, "elsewhere"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CommunicationSetupTest, TheDualDialogSetsTheBackUpControllerAndGoesOnLineWhenAsked)
{
    UseModel(5);
    std::string shownParity;
    RunSetup([&](CDialog& dialog) {
        CString text;
        dialog.GetDlgItemText(IDC_BACK_UP_PARITY, text);
        shownParity = text.GetString();
        dialog.SetDlgItemText(IDC_PRIMARY_COM_PORT, "4");
        // The same port: no supervisor to start.
        dialog.SetDlgItemText(IDC_BACK_UP_BAUD, "38400");
        dialog.SetDlgItemText(IDC_BACK_UP_COM_PORT, "4");
        dialog.CheckDlgButton(IDC_BACK_UP_AUTO_BAUD, BST_UNCHECKED);
        dialog.CheckDlgButton(IDC_GO_ON_LINE, BST_CHECKED);
        corv_test::Click(dialog, IDOK);
    });
    EXPECT_EQ(shownParity, "None");
    CBackUpController& backUp = m_pDocument->GetBackUpController();
    EXPECT_EQ(backUp.GetBaud(), 38400);
    EXPECT_EQ(backUp.GetComPort(), 4);
    EXPECT_FALSE(backUp.GetAutoBaud());
    EXPECT_EQ(m_pDocument->GetOnLineSetup().GetComPort(), 4);
    const std::vector<RecordedCall> requests = m_server.CallsOf(H::GoOnLine, kDocumentCookie);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().args[5].value.pdispVal, m_pDocument->GetEventHandler().GetIDispatch(FALSE));
    EXPECT_EQ(requests.front().args[6].value.lVal, 0);
}

TEST_F(CommunicationSetupTest, NoDialogWithoutAWindow)
{
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    poll.start(10);
    // Neither no window nor one that is no window of this program.
    for (LONG handle : {0, 0x7FFF0000})
        EXPECT_EQ(CallDocument(ConfigurationDocumentDispid::SetupCommPort, {Long(handle).value}), S_OK);
    EXPECT_FALSE(shown);
}

// What an update handler answered for a command, on an item that is enabled until told
// otherwise, as a menu item is.
class CCommandState : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        enabled = on != FALSE;
    }
    void SetCheck(int check) override { checked = check != 0; }

    bool enabled = true;
    bool checked = false;
};

// The states of the main frame's and the view's new commands in one situation.
struct CommandStates {
    bool goOnLine;
    bool broadcast;
    bool autoSetDateTime;
    bool display;
    bool displayChecked;
    bool logToFile;
    bool shutdownStatus;
};

CommandStates StatesOf(CFrameWnd& frame)
{
    const auto state = [&frame](UINT id, bool checked = false) {
        CCommandState item;
        item.m_nID = id;
        item.DoUpdate(&frame, TRUE);
        return checked ? item.checked : item.enabled;
    };
    return {
        state(ID_GO_ON_LINE),           state(ID_BROADCAST),   state(ID_AUTO_SET_DATE_TIME), state(ID_STATUS_DISPLAY),
        state(ID_STATUS_DISPLAY, true), state(ID_LOG_TO_FILE), state(ID_SHUTDOWN_STATUS)};
}

std::ostream& operator<<(std::ostream& out, const CommandStates& s)
{
    return out << "goOnLine " << s.goOnLine << " broadcast " << s.broadcast << " autoSet " << s.autoSetDateTime
               << " display " << s.display << "/" << s.displayChecked << " log " << s.logToFile << " shutdown "
               << s.shutdownStatus;
}

bool operator==(const CommandStates& a, const CommandStates& b)
{
    return a.goOnLine == b.goOnLine && a.broadcast == b.broadcast && a.autoSetDateTime == b.autoSetDateTime &&
           a.display == b.display && a.displayChecked == b.displayChecked && a.logToFile == b.logToFile &&
           a.shutdownStatus == b.shutdownStatus;
}

struct SituationCase {
    const char* name;
    SHORT comPort;
    bool onLine;
    bool statusShown;  // the saved display wish starts the status display on line
    bool goingOnLine;
    bool busy;
    CommandStates states;
};

class CommandStateTest : public GoOnLineTest, public ::testing::WithParamInterface<SituationCase> {};

TEST_P(CommandStateTest, TheCommandsFollowTheActiveDocument)
{
    const SituationCase& c = GetParam();
    UseModel(1);
    m_pDocument->GetOnLineSetup().SetComPort(c.comPort);
    m_pDocument->GetStatus()->SetSavedDisplayWish(c.statusShown);
    if (c.onLine)
        GoOnLineWith(S_OK);
    if (c.goingOnLine)
        m_pDocument->GoOnLine(nullptr, 0);
    if (c.busy)
        m_pDocument->BeginViewBusy();

    EXPECT_EQ(StatesOf(*m_pFrame), c.states);
    if (c.busy)
        m_pDocument->EndViewBusy();
}

INSTANTIATE_TEST_SUITE_P(
    Situations, CommandStateTest,
    ::testing::Values(
        SituationCase{"OffLine", 1, false, false, false, false, {true, true, true, false, false, false, false}},
        SituationCase{
            "OffLineWithoutAPort", 0, false, false, false, false, {false, true, true, false, false, false, false}},
        SituationCase{"GoingOnLine", 1, false, false, true, false, {false, true, true, false, false, false, false}},
        SituationCase{"OnLine", 1, true, false, false, false, {false, true, true, true, false, true, false}},
        SituationCase{
            "OnLineWithTheStatusDisplay", 1, true, true, false, false, {false, true, true, true, true, true, true}},
        SituationCase{"OnLineAndBusy", 1, true, true, false, true, {false, false, false, false, true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoOnLineTest, WithoutADocumentOnlyBroadcastIsOfferedAndDoesNothing)
{
    m_pDocument->OnCloseDocument();
    m_pDocument = nullptr;
    ASSERT_EQ(m_pFrame->MDIGetActive(), nullptr);
    EXPECT_EQ(StatesOf(*m_pFrame), (CommandStates{false, true, false, false, false, false, false}));
    m_server.dispatcher.calls.clear();
    m_pFrame->SendMessage(WM_COMMAND, ID_BROADCAST);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(m_server.dispatcher.calls.empty());
}

TEST_F(GoOnLineTest, TheFramesGoOnLineTakesTheActiveDocumentOnLineWithoutACaller)
{
    UseModel(1);
    m_pDocument->GetOnLineSetup().SetComPort(2);
    m_pFrame->SendMessage(WM_COMMAND, ID_GO_ON_LINE);
    EXPECT_TRUE(m_pDocument->IsGoingOnLine());
    const std::vector<RecordedCall> requests = m_server.CallsOf(H::GoOnLine, kDocumentCookie);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().args[6].value.lVal, 0);
}

// The status display and logging to file on line, as the saved wishes start them.
struct StatusPauseCase {
    const char* name;
    bool supervisor;
    bool display;
    bool logging;
    int answer;  // to message 8200; 0: not asked
    BOOL suspended;
    bool displayPaused;  // while paused
    bool loggingPaused;
    bool displayResumed;  // after the resume
    bool loggingResumed;
};

class StatusPauseTest : public GoOnLineTest, public ::testing::WithParamInterface<StatusPauseCase> {};

TEST_P(StatusPauseTest, TheOperatorLetsTheStatusApplicationPauseAndItResumesWhatRan)
{
    const StatusPauseCase& c = GetParam();
    if (c.supervisor) {
        RegisterSupervisor();
        std::ofstream(stand_in::AnswersPath()) << "Super.Initialize 0\n";
        UseDualControllers();
        // The supervisor's own reference on the document, which it takes when it accepts.
        m_pDocument->ExternalAddRef();
    } else {
        UseModel(1);
    }
    CStatus& status = *m_pDocument->GetStatus();
    status.SetSavedDisplayWish(c.display);
    status.SetSavedLoggingWish(c.logging);
    GoOnLineWith(S_OK);
    ASSERT_EQ(m_pDocument->GetSupervisor() != nullptr, c.supervisor);
    ASSERT_EQ(status.IsVisible(), c.display);
    ASSERT_EQ(status.IsLogging(), c.logging);
    if (c.answer != 0)
        QueueMessageBoxAnswer(c.answer);

    EXPECT_EQ(m_pDocument->SuspendStatusApplication(), c.suspended);

    const std::vector<std::string> shown = Shown();
    if (c.answer != 0)
        EXPECT_EQ(shown, std::vector<std::string>{"The requested action can't be performed while the On-Line Status "
                                                  "application is active.  To continue, it must be temporarily "
                                                  "disabled.\n\nDo you want to continue?"});
    else
        EXPECT_TRUE(shown.empty());
    EXPECT_EQ(status.IsVisible(), c.displayPaused);
    EXPECT_EQ(status.IsLogging(), c.loggingPaused);

    m_pDocument->ResumeStatusApplication();
    EXPECT_EQ(status.IsVisible(), c.displayResumed);
    EXPECT_EQ(status.IsLogging(), c.loggingResumed);
    if (c.supervisor) {
        m_pDocument->SetEmbedded(FALSE);
        m_pDocument->ReleaseSupervisor();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Situations, StatusPauseTest,
    ::testing::Values(
        StatusPauseCase{"WithoutASupervisor", false, true, true, 0, TRUE, true, true, true, true},
        StatusPauseCase{"StatusNotRunning", true, false, false, 0, TRUE, false, false, false, false},
        StatusPauseCase{"OperatorSaysNo", true, true, false, IDNO, FALSE, true, false, true, false},
        StatusPauseCase{"DisplayPausedAndBack", true, true, false, IDYES, TRUE, false, false, true, false},
        // Logging comes back alone.
        StatusPauseCase{"LoggingPausedAndBack", true, true, true, IDYES, TRUE, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoOnLineTest, TheViewsStatusCommandsSwitchTheDisplayAndTheLoggingAndShutdownStopsBoth)
{
    UseModel(1);
    GoOnLineWith(S_OK);
    CStatus& status = *m_pDocument->GetStatus();
    struct Step {
        UINT command;
        bool visible;
        bool logging;
    };
    const Step steps[] = {
        {ID_STATUS_DISPLAY, true, false}, {ID_LOG_TO_FILE, true, true},       {ID_STATUS_DISPLAY, false, true},
        {ID_STATUS_DISPLAY, true, true},  {ID_SHUTDOWN_STATUS, false, false}, {ID_LOG_TO_FILE, false, true},
        {ID_LOG_TO_FILE, false, false},
    };
    for (const Step& step : steps) {
        m_pFrame->SendMessage(WM_COMMAND, step.command);
        EXPECT_EQ(status.IsVisible(), step.visible) << step.command;
        EXPECT_EQ(status.IsLogging(), step.logging) << step.command;
        EXPECT_EQ(status.GetDisplayWish() != FALSE, step.visible) << step.command;
        EXPECT_EQ(status.GetLoggingWish() != FALSE, step.logging) << step.command;
    }
}

// A modal dialog's CWnd.
CDialog* ModalDialog()
{
    for (QWidget* each = QApplication::activeModalWidget(); each != nullptr; each = each->parentWidget()) {
        const QVariant handle = each->property("corvaneHwnd");
        if (handle.isValid())
            return dynamic_cast<CDialog*>(CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>())));
    }
    return nullptr;
}

// Runs command on the frame with action done in the modal dialog it shows.
void RunCommandWithDialog(CFrameWnd& frame, UINT command, const std::function<void(CDialog&)>& action)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll, &action] {
        if (CDialog* dialog = ModalDialog()) {
            poll.stop();
            action(*dialog);
        }
    });
    poll.start(10);
    frame.SendMessage(WM_COMMAND, command);
}

struct BroadcastCase {
    const char* name;
    const char* typed;
    int button;
    std::optional<std::string> sent;
};

class BroadcastCommandTest : public GoOnLineTest, public ::testing::WithParamInterface<BroadcastCase> {};

TEST_P(BroadcastCommandTest, OkSendsTheMessageNoLongerThanTheSwitcherTakes)
{
    const BroadcastCase& c = GetParam();
    UseModel(1);
    const int length = m_pDocument->GetCapacity()->GetBroadcastMessageLength();
    ASSERT_GT(length, 3);
    ASSERT_LT(length, static_cast<int>(std::strlen(kLongMessage)));
    m_server.dispatcher.calls.clear();
    std::string title;
    bool focused = false;
    RunCommandWithDialog(*m_pFrame, ID_BROADCAST, [&](CDialog& dialog) {
        title = dialog.GetWidget()->windowTitle().toStdString();
        CWnd* edit = dialog.GetDlgItem(IDC_BROADCAST_MESSAGE);
        focused = edit != nullptr && CWnd::GetFocus() == edit;
        dialog.SetDlgItemText(IDC_BROADCAST_MESSAGE, c.typed);
        corv_test::Click(dialog, c.button);
    });
    EXPECT_EQ(title, "BROADCAST MESSAGE");
    EXPECT_TRUE(focused);
    const std::vector<RecordedCall> puts = m_server.CallsOf(H::MonitorBroadcastMessage, kDocumentCookie);
    if (!c.sent) {
        EXPECT_TRUE(puts.empty());
        return;
    }
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts.front().flags, DISPATCH_PROPERTYPUT);
    const std::string expected = c.sent->empty() ? std::string(kLongMessage, static_cast<size_t>(length)) : *c.sent;
    EXPECT_EQ(Utf8FromBstr(puts.front().args.back().value.bstrVal), expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, BroadcastCommandTest,
                         ::testing::Values(BroadcastCase{"Ok", "Lunch", IDOK, "Lunch"},
                                           // Empty: the message cut to the length.
                                           BroadcastCase{"TooLong", kLongMessage, IDOK, ""},
                                           BroadcastCase{"Cancel", "Lunch", IDCANCEL, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoOnLineTest, PicturesOfTheBroadcastAndAutoSetDialogsAreKept)
{
    UseModel(1);
    for (const auto& [command, name] : {std::pair{UINT(ID_BROADCAST), "broadcast-message-dialog.png"},
                                        std::pair{UINT(ID_AUTO_SET_DATE_TIME), "auto-set-date-time-dialog.png"}}) {
        std::string path;
        RunCommandWithDialog(*m_pFrame, command, [&](CDialog& dialog) {
            path = corv_test::KeepPicture(dialog, name);
            corv_test::Click(dialog, IDCANCEL);
        });
        ASSERT_FALSE(path.empty()) << name;
        EXPECT_GT(std::filesystem::file_size(path), 0U) << name;
    }
}

// The date and time texts typed into the Auto Set Date/Time dialog, with the miscellaneous
// set-up's formats.
struct DateTimeCase {
    const char* name;
    LONG dateFormat;
    LONG timeFormat;
    const char* date;
    const char* time;
    int button;
    const char* message;  // null: none
    std::optional<COleDateTime> set;
};

class AutoSetDateTimeTest : public GoOnLineTest, public ::testing::WithParamInterface<DateTimeCase> {};

TEST_P(AutoSetDateTimeTest, TheEnteredDateAndTimeSetTheSwitchersClockOrSayWhatIsWrong)
{
    const DateTimeCase& c = GetParam();
    UseModel(1);
    CMiscellaneousSetup& setup = *m_pDocument->GetMiscellaneousSetup();
    setup.SetOption(MiscellaneousOption::DateFormat, c.dateFormat);
    setup.SetOption(MiscellaneousOption::TimeFormat, c.timeFormat);
    m_server.dispatcher.calls.clear();
    std::string proposedDate;
    std::string proposedTime;
    int timeLimit = -1;
    const CTime before = CTime::GetCurrentTime();
    if (c.message != nullptr)
        QueueMessageBoxAnswer(IDOK);
    RunCommandWithDialog(*m_pFrame, ID_AUTO_SET_DATE_TIME, [&](CDialog& dialog) {
        CString text;
        dialog.GetDlgItemText(IDC_DATE, text);
        proposedDate = text.GetString();
        dialog.GetDlgItemText(IDC_TIME, text);
        proposedTime = text.GetString();
        dialog.SetDlgItemText(IDC_TIME, "12:345678901");
        dialog.GetDlgItemText(IDC_TIME, text);
        timeLimit = text.GetLength();
        dialog.SetDlgItemText(IDC_DATE, c.date);
        dialog.SetDlgItemText(IDC_TIME, c.time);
        corv_test::Click(dialog, c.button);
        // A refused text leaves the dialog open; the operator then cancels.
        if (QApplication::activeModalWidget() != nullptr && ModalDialog() == &dialog)
            corv_test::Click(dialog, IDCANCEL);
    });
    const CTime after = CTime::GetCurrentTime();
    // The proposal is now, in the document's formats.
    EXPECT_TRUE(proposedDate == std::string(m_pDocument->FormatDate(before)) ||
                proposedDate == std::string(m_pDocument->FormatDate(after)))
        << proposedDate;
    EXPECT_TRUE(proposedTime == std::string(m_pDocument->FormatTime(before)) ||
                proposedTime == std::string(m_pDocument->FormatTime(after)))
        << proposedTime;
    EXPECT_EQ(timeLimit, static_cast<int>(proposedTime.size())) << "the time edit takes no more than its proposal";
    const std::vector<std::string> shown = Shown();
    if (c.message != nullptr)
        EXPECT_EQ(shown, std::vector<std::string>{c.message});
    else
        EXPECT_TRUE(shown.empty());
    const std::vector<RecordedCall> puts = m_server.CallsOf(H::SystemTime, kDocumentCookie);
    if (!c.set) {
        EXPECT_TRUE(puts.empty());
        return;
    }
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts.front().flags, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(puts.front().args.back().value.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(puts.front().args.back().value.date, DATE(*c.set));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AutoSetDateTimeTest,
    ::testing::Values(
        DateTimeCase{"LeapDay", 0, 1, "2/29/00", "7:45", IDOK, nullptr, COleDateTime(2000, 2, 29, 7, 45, 0)},
        DateTimeCase{"NoonAndAMidnightHour", 0, 0, "12/31/99", "12:05 AM", IDOK, nullptr,
                     COleDateTime(1999, 12, 31, 0, 5, 0)},
        DateTimeCase{"DayFirst", 1, 1, "5/6/21", "23:59", IDOK, nullptr, COleDateTime(2021, 6, 5, 23, 59, 0)},
        DateTimeCase{"NoLeapDay", 0, 1, "2/29/01", "7:45", IDOK, "Invalid Date Specified", std::nullopt},
        DateTimeCase{"BadTime", 0, 0, "2/28/01", "13:05 PM", IDOK, "Invalid Time Specified", std::nullopt},
        DateTimeCase{"Cancel", 0, 1, "2/28/01", "7:45", IDCANCEL, nullptr, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
