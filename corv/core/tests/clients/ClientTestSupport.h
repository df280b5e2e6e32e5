// What the tests of the document's clients share: a document that records what the clients
// ask of it, the stand-in servers registered in the test's own CORVANE_ROOT, their answers
// and the calls they received, and message boxes answered and recorded instead of shown.
#pragma once

#include "corv/core/ClientDocument.h"
#include "corv/core/testhelper/StandInProtocol.h"
#include "corv/core/tests/support/DialogTestSupport.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Storage.h"
#include "platform/ui/MessageBox.h"
#include "platform/win32/Registry.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace corvane::corv {

namespace clients_test {

class CAutomationObject : public CCmdTarget {
public:
    CAutomationObject() { EnableAutomation(); }
};

class CRecordingDocument : public CAutomationObject, public CClientDocument {
public:
    CCmdTarget& GetDocumentTarget() override { return *this; }
    BOOL IsOnLine() const override { return m_bOnLine; }
    LPDISPATCH GetHardwareDocumentDispatch() override { return m_bOnLine ? m_hardware.GetIDispatch(TRUE) : nullptr; }
    CString GetDocumentTitle() const override { return "site.cvn"; }
    void MarkDocumentModified() override { ++m_nMarkedModified; }
    IStorage* GetRootStorage() override { return m_pRoot; }
    LONG GetAlarmCount() override { return static_cast<LONG>(m_alarmTypes.size()); }
    SHORT GetAlarmType(LONG number) override { return m_alarmTypes.at(static_cast<size_t>(number - 1)); }
    void SetAlarmType(LONG number, SHORT type) override { m_alarmTypes.at(static_cast<size_t>(number - 1)) = type; }
    void ShowAlarmGuidePage(SHORT page) override
    {
        m_shownPages.push_back(page);
        if (m_bViewFails)
            AfxThrowOleException(E_FAIL);
    }
    void RefreshAlarmPage() override { ++m_nAlarmPageRefreshes; }

    BOOL m_bOnLine = TRUE;
    CAutomationObject m_hardware;
    int m_nMarkedModified = 0;
    CComPtr<IStorage> m_pRoot;
    std::vector<SHORT> m_alarmTypes;
    std::vector<SHORT> m_shownPages;
    BOOL m_bViewFails = FALSE;
    int m_nAlarmPageRefreshes = 0;
};

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        corv_test::StartUi();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // Every box a test causes is answered and recorded; what a test leaves unanswered
        // costs nothing.
        for (int i = 0; i < kAnsweredBoxes; ++i)
            QueueMessageBoxAnswer(IDOK);
        TakeShownMessageBoxes();
    }
    void TearDown() override { CoUninitialize(); }

    static void Register(const char* progId, REFCLSID clsid)
    {
        const std::string key = "CLSID\\" + GuidToString(clsid);
        ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, (std::string(progId) + "\\CLSID").c_str(), REG_SZ,
                              GuidToString(clsid).c_str(), 0),
                  ERROR_SUCCESS);
        ASSERT_EQ(
            RegSetValue(HKEY_CLASSES_ROOT, (key + "\\InprocServer32").c_str(), REG_SZ, CORVANE_STAND_IN_SERVERS, 0),
            ERROR_SUCCESS);
    }

    static void Answer(const std::string& name, const std::string& value)
    {
        std::ofstream(stand_in::AnswersPath(), std::ios::app) << name << ' ' << value << '\n';
    }

    // The calls the stand-ins received since the last look.
    static std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        std::ifstream file(stand_in::CallsPath());
        for (std::string line; std::getline(file, line);)
            calls.push_back(line);
        file.close();
        std::filesystem::remove(stand_in::CallsPath());
        return calls;
    }

    // The texts of the message boxes shown since the last look.
    static std::vector<std::string> Shown()
    {
        std::vector<std::string> texts;
        for (const ShownMessageBox& box : TakeShownMessageBoxes())
            texts.emplace_back(box.text.GetString());
        return texts;
    }

    static constexpr int kAnsweredBoxes = 20;

    ScopedCorvaneRoot m_root{"corv-clients"};
    CRecordingDocument m_document;
};

}  // namespace clients_test

}  // namespace corvane::corv
