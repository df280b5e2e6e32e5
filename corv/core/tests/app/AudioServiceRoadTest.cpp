// The audio groups and the service requests edited through their grids go down from their
// pages to the simulated switcher and come back up into a new document equal. Runs in the
// started application of CorvAppTest.cpp, whose documents reach the switcher through the
// hardware server's process.
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/core/tests/support/ClientCalls.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/editors/AudioEditor.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PropSht.h"
#include "corv/editors/ServiceRequestEditor.h"
#include "corv/tables/AudioGroups.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/ServiceRequests.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"
#include "tests/kit/Process.h"
#include "tests/kit/SimulatedSwitcher.h"

#include "platform/ui/FrameWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

using namespace corv_test;
namespace D = ConfigurationDocumentDispid;

// Takes edited tables on a round trip: two grids change one document, its pages download the
// tables to the simulated switcher, and a second, new document uploads them and must show the same
// cells. The switcher is the only link between the two documents, so it has to keep running
// throughout. The fixture starts it, brings documents on line through their automation interface
// and follows each transfer by the messages in the status bar. A document must be on line before
// its tables can move.
constexpr LONG kSwitcherModel = 2;
constexpr SHORT kPort = 3;
constexpr LONG kRequester = 4;

CCorvApp& App()
{
    return *CCorvApp::GetApp();
}

CFrameWnd& MainFrame()
{
    return dynamic_cast<CFrameWnd&>(*App().m_pMainWnd);
}

// Processes the pending Qt events before each look at done, since the awaited changes arrive while
// this thread waits. Waiting without this would keep them from being handled.
bool Serve(const std::function<bool()>& done)
{
    return testkit::WaitFor([&done] {
        QApplication::processEvents();
        return done();
    });
}

class AudioServiceRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(App().m_pMainWnd, nullptr);
        // The hardware server registers itself here, before a document tries to reach it by going
        // on line.
        ASSERT_EQ(testkit::RunProgram(testkit::kHardwareServer, {"/RegServer"}), 0);
        m_switcher.Start();
        // Empties the list of message boxes left by earlier tests, so that the count at the end of
        // the test covers this one alone.
        TakeShownMessageBoxes();
        QStatusBar* bar = static_cast<QMainWindow*>(MainFrame().GetWidget())->statusBar();
        // The main window outlives the fixture and the lambda holds this, so the connection is
        // kept for TearDown to cut.
        m_statusWatch = QObject::connect(bar, &QStatusBar::messageChanged,
                                         [this](const QString& text) { m_messages.push_back(text.toStdString()); });
    }

    void TearDown() override
    {
        // Cut first, because closing the documents may still change the status bar.
        QObject::disconnect(m_statusWatch);
        // The qualified name calls the base class's version directly, whatever CCorvApp overrides.
        // The documents close while the switcher still runs.
        App().CWinApp::CloseAllDocuments(TRUE);
        m_switcher.Kill();
    }

    CCorvDoc& NewOnLineDocument()
    {
        // Set before the document is made, which is when the model is needed. OpenDocumentFile
        // with a null path creates a new document.
        App().m_nNewDocumentModel = kSwitcherModel;
        auto* document = dynamic_cast<CCorvDoc*>(App().m_pDocTemplate->OpenDocumentFile(nullptr));
        EXPECT_NE(document, nullptr);
        // FALSE asks for the interface without an added reference, so there is nothing to release.
        IDispatch* automation = document->GetIDispatch(FALSE);
        EXPECT_EQ(Call(automation, D::CorvaneID, DISPATCH_PROPERTYPUT, {Bstr("Site 7")}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::ComPort, DISPATCH_PROPERTYPUT, {Short(kPort)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Baud, DISPATCH_PROPERTYPUT, {Long(testkit::kSwitcherRate)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::DataBits, DISPATCH_PROPERTYPUT, {Short(8)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::StopBits, DISPATCH_PROPERTYPUT, {Short(1)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Parity, DISPATCH_PROPERTYPUT, {Short(0)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Handshaking, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::AutoBaud, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        RecordingDispatch& sink = m_sinks.emplace_back();
        EXPECT_EQ(Call(automation, D::GoOnLine, DISPATCH_METHOD, {Dispatch(&sink), Long(kRequester)}).hr, S_OK);
        // S_OK from GoOnLine does not yet mean that the document is on line, so events are served
        // until it says so.
        EXPECT_TRUE(Serve([&] { return document->IsOnLine(); })) << m_switcher.Log();
        return *document;
    }

    // The reference is for immediate use: it must not be kept across an upload into the same
    // document.
    static CPropSht& SheetOf(CCorvDoc& document)
    {
        auto& view = dynamic_cast<CCorvView&>(*document.GetFirstView());
        EXPECT_NE(view.GetSheet(), nullptr);
        return *view.GetSheet();
    }

    // Runs transfer, a page's Download or Upload, and serves until its table reported the end.
    void Transfer(const std::function<void()>& transfer)
    {
        // Without this the "Successful" left by the previous transfer would end the wait at once.
        m_messages.clear();
        transfer();
        // "Successful" is also part of "Not Successful", so a failed transfer ends the wait too
        // instead of running into the timeout. The loop after it tells the two apart.
        EXPECT_TRUE(Serve([this] {
            for (const std::string& text : m_messages)
                if (text.find("Successful") != std::string::npos)
                    return true;
            return false;
        })) << m_switcher.Log();
        for (const std::string& text : m_messages)
            EXPECT_EQ(text.find("Not Successful"), std::string::npos) << text;
    }

    testkit::CSimulatedSwitcher m_switcher{std::getenv("CORVANE_ROOT"), kPort};
    // A deque leaves its elements in place as it grows, so the sink pointers given to earlier
    // documents stay valid. TearDown closes the documents before the sinks are destroyed.
    std::deque<RecordingDispatch> m_sinks;
    std::vector<std::string> m_messages;
    QMetaObject::Connection m_statusWatch;
};

// The texts every cell of grid shows.
std::vector<std::string> CellsOf(CGridEngine& grid)
{
    std::vector<std::string> cells;
    // Cells are collected row by row, so the cell at row r and column c has the index r times the
    // number of columns plus c. Row 0 and column 0 are fixed cells, whose texts come from a call
    // of their own.
    for (int row = 0; row < grid.m_nMaxRows; ++row)
        for (int column = 0; column < grid.m_nMaxColumns; ++column) {
            CString text;
            if (row == 0 || column == 0)
                grid.OnGetFixedCellText(row, column, text);
            else
                grid.OnGetCellText(row, column, text);
            cells.push_back(text.GetString());
        }
    return cells;
}

TEST_F(AudioServiceRoadTest, EditedGroupsAndRequestsGoDownFromTheirPagesAndComeBackEqual)
{
    CCorvDoc& site = NewOnLineDocument();
    ASSERT_TRUE(site.IsOnLine());
    // These grids stand apart from the pages and are bound to the same document, so what they
    // change is what the pages later download.
    CAudioGrid groups(nullptr);
    groups.BindTo(&site, nullptr);
    // Row 0 is the heading, so more than two rows are needed for rows 1 and 2 to exist.
    ASSERT_GT(groups.m_nMaxRows, 2);
    // The highest group number this model's capacity allows, which takes a value at the edge of
    // the range through the transfer.
    const LONG lastGroup = site.GetCapacity()->GetLogicalAudioGroupNumberLimit();
    groups.OnCellChange(2, kAudioGroupNumberColumn, editor_text::Decimal(lastGroup));
    groups.OnCellChange(2, kAudioGroupTitleColumn, "Lobby");
    groups.OnCellChange(1, kAudioGroupCamerasColumn, "1-3,5");
    groups.OnCellChange(2, kAudioGroupCamerasColumn, "4");
    CRssrGrid requests(nullptr);
    requests.BindTo(&site, nullptr);
    ASSERT_GT(requests.m_nMaxRows, 2);
    requests.OnCellChange(1, 4, "1");
    requests.OnCellChange(1, 5, "+CAM 5");
    requests.OnCellChange(2, 3, "-ALARM 0m7");
    requests.OnCellChange(2, 14, "+DARK 2");
    const std::vector<std::string> editedGroups = CellsOf(groups);
    const std::vector<std::string> editedRequests = CellsOf(requests);
    // Makes sure the edits were accepted, since the later comparisons would also hold for cells
    // left unchanged. The title is compared by its first five characters because the cell may show
    // more behind it.
    ASSERT_EQ(editedGroups[2 * kAudioGroupColumns + kAudioGroupTitleColumn].substr(0, 5), "Lobby");
    ASSERT_EQ(editedGroups[1 * kAudioGroupColumns + kAudioGroupCamerasColumn], "1-3,5");
    ASSERT_EQ(editedRequests[1 * kServiceRequestColumns + 5], "+CAM 5");

    Transfer([&] { SheetOf(site).m_audioGroupPage.DownloadTable(); });
    Transfer([&] { SheetOf(site).m_serviceRequestActionsPage.DownloadTable(); });
    EXPECT_EQ(CellsOf(groups), editedGroups) << "a download leaves its table as it was";

    CCorvDoc& copy = NewOnLineDocument();
    ASSERT_TRUE(copy.IsOnLine());
    CAudioGrid copiedGroups(nullptr);
    copiedGroups.BindTo(&copy, nullptr);
    CRssrGrid copiedRequests(nullptr);
    copiedRequests.BindTo(&copy, nullptr);
    // The new document must differ from the edited one at first, or being equal after the uploads
    // would prove nothing.
    ASSERT_NE(CellsOf(copiedGroups), editedGroups);
    ASSERT_NE(CellsOf(copiedRequests), editedRequests);
    // An upload builds the document's sheet anew: each transfer takes the sheet of its time.
    Transfer([&] { SheetOf(copy).m_audioGroupPage.UploadTable(); });
    Transfer([&] { SheetOf(copy).m_serviceRequestActionsPage.UploadTable(); });
    EXPECT_EQ(CellsOf(copiedGroups), editedGroups);
    EXPECT_EQ(CellsOf(copiedRequests), editedRequests);
    // The images compare the stored tables as well as the cells shown. EXPECT_TRUE keeps a failure
    // from printing both images, and at() throws if a table is missing instead of comparing two
    // empty strings.
    const std::map<DISPID, std::string> siteImages = ImagesOf(site.GetIDispatch(FALSE));
    const std::map<DISPID, std::string> copyImages = ImagesOf(copy.GetIDispatch(FALSE));
    EXPECT_TRUE(copyImages.at(D::AudioGroups) == siteImages.at(D::AudioGroups));
    EXPECT_TRUE(copyImages.at(D::ServiceRequests) == siteImages.at(D::ServiceRequests));
    // Neither the edits nor the transfers may have raised a message box.
    EXPECT_EQ(TakeShownMessageBoxes().size(), 0U);
}

}  // namespace

}  // namespace corvane::corv
