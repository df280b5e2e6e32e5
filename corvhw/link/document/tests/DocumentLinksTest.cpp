/*
 * Drives the link services of a fake hardware document and the process-wide list of documents on
 * line through tables of cases. A case builds a fresh CFakeDocument, sets its state directly,
 * calls the service under test through document.links or COnLineDocuments, and compares what the
 * fake links and the document recorded. The list is shared by all tests through Instance(), while
 * the documents live on the stack of one loop round, so a test that adds a document must see it
 * out of the list before the round ends.
 */
#include "corvhw/link/document/tests/FakeDocument.h"

#include "corvhw/link/requests/RequestKinds.h"
#include "corvhw/link/requests/TransferOperation.h"
#include "corvhw/link/requests/tests/FakeRequestOwner.h"
#include "shared/SinkDispids.h"

#include <gtest/gtest.h>

namespace corvane::corvhw {

namespace {

// What FindMatch found, its reference given back.
IOnLineDocument* Found(CFakeDocument& asked)
{
    // FindMatch hands out a counted reference. It is given back before returning, so the pointer
    // serves for comparison alone; it stays valid because the test's own document is on the stack.
    IOnLineDocument* found = COnLineDocuments::Instance().FindMatch(asked);
    if (found)
        found->ExternalRelease();
    return found;
}

// Where a request ended up. Failed means that neither link kept it and that its id came back with
// E_FAIL.
enum class Went { Active, Mirror, Failed };

// The first flags set up the document and the request; went is the one place where the request may
// show up.
struct SendCase {
    const char* name;
    bool enabled;
    bool activeLink;
    bool mirrorLink;
    bool forOtherController;
    bool sendThrows;
    Went went;
};

// Three records are checked for one request: the two links' sent lists and the document's
// notifications. Together they show that a request is either sent on one link or failed once, and
// not both.
TEST(DocumentLinks, SendRequestPicksTheLinkOrFailsTheRequestAtOnce)
{
    // With both links there, the flag for the other controller moves the request from link1 to
    // link2. NoActiveLink shows that a mirror link alone is not enough: without an active link
    // even a request meant for the other controller fails.
    const SendCase cases[] = {
        {"Active", true, true, false, false, false, Went::Active},
        {"Mirror", true, true, true, true, false, Went::Mirror},
        {"OtherControllerWithoutMirror", true, true, false, true, false, Went::Failed},
        {"OffLine", false, true, true, false, false, Went::Failed},
        {"NoActiveLink", true, false, true, true, false, Went::Failed},
        {"SendThrows", true, true, false, false, true, Went::Failed},
    };
    for (const SendCase& c : cases) {
        CFakeDocument document;
        document.enabled = c.enabled;
        document.active = c.activeLink ? &document.link1 : nullptr;
        document.mirror = c.mirrorLink ? &document.link2 : nullptr;
        document.link1.throwOnSend = c.sendThrows;
        // Ownership goes with SendRequest, so the test does not free the request. What a link kept
        // in sent is disposed of by the document's destructor.
        auto* request = new CCommandRequest(nullptr, 11, document, 1);
        request->SetForOtherController(c.forOtherController);
        document.links.SendRequest(request);
        // In SendThrows the fake throws before it stores the request, so link1 counts 0 and the
        // case has to end as Failed.
        EXPECT_EQ(document.link1.sent.size(), c.went == Went::Active ? 1u : 0u) << c.name;
        EXPECT_EQ(document.link2.sent.size(), c.went == Went::Mirror ? 1u : 0u) << c.name;
        // The whole list is compared, so a second notification for id 11 would fail the case as
        // surely as a missing one.
        const std::vector<std::pair<LONG, HRESULT>> failed = {{11, E_FAIL}};
        EXPECT_EQ(document.notifications, c.went == Went::Failed ? failed : decltype(failed){}) << c.name;
    }
}

// Gives no request at all, so the test sees just the handing over of the operation and no traffic
// that it might cause.
class CIdleOperation final : public CTransferOperation {
public:
    using CTransferOperation::CTransferOperation;
    std::unique_ptr<CTransferRequest> CreateNextRequest() override { return nullptr; }
};

// An operation that can't be submitted is aborted at once, and the abort goes to the operation's
// own owner, here table, with the id 21 and E_FAIL.
TEST(DocumentLinks, OperationsGoToTheActiveLinkOnlyWhileOnLine)
{
    struct Case {
        const char* name;
        bool enabled;
        bool activeLink;
        bool submitted;
    };
    const Case cases[] = {
        {"OnLine", true, true, true},
        {"Disabled", false, true, false},
        {"NoLink", true, false, false},
    };
    for (const Case& c : cases) {
        CFakeDocument document;
        CFakeRequestOwner table;
        document.enabled = c.enabled;
        document.active = c.activeLink ? &document.link1 : nullptr;
        auto* operation = new CIdleOperation(table, nullptr, 0, nullptr, 21);
        document.links.SubmitOperation(operation);
        // Called in every case: while the document is disabled or has no active link the call must
        // reach no link, so the count stays 0.
        document.links.OperationDone();
        EXPECT_EQ(document.link1.operations.size(), c.submitted ? 1u : 0u) << c.name;
        EXPECT_EQ(document.link1.operationsDone, c.submitted ? 1 : 0) << c.name;
        const std::vector<CFakeRequestOwner::SNotification> aborted = {{21, E_FAIL}};
        EXPECT_EQ(table.notifications, c.submitted ? decltype(aborted){} : aborted) << c.name;
        // Needed whether the operation was submitted or aborted. The fake link holds the bare
        // pointer without using it again, so it may go before the document does.
        operation->Release();
    }
}

// A document the client created keeps its links open and stays listed; one made for a link closes
// both links, ends the active link's operations and leaves the list. The retry handlers stop first
// in both cases.
TEST(DocumentLinks, CloseLinksClosesALinksDocumentOnly)
{
    struct Case {
        const char* name;
        bool clientCreated;
        std::vector<std::string> steps;
        int closes;
        int operationsDone;
    };
    // The steps are compared in order: the document goes off line before it leaves the list, and
    // the links are marked closed last.
    const Case cases[] = {
        {"ClientCreated", true, {"StopRetryHandlers", "SetOffLineState"}, 0, 0},
        {"LinksDocument", false, {"StopRetryHandlers", "SetOffLineState", "OutOfList", "LinksClosed"}, 1, 1},
    };
    for (const Case& c : cases) {
        CFakeDocument document;
        document.clientCreated = c.clientCreated;
        document.primary = &document.link1;
        document.backUp = &document.link2;
        document.active = &document.link1;
        ASSERT_TRUE(COnLineDocuments::Instance().Add(document));
        document.links.CloseLinks();
        EXPECT_EQ(document.steps, c.steps) << c.name;
        EXPECT_EQ(document.link1.closes, c.closes) << c.name;
        EXPECT_EQ(document.link2.closes, c.closes) << c.name;
        EXPECT_EQ(document.link1.operationsDone, c.operationsDone) << c.name;
        // A new fake has the same empty host, port 1 and back-up port 0 as the document, so
        // looking it up tells whether the document is still listed.
        CFakeDocument twin;
        EXPECT_EQ(Found(twin) != nullptr, c.clientCreated) << c.name;
        // Takes out the client's document, which CloseLinks left in the list; otherwise the list
        // would keep a pointer to a destroyed object. For the other case it is already gone, so
        // the result is not checked.
        COnLineDocuments::Instance().Remove(document);
    }
}

// The second call must add nothing: no step twice, no second close, and still one link reference
// given back. That reference is given back even when the document has no links.
TEST(DocumentLinks, FinalReleaseRunsOnceAndGivesBackTheDocumentsUseOfItsLink)
{
    struct Case {
        const char* name;
        bool withLinks;
        std::vector<std::string> steps;
        int closes;
    };
    const Case cases[] = {
        {"WithLinks", true, {"StopRetryHandlers", "SetOffLineState", "OutOfList", "LinksClosed"}, 1},
        {"WithoutLinks", false, {"StopRetryHandlers"}, 0},
    };
    for (const Case& c : cases) {
        CFakeDocument document;
        // The fake counts as created by the client unless told otherwise, and this test is about a
        // document that closes its own links.
        document.clientCreated = FALSE;
        if (c.withLinks) {
            document.primary = &document.link1;
            document.backUp = &document.link2;
        }
        document.links.OnFinalRelease();
        document.links.OnFinalRelease();
        EXPECT_EQ(document.steps, c.steps) << c.name;
        EXPECT_EQ(document.link1.closes, c.closes) << c.name;
        EXPECT_EQ(document.link2.closes, c.closes) << c.name;
        EXPECT_EQ(document.linkReferencesReleased, 1) << c.name;
    }
}

// Returns 1 and reports nothing when going on line is allowed; otherwise returns 0 and sends one
// report with the reason. The result is 1 and not the model number, as the Allowed case with model
// 3 shows.
TEST(DocumentLinks, CheckGoOnLineRefusesWithTheReasonOnTheSink)
{
    struct Case {
        const char* name;
        bool enabled;
        bool clientCreated;
        BOOL force;
        short comPort;
        LONG model;
        LONG result;
        std::vector<SReport> reports;
    };
    // Builds the one report a refusal sends: the caller's id 8, the GoOnLine property, the reason
    // as status and an empty value, which the fake records as 0.
    const auto refused = [](HRESULT status) {
        return std::vector<SReport>{{8, GoOnLineSinkDispid::GoOnLine, status, VT_EMPTY, 0}};
    };
    // Force lets a link's document through, but not when it is disabled: LinkDocumentDisabled
    // passes TRUE and is still refused. A client's document needs no force. A port of 0 or a model
    // of 0 is refused as bad settings.
    const Case cases[] = {
        {"Allowed", true, true, FALSE, 1, 3, 1, {}},
        {"ClientDocumentDisabled", false, true, FALSE, 1, 3, 0, refused(kGoOnLineClientDocumentDisabled)},
        {"LinkDocumentDisabled", false, false, TRUE, 1, 3, 0, refused(kGoOnLineLinkDocumentDisabled)},
        {"LinkDocumentUnforced", true, false, FALSE, 1, 3, 0, refused(kGoOnLineLinkDocument)},
        {"LinkDocumentForced", true, false, TRUE, 1, 3, 1, {}},
        {"NoPort", true, true, FALSE, 0, 3, 0, refused(kLinkBadSettings)},
        {"NoModel", true, true, FALSE, 2, 0, 0, refused(kLinkBadSettings)},
    };
    for (const Case& c : cases) {
        CFakeDocument document;
        document.enabled = c.enabled;
        document.clientCreated = c.clientCreated;
        document.comPort = c.comPort;
        EXPECT_EQ(document.links.CheckGoOnLine(c.model, nullptr, 8, c.force), c.result) << c.name;
        EXPECT_EQ(document.reports, c.reports) << c.name;
    }
}

// What identifies a document in the list: the host name, empty in most cases here, and its two
// ports, where 0 is none.
struct Place {
    const char* host;
    short primary;
    short backUp;
};

// Match and conflict are separate questions. A match needs the same host and both ports equal; a
// conflict is one shared port between documents without a host name.
TEST(OnLineDocuments, MatchComparesHostWithoutCaseAndBothPorts)
{
    struct Case {
        Place listed;
        Place asked;
        bool match;
        bool conflict;
    };
    // Listed ports 4 and 2 against asked port 2 conflict, though one is a back-up and the other a
    // primary port. Tower and TOWER match with the same ports but don't conflict, and two
    // documents with port 0 match without a conflict.
    const Case cases[] = {
        {{"", 1, 0}, {"", 1, 0}, true, true},        {{"Tower", 1, 2}, {"TOWER", 1, 2}, true, false},
        {{"", 1, 2}, {"", 1, 3}, false, true},       {{"", 4, 2}, {"", 2, 0}, false, true},
        {{"", 1, 0}, {"", 2, 0}, false, false},      {{"", 0, 0}, {"", 0, 0}, true, false},
        {{"Tower", 1, 0}, {"", 1, 0}, false, false}, {{"", 1, 0}, {"Tower", 1, 0}, false, false},
    };
    for (const Case& c : cases) {
        CFakeDocument listed;
        CFakeDocument asked;
        listed.remoteHost = c.listed.host;
        listed.comPort = c.listed.primary;
        listed.backUpComPort = c.listed.backUp;
        asked.remoteHost = c.asked.host;
        asked.comPort = c.asked.primary;
        asked.backUpComPort = c.asked.backUp;
        EXPECT_EQ(OnLineListMatch(listed, asked), c.match) << c.listed.host << c.listed.primary << c.asked.primary;
        COnLineDocuments& list = COnLineDocuments::Instance();
        ASSERT_TRUE(list.Add(listed));
        EXPECT_EQ(Found(asked), c.match ? &listed : nullptr);
        EXPECT_EQ(list.HasPortConflict(asked), c.conflict) << c.listed.primary << " " << c.asked.primary;
        // A listed document must not count its own ports as taken.
        EXPECT_FALSE(list.HasPortConflict(listed));
        ASSERT_TRUE(list.Remove(listed));
        EXPECT_EQ(Found(asked), nullptr);
    }
}

}  // namespace

}  // namespace corvane::corvhw
