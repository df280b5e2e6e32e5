// One sequence through the Sequence page against the simulated switcher: edited in the step
// grid, downloaded alone with "Current Sequence", then uploaded alone into a new document,
// which then holds that sequence's steps and nothing of the others. Runs in the started
// application of CorvAppTest.cpp, whose documents reach the switcher through the hardware
// server's process.
#include "corv/core/CorvApp.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvDocTemplate.h"
#include "corv/core/CorvView.h"
#include "corv/core/tests/support/ClientCalls.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/editors/PropSht.h"
#include "corv/editors/SeqPge.h"
#include "corv/tables/Sequences.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"
#include "tests/kit/Process.h"
#include "tests/kit/SimulatedSwitcher.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace corvane::corv {

namespace {

using namespace corv_test;
namespace D = ConfigurationDocumentDispid;

constexpr LONG kSwitcherModel = 2;
// Used both for the simulated switcher and for the document's ComPort property; the two must name
// the same port or the document does not reach the switcher.
constexpr SHORT kPort = 3;
constexpr LONG kRequester = 4;

CCorvApp& App()
{
    return *CCorvApp::GetApp();
}

// Handles the waiting Qt events before each look at done, so that work which arrives through the
// event loop can go on while the test waits. Answers what WaitFor answers, and callers print the
// switcher's log when that is false.
bool Serve(const std::function<bool()>& done)
{
    return testkit::WaitFor([&done] {
        QApplication::processEvents();
        return done();
    });
}

CDialog* ModalDialog()
{
    // Climbs from the active modal widget to the first one that carries a window handle. That one
    // decides: if its window is not a CDialog the answer is null, and no parent above it is tried.
    for (QWidget* each = QApplication::activeModalWidget(); each != nullptr; each = each->parentWidget()) {
        const QVariant handle = each->property("corvaneHwnd");
        if (handle.isValid())
            return dynamic_cast<CDialog*>(CWnd::FromHandle(reinterpret_cast<HWND>(handle.value<quintptr>())));
    }
    return nullptr;
}

// A step as the switcher keeps it.
struct Step {
    LONG camera;
    LONG monitor;
    SHORT dwell;
    LONG function;
    // Compares the four fields, so two step lists are equal only with the same length, order and
    // values.
    bool operator==(const Step&) const = default;
};

// Copies the values out, so the result stays as a snapshot to compare with after a transfer has
// run. An empty sequence gives an empty list.
std::vector<Step> StepsOf(CSequence& sequence)
{
    std::vector<Step> steps;
    CSequenceSteps& list = sequence.GetSteps();
    // Steps count from 1 up to and including GetCount().
    for (LONG s = 1; s <= list.GetCount(); ++s) {
        CSequenceStep& step = *list.GetStepAt(s);
        steps.push_back({step.GetCamera(), step.GetMonitor(), step.GetDwellTime(), step.GetRemoteFunction()});
    }
    return steps;
}

class SequenceTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(App().m_pMainWnd, nullptr);
        ASSERT_EQ(testkit::RunProgram(testkit::kHardwareServer, {"/RegServer"}), 0);
        m_switcher.Start();
        TakeShownMessageBoxes();
    }

    void TearDown() override
    {
        // The documents are closed while the switcher still runs, so their line has its other end
        // until they are gone.
        App().CWinApp::CloseAllDocuments(TRUE);
        m_switcher.Kill();
    }

    // Sets the line up through the document's automation interface, then goes on line. The checks
    // are EXPECT because gtest's ASSERT works only in functions returning void; callers assert
    // IsOnLine() themselves.
    CCorvDoc& NewOnLineDocument()
    {
        App().m_nNewDocumentModel = kSwitcherModel;
        auto* document = dynamic_cast<CCorvDoc*>(App().m_pDocTemplate->OpenDocumentFile(nullptr));
        EXPECT_NE(document, nullptr);
        IDispatch* automation = document->GetIDispatch(FALSE);
        EXPECT_EQ(Call(automation, D::CorvaneID, DISPATCH_PROPERTYPUT, {Bstr("Site 7")}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::ComPort, DISPATCH_PROPERTYPUT, {Short(kPort)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Baud, DISPATCH_PROPERTYPUT, {Long(testkit::kSwitcherRate)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::DataBits, DISPATCH_PROPERTYPUT, {Short(8)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::StopBits, DISPATCH_PROPERTYPUT, {Short(1)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Parity, DISPATCH_PROPERTYPUT, {Short(0)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::Handshaking, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        EXPECT_EQ(Call(automation, D::AutoBaud, DISPATCH_PROPERTYPUT, {Bool(FALSE)}).hr, S_OK);
        // A deque does not move its elements when it grows at the end, so the address given to the
        // first document stays good when the second adds its sink. As a fixture member it also
        // outlives TearDown, which closes the documents.
        RecordingDispatch& sink = m_sinks.emplace_back();
        EXPECT_EQ(Call(automation, D::GoOnLine, DISPATCH_METHOD, {Dispatch(&sink), Long(kRequester)}).hr, S_OK);
        // GoOnLine's S_OK does not yet mean that the line is up, so the test serves events until
        // the document says so.
        EXPECT_TRUE(Serve([&] { return document->IsOnLine(); })) << m_switcher.Log();
        return *document;
    }

    // The Sequence page of document's view, brought forward on sequence.
    static CSeqPge& SequencePage(CCorvDoc& document, LONG sequence)
    {
        auto& view = dynamic_cast<CCorvView&>(*document.GetFirstView());
        CPropSht* sheet = view.GetSheet();
        EXPECT_NE(sheet, nullptr);
        sheet->SetActivePage(&sheet->m_sequencePage);
        sheet->m_sequencePage.SelectSequence(sequence);
        // The page is a member of the sheet, so the reference lasts only as long as that sheet.
        // After an upload, which builds the sheet anew, the page must be fetched again.
        return sheet->m_sequencePage;
    }

    // Presses the page's button and answers the mode dialog with answer; serves until the
    // transfer it started has ended.
    void Transfer(CCorvDoc& document, CSeqPge& page, int button, int answer)
    {
        auto& view = dynamic_cast<CCorvView&>(*document.GetFirstView());
        bool shown = false;
        QTimer poll;
        // Runs from the mode dialog's event loop while the Click on the page's button below has
        // not yet returned. The shown flag lets only the first dialog be answered, so a later one
        // is not clicked by mistake.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            CDialog* dialog = ModalDialog();
            if (dialog == nullptr || shown)
                return;
            shown = true;
            corv_test::Click(*dialog, answer);
        });
        // Started before the button is pressed, since the press returns only after the dialog is
        // closed.
        poll.start(10);
        corv_test::Click(page, button);
        poll.stop();
        // Without a dialog no transfer was chosen, and the wait below would pass at once on an
        // idle view.
        ASSERT_TRUE(shown);
        EXPECT_TRUE(Serve([&] { return !view.IsBusy(); })) << m_switcher.Log();
    }

    testkit::CSimulatedSwitcher m_switcher{std::getenv("CORVANE_ROOT"), kPort};
    std::deque<RecordingDispatch> m_sinks;
};

TEST_F(SequenceTransferTest, TheCurrentSequenceGoesDownAloneAndComesBackAlone)
{
    CCorvDoc& site = NewOnLineDocument();
    ASSERT_TRUE(site.IsOnLine());
    CSeqPge& page = SequencePage(site, 2);
    CSeqGrid* grid = page.GetStepGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetSequenceNumber(), 2);
    // The grid takes cell text as typed, and its row is the step number: the edits in rows 1 and 2
    // make the two steps that are counted below.
    grid->OnCellChange(1, kStepCameraColumn, "2");
    grid->OnCellChange(1, kStepMonitorColumn, "1");
    grid->OnCellChange(1, kStepDwellColumn, "5 seconds");
    grid->OnCellChange(2, kStepCameraColumn, "3");
    grid->OnCellChange(2, kStepMonitorColumn, "1");
    grid->OnCellChange(2, kStepDwellColumn, "Hold");
    grid->OnCellChange(2, kStepFunctionColumn, "Zoom In");
    CSequence& edited = *site.GetSequences()->GetAt(2);
    const std::vector<Step> steps = StepsOf(edited);
    ASSERT_EQ(steps.size(), 2U);
    // Sequence 1 has a step too, which the current sequence's download leaves on this side.
    site.GetSequences()->GetAt(1)->GetSteps().ForceLength(1);
    // If the download or upload took all sequences, this step would turn up in the copy's sequence
    // 1, which is expected to stay empty.
    site.GetSequences()->GetAt(1)->GetSteps().GetStepAt(1)->SetMonitor(2);

    Transfer(site, page, IDC_SEQUENCE_DOWNLOAD, IDC_SEQUENCE_CURRENT);
    EXPECT_EQ(StepsOf(edited), steps) << "a download leaves the sequence as it was";

    CCorvDoc& copy = NewOnLineDocument();
    ASSERT_TRUE(copy.IsOnLine());
    CSeqPge& copyPage = SequencePage(copy, 2);
    // Shows that the new document starts without steps, so those found after the upload can only
    // have come from the switcher.
    ASSERT_TRUE(StepsOf(*copy.GetSequences()->GetAt(2)).empty());
    Transfer(copy, copyPage, IDC_SEQUENCE_UPLOAD, IDC_SEQUENCE_CURRENT);
    EXPECT_EQ(StepsOf(*copy.GetSequences()->GetAt(2)), steps);
    EXPECT_TRUE(StepsOf(*copy.GetSequences()->GetAt(1)).empty()) << "only the current sequence came up";
    // The step grid shows what came up; the upload built the sheet anew.
    CSeqGrid* copyGrid = SequencePage(copy, 2).GetStepGrid();
    ASSERT_NE(copyGrid, nullptr);
    CString text;
    copyGrid->OnGetCellText(2, kStepDwellColumn, text);
    EXPECT_STREQ(text.GetString(), "Hold");
    // SetUp took the earlier message boxes, so this covers the whole test: neither transfer may
    // have shown one.
    EXPECT_EQ(TakeShownMessageBoxes().size(), 0U);
}

}  // namespace

}  // namespace corvane::corv
