// The scripted hardware server of the window tests around going on line: the hardware
// document is a fake class object of this process, and its centralized dispatcher answers by
// cookie and member (table twins, row twins, the switcher's capacity, the settings it was
// given). The fixture shows a main frame with one document in its view; the test plays the
// hardware server's reports on the document's event handler, message boxes are answered
// through the window layer's test hooks, the supervisor is the stand-in server.
#pragma once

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
#include "corv/editors/NetworkScanDlg.h"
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
#include <QTimer>

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace corvane::corv {

namespace online_test {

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

// The twins the hardware document names, by its member.
inline const std::map<DISPID, LONG> kTwins = {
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

inline RecordedVariant Long(LONG value)
{
    RecordedVariant v;
    v.value.vt = VT_I4;
    v.value.lVal = value;
    return v;
}

// The hardware server's centralized dispatcher: gets of the hardware document's members answer
// the twins' cookies, the object by the hardware document's cookie that document, a table
// twin's _NewEnum its rows, the capacity twin the switcher's values, and every other get the
// value last put on that target.
class CFakeHardwareServer {
public:
    CFakeHardwareServer()
    {
        dispatcher.onInvoke = [this](DISPPARAMS&) { Answer(dispatcher.calls.back()); };
        IDispatch* twin = new corv_test::CFakeHardwareDocument;
        document.value.vt = VT_DISPATCH;
        document.value.pdispVal = twin;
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
    // The hardware document as the dispatcher answers it by its cookie.
    RecordedVariant document;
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
        else if (target == kDocumentCookie && call.dispid == CentralizedDispatcherDispid::ObjectByCookie &&
                 SUCCEEDED(dispatcher.answerHresult))  // a failed call hands out no reference
            dispatcher.answer = document;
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

// The configuration document, with its embedded mark open to the tests, and memory that runs
// out on demand once the document is going on line, where its request reads its model.
class COnLineDocument : public CCorvDoc {
    DECLARE_DYNCREATE(COnLineDocument)

public:
    void SetEmbedded(BOOL embedded) { m_bEmbedded = embedded; }
    SHORT GetSystemModel() const override
    {
        if (m_bOutOfMemoryGoingOnLine && IsGoingOnLine())
            throw std::bad_alloc();
        return CCorvDoc::GetSystemModel();
    }

    BOOL m_bOutOfMemoryGoingOnLine = FALSE;

    using CCorvDoc::RunCommunicationSetup;
    void SetNetworkScan(std::shared_ptr<CNetworkScan> scan) { m_pNetworkScan = std::move(scan); }
};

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

    // The hardware server's reports, through handler or else the document's event handler.
    HRESULT ReportHardware(LPDISPATCH hardware, IDispatch* handler = nullptr)
    {
        VARIANT args[3];
        args[0].vt = VT_DISPATCH;
        args[0].pdispVal = hardware;
        args[1].vt = VT_ERROR;
        args[1].scode = S_OK;
        args[2].vt = VT_I4;
        args[2].lVal = 0;
        return Invoke(ObjectDispid::Hardware, args, 3, handler);
    }
    HRESULT ReportGoOnLine(LONG id, HRESULT status, IDispatch* handler = nullptr)
    {
        VARIANT args[2];
        args[0].vt = VT_ERROR;
        args[0].scode = status;
        args[1].vt = VT_I4;
        args[1].lVal = id;
        return Invoke(H::GoOnLine, args, 2, handler);
    }
    // A method of the document's automation interface, args in call order (not cleared).
    HRESULT CallDocument(DISPID member, std::vector<VARIANT> args)
    {
        std::vector<VARIANT> reversed(args.rbegin(), args.rend());
        DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        return m_pDocument->GetIDispatch(FALSE)->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                                        nullptr);
    }
    HRESULT Invoke(DISPID dispid, VARIANT* args, UINT count, IDispatch* handler)
    {
        if (handler == nullptr)
            handler = m_pDocument->GetEventHandler().GetIDispatch(FALSE);
        DISPPARAMS params{args, nullptr, count, 0};
        return handler->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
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

inline std::string GoOnLineAnswer(LONG id, HRESULT status)
{
    return sink_test::ToText({H::GoOnLine, {sink_test::Id(id), sink_test::Status(status)}});
}

inline std::vector<std::string> Texts(const std::vector<sink_test::Call>& calls)
{
    std::vector<std::string> texts;
    for (const sink_test::Call& call : calls)
        texts.push_back(sink_test::ToText(call));
    return texts;
}

// A modal dialog's CWnd.
inline CDialog* ModalDialog()
{
    for (QWidget* each = QApplication::activeModalWidget(); each != nullptr; each = each->parentWidget()) {
        const QVariant handle = each->property("corvaneHwnd");
        if (handle.isValid())
            return dynamic_cast<CDialog*>(CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>())));
    }
    return nullptr;
}

// Runs command on the frame with action done in the modal dialog it shows; a command that
// shows none just runs.
inline void RunCommandWithDialog(CFrameWnd& frame, UINT command, const std::function<void(CDialog&)>& action)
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

}  // namespace online_test

}  // namespace corvane::corv
