// A configuration document going on line and off line against the scripted hardware server
// of OnLineFixture.h.
#include "corv/core/tests/dialogs/OnLineFixture.h"
#include "shared/ComHelpers.h"

#include "platform/ole/RpcErrors.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace corvane::corv {

namespace online_test {
// The runtime class through which MFC creates the fixture's document. It may be defined in one
// source file of the program, although the header that declares the class is included in several.
IMPLEMENT_DYNCREATE(COnLineDocument, CCorvDoc)
}  // namespace online_test

namespace {

using namespace online_test;

// Sends a request for four models in turn and reads its seven arguments back from the recorded
// call. Each round ends its attempt with a failure, so the document is off line and free again for
// the next model.
TEST_F(GoOnLineTest, TheRequestCarriesTheFirstLevelOneUserTheModelAndItsCapacity)
{
    struct Case {
        SHORT model;
        bool capacitySent;
    };
    // Models 1 and 6 send their capacity with the request; models 2 and 5 send none.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.model);
        UseModel(c.model);
        // Drops what the previous round and the change of model recorded, so the counts below
        // belong to this request.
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
        // The argument is an object also when no capacity is sent; the pointer in it is then null.
        EXPECT_EQ(args[4].value.vt, VT_DISPATCH);
        EXPECT_EQ(args[4].value.pdispVal != nullptr, c.capacitySent);
        if (c.capacitySent) {
            // The model's own, whatever model the document had before.
            const auto* sent = dynamic_cast<CCapacity*>(CCmdTarget::FromIDispatch(args[4].value.pdispVal));
            ASSERT_NE(sent, nullptr);
            EXPECT_EQ(sent->GetCameraLimit(), m_pDocument->GetCapacity()->GetCameraLimit());
            EXPECT_EQ(sent->GetKeyboardTitleLength(), 0) << "not offered by a standard model";
        }
        // FALSE asks for the handler's interface without adding a reference, so there is nothing
        // to release after the comparison.
        EXPECT_EQ(args[5].value.pdispVal, m_pDocument->GetEventHandler().GetIDispatch(FALSE));
        EXPECT_EQ(args[6].value.lVal, 3);
        // The settings went first, the primary's on the hardware document, the back-up's on
        // its twin.
        EXPECT_EQ(m_server.CallsOf(CommunicationProtocolDispid::Baud, kDocumentCookie).size(), 1u);
        EXPECT_EQ(m_server.CallsOf(CommunicationProtocolDispid::Baud, kBackUpCookie).size(), 1u);
        // Without this the attempt would stay open, and the next round's GoOnLine would be dropped
        // as a repeat.
        ASSERT_EQ(ReportGoOnLine(3, kLinkBadUser), S_OK);
        EXPECT_FALSE(m_pDocument->IsGoingOnLine());
    }
}

TEST_F(GoOnLineTest, NothingIsAskedWithoutAModelWhileGoingOnLineOrOnLine)
{
    // The new document still has model 0, which is reason enough to send nothing.
    m_pDocument->GoOnLine(m_pCaller, 3);
    EXPECT_TRUE(m_server.CallsOf(H::GoOnLine, kDocumentCookie).empty()) << "model 0";

    UseModel(1);
    m_pDocument->GoOnLine(m_pCaller, 3);
    // The repeat carries another number, yet a single request stays recorded: the second call
    // neither replaces the first nor waits behind it.
    m_pDocument->GoOnLine(m_pCaller, 4);
    EXPECT_EQ(m_server.CallsOf(H::GoOnLine, kDocumentCookie).size(), 1u) << "a repeat while going on line";

    IDispatch* hardware = new corv_test::CFakeHardwareDocument;
    ASSERT_EQ(ReportHardware(hardware), S_OK);
    // Gives up the test's own reference. From here the document depends on the one it took when
    // the object was reported.
    hardware->Release();
    ASSERT_TRUE(m_pDocument->IsOnLine());
    m_pDocument->GoOnLine(m_pCaller, 5);
    EXPECT_EQ(m_server.CallsOf(H::GoOnLine, kDocumentCookie).size(), 1u) << "on line";
    // The hardware document was reported but not the result of the attempt, so the first call is
    // still unanswered. The two dropped calls get no answer of their own.
    EXPECT_TRUE(m_pCaller->Take().empty());
}

TEST_F(GoOnLineTest, WithoutALevelOneUserTheOperatorIsToldAndNothingIsSent)
{
    UseModel(1);
    CUsers& users = *m_pDocument->GetUsers();
    // The table counts its rows from 1, so the loop runs up to and including the count.
    for (LONG index = 1; index <= users.GetCount(); ++index)
        if (users.GetAt(index)->GetPriority() == 1)
            users.GetAt(index)->SetPriority(2);
    // Makes sure that the loop removed the last user the request could have named.
    ASSERT_EQ(users.FirstLevelOneUser(), nullptr);
    QueueMessageBoxAnswer(IDOK);
    m_pDocument->GoOnLine(m_pCaller, 3);
    EXPECT_FALSE(m_pDocument->IsGoingOnLine());
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"Attempting to go On-Line with Corvane", "Corvane is Off-Line"}));
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           "On-Line attempt failed - there must be at least 1 Level 1 User in the user table"});
    EXPECT_TRUE(m_server.CallsOf(H::GoOnLine, kDocumentCookie).empty());
    // The check comes before the communication settings are sent, so the hardware document is left
    // untouched.
    EXPECT_TRUE(m_server.CallsOf(CommunicationProtocolDispid::Baud, kDocumentCookie).empty());
    // The operator learns of the failure from the message box; the caller's sink isn't called.
    EXPECT_TRUE(m_pCaller->Take().empty());
}

TEST_F(GoOnLineTest, ARequestThatFailsToGoOutLeavesTheNextOneFree)
{
    UseModel(1);
    // Memory runs out while the request goes out: no answer will come.
    m_pDocument->m_bOutOfMemoryGoingOnLine = TRUE;
    // The exception passes through GoOnLine to its caller, but the mark of a running attempt must
    // be taken back on the way. If it stayed, the next call would be ignored as a repeat, with no
    // answer ever due to clear it.
    EXPECT_THROW(m_pDocument->GoOnLine(m_pCaller, 3), std::bad_alloc);
    m_pDocument->m_bOutOfMemoryGoingOnLine = FALSE;
    EXPECT_FALSE(m_pDocument->IsGoingOnLine());

    // Another number than before, so the answer below can be told apart from one to the failed
    // request.
    m_pDocument->GoOnLine(m_pCaller, 4);
    EXPECT_EQ(m_server.CallsOf(H::GoOnLine, kDocumentCookie).size(), 1u);
    ASSERT_EQ(ReportGoOnLine(4, S_OK), S_OK);
    EXPECT_EQ(Texts(m_pCaller->Take()), std::vector<std::string>{GoOnLineAnswer(4, S_OK)});
}

// Follows one successful attempt to its end: the status texts, the caller's answer, the news to
// the document's sinks, and the table that binds the document's objects to their twins in the
// hardware server.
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
    // One entry for each row of the five tables, plus 15 that don't depend on the tables' sizes. A
    // new table or fixed entry on the binding side changes this sum.
    EXPECT_EQ(binding->GetCount(),
              static_cast<UINT>(cameras.GetCount() + m_pDocument->GetMonitors()->GetCount() +
                                m_pDocument->GetAlarms()->GetCount() + m_pDocument->GetKeyboards()->GetCount() +
                                m_pDocument->GetTimeEvents()->GetCount() + 15));
    // The order of the entries is fixed. The sixth is the camera table itself and the seventh its
    // first row, whose cookie is the table's cookie times kRowCookies plus the row number.
    const std::vector<LONG> fixed(binding->GetCookies(), binding->GetCookies() + 7);
    EXPECT_EQ(fixed, (std::vector<LONG>{kDocumentCookie, 61, 62, 63, kBackUpCookie, kCamerasCookie,
                                        kCamerasCookie * kRowCookies + 1}));
    // The advise lists run parallel to the cookies, so index 5, where the camera table's cookie
    // stands, must give the camera table's list.
    EXPECT_EQ(binding->GetAdviseLists()[5], &cameras.GetAdviseList());
    // The same rule for row 2: the table's cookie times kRowCookies, plus 2.
    EXPECT_EQ(cameras.GetAt(2)->GetTwinProxy()->GetHandle().GetCookie(), kCamerasCookie * kRowCookies + 2);
    EXPECT_EQ(m_pDocument->GetUsers()->GetTwinProxy()->GetHandle().GetCookie(), 76);
    EXPECT_EQ(m_pDocument->GetCapacity()->GetTwinProxy()->GetHandle().GetCookie(), kCapacityCookie);
    // The handler was withdrawn from the hardware document and advised on the reported one.
    EXPECT_EQ(m_server.CallsOf(ObjectDispid::Unadvise, kDocumentCookie).size(), 1u);
    // The old and the reported hardware document share this cookie, so the two calls are one
    // advise on each of them.
    EXPECT_EQ(m_server.CallsOf(ObjectDispid::Advise, kDocumentCookie).size(), 2u);
}

TEST_F(GoOnLineTest, TheCallersSinkIsHeldUntilTheAnswer)
{
    UseModel(1);
    auto* caller = new CRecordingSink;
    bool answered = false;
    caller->whileCalled = [&answered] { answered = true; };
    m_pDocument->GoOnLine(caller, 3);
    // The test gives up its reference before the answer arrives, so the sink lives on just through
    // the document's hold. After the answer it may be gone, which is why the result is kept in a
    // local variable and not read from the sink.
    caller->Release();
    ASSERT_EQ(ReportGoOnLine(3, S_OK), S_OK);
    EXPECT_TRUE(answered);
}

TEST_F(GoOnLineTest, ReportsAfterTheDocumentsEndFailWithoutReachingIt)
{
    UseModel(1);
    // Filled by hand and not cleared afterwards: the variant borrows m_pCaller and owns no
    // reference.
    VARIANT caller;
    caller.vt = VT_DISPATCH;
    caller.pdispVal = m_pCaller;
    ASSERT_EQ(CallDocument(ConfigurationDocumentDispid::GoOnLine, {caller, Long(3).value}), S_OK);
    // The hardware server's own hold on the handler outlives the document.
    IDispatch* handler = m_pDocument->GetEventHandler().GetIDispatch(TRUE);
    // Destroying the frame ends the document with it. The main window pointer is cleared next, so
    // that nothing is sent to the destroyed frame through the application.
    m_pFrame->DestroyWindow();
    m_app->m_pMainWnd = nullptr;

    IDispatch* hardware = new corv_test::CFakeHardwareDocument;
    // The handler still exists and can be called, but it has to notice that its document is gone
    // and answer with an exception instead of using it.
    EXPECT_EQ(ReportHardware(hardware, handler), DISP_E_EXCEPTION);
    hardware->Release();
    EXPECT_EQ(ReportGoOnLine(3, S_OK, handler), DISP_E_EXCEPTION);
    // The open attempt of the ended document isn't answered either, not even by the late report.
    EXPECT_TRUE(m_pCaller->Take().empty());
    handler->Release();
}

TEST_F(GoOnLineTest, OnLineTheStatusServerStartsWhenTheSavedWishesAskForIt)
{
    UseModel(1);
    // The file collects the calls made to the scripted server programs. A line left by an earlier
    // test would otherwise count as a start here.
    std::filesystem::remove(stand_in::CallsPath());
    m_pDocument->GetStatus()->SetSavedDisplayWish(TRUE);
    GoOnLineWith(S_OK);
    std::ifstream calls(stand_in::CallsPath());
    bool started = false;
    // The whole file is searched, because other calls may stand before or after the one looked
    // for.
    for (std::string line; std::getline(calls, line);)
        started = started || line.starts_with("Stat.Initialize");
    EXPECT_TRUE(started);
    EXPECT_TRUE(m_pDocument->GetStatus()->GetDisplayWish());
}

struct HardwareDocumentCase {
    const char* label;
    // S_OK hands over the object. The two failures differ in kind: one is of the call itself, the
    // other is raised by the member with its exception details.
    HRESULT answer;  // of the dispatcher's object by cookie
    bool handedOver;
};

class HardwareDocumentTest : public GoOnLineTest, public ::testing::WithParamInterface<HardwareDocumentCase> {};

// What the status server and the hand-off module are given: the hardware document, as the
// dispatcher answers it by the document's cookie; a failing hardware server leaves them null.
TEST_P(HardwareDocumentTest, TheClientsAreGivenTheHardwareDocumentNotItsDispatcher)
{
    const HardwareDocumentCase& c = GetParam();
    UseModel(1);
    // Off line the document has no hardware document to give to its clients.
    EXPECT_EQ(m_pDocument->GetHardwareDocumentDispatch(), nullptr) << "off line";
    GoOnLineWith(S_OK);
    // Lives in the test's frame because the dispatcher is given a pointer to it, which must stay
    // valid during the call below.
    EXCEPINFO raised{};
    raised.scode = c.answer;
    // The failure is set from within the lookup call, after the document has gone on line, so that
    // it strikes just this call and not the binding before it.
    if (FAILED(c.answer))
        m_server.during[CentralizedDispatcherDispid::ObjectByCookie] = [this, &raised, &c] {
            m_server.dispatcher.answerHresult = c.answer;
            m_server.dispatcher.answerException = c.answer == DISP_E_EXCEPTION ? &raised : nullptr;
        };

    IDispatch* hardware = m_pDocument->GetHardwareDocumentDispatch();
    // The script stays as the hook left it. Without the reset, later calls, such as those made
    // while the document is taken down, would fail too.
    m_server.dispatcher.answerHresult = S_OK;
    m_server.dispatcher.answerException = nullptr;

    EXPECT_EQ(m_server.CallsOf(CentralizedDispatcherDispid::ObjectByCookie, kDocumentCookie).size(), 1u);
    // The dispatcher is the object through which the document makes its calls; handing that out
    // instead would look plausible but be the wrong object.
    EXPECT_NE(hardware, m_pDocument->GetHardwareDispatcher());
    EXPECT_EQ(hardware, c.handedOver ? m_server.document.value.pdispVal : nullptr);
    // The document returns the pointer with a reference for its receiver, here the test.
    SafeRelease(hardware);
}

// Both kinds of failure must end in a null pointer rather than in an exception thrown at the test.
INSTANTIATE_TEST_SUITE_P(Answers, HardwareDocumentTest,
                         ::testing::Values(HardwareDocumentCase{"Answered", S_OK, true},
                                           HardwareDocumentCase{"CallFails", RPC_E_DISCONNECTED, false},
                                           HardwareDocumentCase{"MemberRaises", DISP_E_EXCEPTION, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(GoOnLineTest, AnAdviseWhileTheDocumentBindsWaitsUntilTheTwinsAreBound)
{
    UseModel(1);
    CCamera& camera = *m_pDocument->GetCameras()->GetAt(1);
    // Kept for comparison: the queued request adds one reference to the camera, which must be gone
    // once the queue has been processed.
    const LONG references = camera.m_dwRef;
    CRecordingSink* client = new CRecordingSink;
    // The settings report runs after the binding, before the queue is processed.
    m_server.during[CommunicationProtocolDispid::DataBits] = [&] {
        camera.Advise(client, 7);
        // These checks run inside the hook, in the middle of the binding, which is the one time
        // when an advise has to wait.
        EXPECT_TRUE(camera.GetAdviseList().IsEmpty()) << "queued, not yet recorded";
        EXPECT_EQ(camera.m_dwRef, references + 1) << "the queued request holds the camera";
    };
    GoOnLineWith(S_OK);

    EXPECT_FALSE(camera.GetAdviseList().IsEmpty());
    // Back at the first count, so processing the queue has released the camera.
    EXPECT_EQ(camera.m_dwRef, references);
    const std::vector<RecordedCall> advised = m_server.CallsOf(ObjectDispid::Advise, kCamerasCookie * kRowCookies + 1);
    // Exactly one call to the camera's twin: the request is processed once, and the advise isn't
    // sent a second time along with the recorded ones.
    ASSERT_EQ(advised.size(), 1u);
    // The third argument is the number the client gave with its advise.
    EXPECT_EQ(advised.front().args[2].value.lVal, 7);
    EXPECT_FALSE(m_pDocument->IsBatchingAdvises());
    // Off line again, the recorded sink is withdrawn from the twins in one call.
    m_server.dispatcher.calls.clear();
    // Going off line has to take the sinks off the twins, although the clients themselves have not
    // withdrawn.
    m_pDocument->GoOffLine(TRUE);
    bool withdrawn = false;
    for (const RecordedCall& call : m_server.dispatcher.calls)
        withdrawn = withdrawn || (call.dispid == ObjectDispid::Unadvise && call.args.front().value.vt == VT_UNKNOWN);
    EXPECT_TRUE(withdrawn);
    camera.Unadvise(client, 7);
    client->Release();
}

TEST_F(GoOnLineTest, AHardwareCallThatFailsWhileTheDocumentBindsLeavesTheAdvisesUnqueued)
{
    UseModel(1);
    CCamera& camera = *m_pDocument->GetCameras()->GetAt(1);
    // The settings report runs after the binding began to queue the advises.
    m_server.during[CommunicationProtocolDispid::DataBits] = [this] { m_server.dispatcher.answerHresult = E_FAIL; };
    m_pDocument->GoOnLine(m_pCaller, 3);
    IDispatch* hardware = new corv_test::CFakeHardwareDocument;
    // The failure goes back to the server as the result of its report.
    EXPECT_NE(ReportHardware(hardware), S_OK);
    hardware->Release();
    m_server.dispatcher.answerHresult = S_OK;

    // The batching must end on the failing path as well. If it stayed on, later advises would join
    // a queue that nothing processes.
    EXPECT_FALSE(m_pDocument->IsBatchingAdvises());
    CRecordingSink* client = new CRecordingSink;
    // Proves by use what the flag above claims: the sink is in the list as soon as the call
    // returns.
    camera.Advise(client, 7);
    EXPECT_FALSE(camera.GetAdviseList().IsEmpty()) << "recorded at once";
    camera.Unadvise(client, 7);
    EXPECT_TRUE(camera.GetAdviseList().IsEmpty());
    client->Release();
}

struct AnswerCase {
    const char* label;
    HRESULT status;
    const char* text;
};

class AnswerTextTest : public GoOnLineTest, public ::testing::WithParamInterface<AnswerCase> {};

// Reports one result for an embedded document and follows its text to three places: the status
// bar, the caller's sink as the plain result, and the document's own sinks as a status line event.
TEST_P(AnswerTextTest, TheAnswerGoesToTheStatusBarTheCallerAndAnEmbeddedDocumentsSinks)
{
    const AnswerCase& c = GetParam();
    UseModel(1);
    m_pDocument->SetEmbedded(TRUE);
    m_pDocument->GoOnLine(m_pCaller, 3);
    // Takes away the text of the attempt and its echo, so that just the answer is left for the
    // checks.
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
    // Undone before the fixture takes the document down.
    m_pDocument->SetEmbedded(FALSE);
}

// A macro and not a constant, so that the compiler joins it with the literal behind it. There is
// no space after the dashes: a bad password reads "Corvane online attempt failed --Invalid user
// password".
#define FAILED_TEXT "Corvane online attempt failed --"

// Some results have a text of their own, others are put behind the common prefix. 0x045F becomes
// 0x8007045F as a Win32 error. 0x82000001 is a failure without a known text. 0x40000001 has the
// severity bit clear and so isn't a failure by its sign, yet it isn't S_OK and gets the bare
// prefix.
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
    // One beep, in contrast to the embedded document above, which stays silent for the same kind
    // of result.
    EXPECT_EQ(TakeRecordedBeeps(), std::vector<UINT>{kSimpleBeep});
    EXPECT_TRUE(m_pWatcher->Take().empty()) << "no echo for a document that is not embedded";
}

struct CapacityCase {
    const char* label;
    SHORT model;
    // The switcher has half the document's value of each.
    std::vector<DISPID> halved;
    // A row without an answer also claims that no question is asked; the test counts the message
    // boxes.
    std::optional<int> answer;  // of the question, when one is asked
    bool onLine;
};

class CapacityCheckTest : public GoOnLineTest, public ::testing::WithParamInterface<CapacityCase> {};

// Lets the switcher report half of some limits and checks what becomes of the document. It either
// goes on line, with its tables shortened if the operator agreed, or it is refused and goes off
// line with its tables as they were.
TEST_P(CapacityCheckTest, ASmallerSwitcherIsAdoptedQuestionedOrRefused)
{
    const CapacityCase& c = GetParam();
    UseModel(c.model);
    // The halving is an integer division, as in the expected texts and row counts below.
    for (DISPID dispid : c.halved)
        m_server.capacity[dispid] = Long(m_server.capacity.at(dispid).value.lVal / 2);
    // Read before going on line, because an accepted adjustment changes the document's own limits.
    const LONG cameras = m_pDocument->GetCapacity()->GetCameraLimit();
    const LONG keyboards = m_pDocument->GetCapacity()->GetKeyboardLimit();
    if (c.answer)
        QueueMessageBoxAnswer(*c.answer);
    GoOnLineWith(S_OK);

    const std::vector<ShownMessageBox> boxes = TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
        // The rows named are those above the switcher's limit. With a limit of 64 cameras, say,
        // the switcher has 32 and the text reads "Delete rows 33 - 64".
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
    // A refusal reaches the caller as a result of its own, not as the S_OK that the server
    // reported for the link.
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
    // Unlike a failed attempt of a document that isn't embedded, this refusal makes no sound.
    EXPECT_TRUE(TakeRecordedBeeps().empty());
    // The refused document goes off line by the posted command, with a fresh hardware document.
    EXPECT_TRUE(corv_test::WaitUntil([this] { return !m_pDocument->IsOnLine(); }));
    EXPECT_EQ(m_pDocument->GetBindingTable(), nullptr);
    EXPECT_NE(m_pDocument->GetHardwareDispatcher(), nullptr);
    // Refusing must not cost rows: the operator is to adjust the tables by hand.
    EXPECT_EQ(m_pDocument->GetCameras()->GetCount(), cameras);
}

// On model 5 fewer cameras and keyboards lead to the question, while fewer monitors are refused
// without one. Model 2 refuses fewer monitors too but takes fewer cameras without asking. Model 1
// isn't compared at all, so even the monitors don't matter.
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
    // Just the camera limit is raised, so a change in another table would show up as a mistake.
    m_server.capacity[D::CameraLimit] = Long(cameras * 2);
    GoOnLineWith(S_OK);

    EXPECT_EQ(m_pDocument->GetCameras()->GetCount(), cameras * 2);
    EXPECT_EQ(m_pDocument->GetCapacity()->GetCameraLimit(), cameras * 2);
    EXPECT_EQ(m_pDocument->GetAlarms()->GetCount(), alarms) << "tables the switcher does not enlarge stay";
    std::vector<DISPID> heard;
    for (const sink_test::Call& call : m_pWatcher->Take())
        heard.push_back(call.dispid);
    // The order counts: the sinks hear of the hardware document first and of the new capacity
    // after it, and of nothing else.
    EXPECT_EQ(heard, (std::vector<DISPID>{ObjectDispid::Hardware, ObjectDispid::SystemCapacity}));
}

TEST_F(GoOnLineTest, ALostLinkUnbindsAndGivesTheDocumentAFreshHardwareDocument)
{
    UseModel(1);
    // Embedded, so that the status text is also sent to the sinks and can be checked there.
    m_pDocument->SetEmbedded(TRUE);
    GoOnLineWith(S_OK);
    TakeMessages();
    m_pWatcher->Take();
    m_server.dispatcher.calls.clear();

    // A null hardware document is how the server reports that the link is lost.
    ASSERT_EQ(ReportHardware(nullptr), S_OK);
    EXPECT_FALSE(m_pDocument->IsOnLine());
    EXPECT_EQ(m_pDocument->GetBindingTable(), nullptr);
    // Cookie 0 means that the proxy is no longer bound to a twin.
    EXPECT_EQ(m_pDocument->GetCameras()->GetAt(1)->GetTwinProxy()->GetHandle().GetCookie(), 0);
    // The status bar and the sinks get different wordings of the same news: "Corvane is Off-Line"
    // here, "Corvane is offline" in the event below.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Corvane is Off-Line"});
    EXPECT_EQ(Texts(m_pWatcher->Take()),
              std::vector<std::string>{
                  sink_test::ToText({ConfigurationDocumentEventDispid::WriteStatusLine, {"BSTR Corvane is offline"}})});
    // The fresh hardware document had the handler advised on it.
    EXPECT_EQ(m_server.CallsOf(ObjectDispid::Advise, kDocumentCookie).size(), 1u);
    m_pDocument->SetEmbedded(FALSE);
}

TEST_F(GoOnLineTest, OnLineTheModelCannotChange)
{
    UseModel(1);
    GoOnLineWith(S_OK);
    m_pWatcher->Take();
    // The pointer is kept to show that the capacity object itself stays, not merely that its
    // values are equal.
    const CCapacity* capacity = m_pDocument->GetCapacity();
    const LONG cameras = m_pDocument->GetCameras()->GetCount();

    m_pDocument->SetSystemModel(7);

    EXPECT_EQ(m_pDocument->GetSystemModel(), 1);
    EXPECT_EQ(m_pDocument->GetCapacity(), capacity);
    EXPECT_EQ(m_pDocument->GetCameras()->GetCount(), cameras);
    // An ignored change must not be announced either.
    EXPECT_TRUE(m_pWatcher->Take().empty());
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
    // The sinks learn of the lost hardware document by a null object in the same notification that
    // announced its arrival.
    EXPECT_EQ(heard.front().args.back(), "DISPATCH 0x0");

    m_server.dispatcher.calls.clear();
    // Called again while already off line, where there is nothing left to disconnect. It must
    // still leave the document with a hardware document to go on line with.
    m_pDocument->GoOffLine(TRUE);
    EXPECT_NE(m_pDocument->GetHardwareDispatcher(), nullptr) << "off line: a fresh hardware document";
    GoOnLineWith(S_OK);
    EXPECT_TRUE(m_pDocument->IsOnLine());
}

TEST_F(GoOnLineTest, BothOffLineMembersOfClientsGoOffLineWithAFreshHardwareDocument)
{
    UseModel(1);
    // The two members are called one after the other on the same document, so the second round
    // also shows that going on line works again after the first.
    for (DISPID member :
         {ConfigurationDocumentDispid::GoOffLine, ConfigurationDocumentDispid::GoOffLineAndResetSystem}) {
        GoOnLineWith(S_OK);
        ASSERT_TRUE(m_pDocument->IsOnLine());
        m_pWatcher->Take();
        TakeMessages();
        // Cleared after going on line, as the advise counted at the end of the round must come
        // from the new hardware document.
        m_server.dispatcher.calls.clear();

        EXPECT_EQ(CallDocument(member, {}), S_OK) << std::hex << member;

        EXPECT_FALSE(m_pDocument->IsOnLine());
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Corvane is Off-Line"}) << "not the answer of going on line";
        const std::vector<sink_test::Call> heard = m_pWatcher->Take();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard.front().args.back(), "DISPATCH 0x0");
        // Holds for the member named for the reset as well: both simply go off line.
        EXPECT_TRUE(m_server.CallsOf(H::GoOffLineAndResetSystem, kDocumentCookie).empty()) << "no reset asked";
        EXPECT_FALSE(m_server.CallsOf(ObjectDispid::Advise, kDocumentCookie).empty()) << "a fresh hardware document";
    }
}

TEST_F(GoOnLineTest, WithoutAHardwareDocumentCallsFailUntilOneCanBeMadeAgain)
{
    UseModel(1);
    GoOnLineWith(S_OK);
    // Without a registered class no new hardware document can be created, which is the state the
    // first half of this test needs.
    CoRevokeClassObject(s_registration);
    // Zero marks the registration as given back until the class is registered again below.
    s_registration = 0;
    // The link is lost and no hardware document can be made: the report fails.
    EXPECT_NE(ReportHardware(nullptr), S_OK);
    EXPECT_FALSE(m_pDocument->IsOnLine());
    EXPECT_EQ(m_pDocument->GetHardwareDocumentCookie(), 0);

    HRESULT refused = S_OK;
    // MFC throws its exceptions as pointers. The error code is copied before Delete frees the
    // object.
    try {
        m_pDocument->GoOnLine(m_pCaller, 3);
    } catch (COleException* e) {
        refused = e->m_sc;
        e->Delete();
    }
    EXPECT_EQ(refused, CO_E_OBJNOTCONNECTED);
    // The failed request must not count as a running attempt, or the later one would be dropped.
    EXPECT_FALSE(m_pDocument->IsGoingOnLine());
    QueueMessageBoxAnswer(IDOK);
    // Going off line tries once more to create a hardware document, and this time the operator is
    // told that it failed.
    m_pDocument->GoOffLine(TRUE);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Hardware Document Creation Failed"});

    // The registration is shared with the other tests, so it has to be restored here and not just
    // for the rest of this one.
    s_registration = corv_test::RegisterFakeHardwareDocument();
    ASSERT_NE(s_registration, 0U);
    // With the class back, the same call that failed above now repairs the document.
    m_pDocument->GoOffLine(TRUE);
    EXPECT_EQ(m_pDocument->GetHardwareDocumentCookie(), kDocumentCookie);
    GoOnLineWith(S_OK);
    EXPECT_TRUE(m_pDocument->IsOnLine());
}

// Tries five combinations of ports and host name. A supervisor needs a back-up port that differs
// from the primary and a host that is empty or names this computer.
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
    // The computer's name in capitals shows that the comparison ignores case. The string must
    // outlive the loop, because a row keeps just a pointer into it.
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
        // Ends the attempt, so that the next combination starts from a document off line and
        // without a supervisor.
        ASSERT_EQ(ReportGoOnLine(3, kLinkBadUser), S_OK);
        EXPECT_EQ(m_pDocument->GetSupervisor(), nullptr) << "a failed attempt lets it go";
    }
}

TEST_F(GoOnLineTest, ASupervisorThatCannotStartLeavesTheDocumentGoingOnLine)
{
    // The program's name leads to a class that isn't registered, so the lookup by name works and
    // the creation fails.
    RegSetValue(HKEY_CLASSES_ROOT, (std::string(kSupervisorProgId) + "\\CLSID").c_str(), REG_SZ,
                "{00000000-0000-0000-0000-000000000001}", 0);
    UseDualControllers();
    QueueMessageBoxAnswer(IDOK);
    m_pDocument->GoOnLine(m_pCaller, 3);
    EXPECT_EQ(Shown(), std::vector<std::string>{"ZVT 6900 System Supervisor process could not be started.  The "
                                                "System Supervisor may not be properly installed.  System Supervisor "
                                                "functions will not be available."});
    // The missing supervisor costs the operator its functions but not the link: the request goes
    // out all the same.
    EXPECT_EQ(m_server.CallsOf(H::GoOnLine, kDocumentCookie).size(), 1u);
}

// The supervisor's semaphores are named for the whole user session, as the supervisor program
// finds them, so test programs running side by side would see each other's. The tests that
// create or watch them take turns through a lock file.
class SupervisorTest : public GoOnLineTest {
protected:
    void SetUp() override
    {
        // The path is the same for test programs of one user running side by side, since they
        // share the temporary directory.
        const auto path = std::filesystem::temp_directory_path() / "corvane-supervisor-semaphores.lock";
        // O_CLOEXEC keeps programs started by a test from inheriting the descriptor. An flock
        // lasts as long as a copy of its descriptor is open, so a child that ran on would hold the
        // lock after the test.
        m_lockFile = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(m_lockFile, 0) << path;
        // Waits until another holder is done. The lock is taken before the fixture's SetUp, so no
        // document exists yet that could touch the semaphores.
        ASSERT_EQ(flock(m_lockFile, LOCK_EX), 0);
        GoOnLineTest::SetUp();
    }
    void TearDown() override
    {
        // The fixture goes first, because taking down the document may still release semaphores.
        // Closing the file then gives up the lock for the next program.
        GoOnLineTest::TearDown();
        if (m_lockFile >= 0)
            close(m_lockFile);
    }

private:
    // -1 while no file is open, so TearDown closes nothing after a failed SetUp.
    int m_lockFile = -1;
};

struct SupervisorCase {
    const char* label;
    // The scripted supervisor's result when it is given the documents; it is written to the
    // answers file as a signed decimal number.
    HRESULT answer;
    const char* message;  // null: accepted
};

class SupervisorAnswerTest : public SupervisorTest, public ::testing::WithParamInterface<SupervisorCase> {};

// Goes on line with a scripted supervisor and checks both outcomes. Accepted, it stays and the
// document becomes embedded; otherwise the operator gets a message, the supervisor is let go, and
// the document stays on line regardless.
TEST_P(SupervisorAnswerTest, TheSupervisorIsGivenBothDocumentsOnceOnLine)
{
    const SupervisorCase& c = GetParam();
    RegisterSupervisor();
    // Written before going on line, because the supervisor is started and asked during the
    // attempt.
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
        // Takes back what the acceptance changed, before the fixture ends the document.
        m_pDocument->SetEmbedded(FALSE);
        m_pDocument->ReleaseSupervisor();
        return;
    }
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    EXPECT_EQ(m_pDocument->GetSupervisor(), nullptr);
    // A refused supervisor isn't watched either.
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

// Two named semaphores play a part: one exists while a supervisor runs and is released at its end,
// the other marks that some document is watching. The test plays the supervisor and a rival
// watcher by creating them itself.
TEST_F(SupervisorTest, TheWatcherWaitsForTheSupervisorsEndAndIsJoined)
{
    EXPECT_FALSE(m_pDocument->IsWatchingSupervisor());
    m_pDocument->WatchSupervisor();
    EXPECT_FALSE(m_pDocument->IsWatchingSupervisor()) << "no supervisor runs";

    // The running supervisor's semaphore, held until it ends.
    HANDLE instance = CreateSemaphore(nullptr, 0, 1, kSupervisorInstanceSemaphore);
    // The semaphore starts at 0, so a watcher waiting for it blocks until the release below.
    ASSERT_NE(instance, nullptr);
    m_pDocument->WatchSupervisor();
    ASSERT_TRUE(m_pDocument->IsWatchingSupervisor());
    // Another document finds the watch taken.
    HANDLE watch = OpenSemaphore(SYNCHRONIZE, FALSE, kSupervisorWatchSemaphore);
    EXPECT_NE(watch, nullptr);
    // A named semaphore exists as long as a handle to it is open. Without this close, the check
    // below would find the test's own and not see the watch given back.
    CloseHandle(watch);

    ReleaseSemaphore(instance, 1, nullptr);
    // The watcher ends on its own time after the release, so the test waits instead of checking at
    // once.
    EXPECT_TRUE(corv_test::WaitUntil([this] { return !m_pDocument->IsWatchingSupervisor(); }));
    EXPECT_EQ(OpenSemaphore(SYNCHRONIZE, FALSE, kSupervisorWatchSemaphore), nullptr) << "the watch is given back";

    // A second watcher while another watches is refused; a released supervisor stops its own.
    HANDLE other = CreateSemaphore(nullptr, 0, 1, kSupervisorWatchSemaphore);
    // The supervisor's semaphore is still there, so the taken watch is the one thing that stops
    // this call.
    m_pDocument->WatchSupervisor();
    EXPECT_FALSE(m_pDocument->IsWatchingSupervisor());
    // The last handle is closed, the name disappears, and the next call can take the watch.
    CloseHandle(other);
    m_pDocument->WatchSupervisor();
    ASSERT_TRUE(m_pDocument->IsWatchingSupervisor());
    // Ends the watch although the supervisor's semaphore wasn't released again, so the watcher
    // must also react to being told to stop.
    m_pDocument->ReleaseSupervisor();
    EXPECT_TRUE(corv_test::WaitUntil([this] { return !m_pDocument->IsWatchingSupervisor(); }));
    CloseHandle(instance);
}

// The watcher is still blocked when the document ends, since the supervisor's semaphore is not
// released here. The document has to stop it, or it would go on waiting for a document that no
// longer exists.
TEST_F(SupervisorTest, TheDocumentsEndStopsAndJoinsARunningWatcher)
{
    HANDLE instance = CreateSemaphore(nullptr, 0, 1, kSupervisorInstanceSemaphore);
    ASSERT_NE(instance, nullptr);
    m_pDocument->WatchSupervisor();
    ASSERT_TRUE(m_pDocument->IsWatchingSupervisor());
    m_pFrame->DestroyWindow();
    m_app->m_pMainWnd = nullptr;
    // Checked without waiting, unlike above: the watcher is joined while the document ends, so the
    // watch must be given back when DestroyWindow returns.
    EXPECT_EQ(OpenSemaphore(SYNCHRONIZE, FALSE, kSupervisorWatchSemaphore), nullptr);
    CloseHandle(instance);
}

}  // namespace

}  // namespace corvane::corv
