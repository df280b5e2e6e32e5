// The on-line document as a link builds it: what it takes from the link and from the client
// document the link was made for, the links it holds, the switcher's messages it routes to
// itself, a link that joins it later, and its end by a lost link or by its last release; a
// dual document's controller in use and mirroring.
#include "corvhw/core/document/HardwareDocument.h"
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/core/server/tests/ServerFixture.h"
#include "corvhw/core/transfers/MirroredDownloadOperation.h"
#include "corvhw/link/session/ControllerLink.h"

#include "shared/HardwareDocumentDispids.h"
#include "shared/KeyboardDispids.h"
#include "shared/MonitorDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/ScriptDispids.h"
#include "shared/SystemCapacityDispids.h"
#include "shared/TableDispids.h"
#include "shared/TimeEventDispids.h"

#include "corvhw/link/base/EventHandle.h"
#include "corvhw/link/base/TextConversions.h"
#include "corvhw/link/requests/RequestNode.h"
#include "corvhw/link/wire/WireConstants.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/SafeArray.h"
#include "platform/ole/testsupport/DispatchCall.h"
#include "platform/ole/testsupport/VariantMakers.h"

#include "tools/switchersim/CapacityBlock.h"
#include "tools/switchersim/TableLimits.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using object_test::Call;
using object_test::Describe;
using object_test::Dispatch;
using object_test::Hex;
using object_test::Long;
using object_test::Put;
using object_test::RecordingSink;
using ole_test::Bool;
using ole_test::Bstr;
using ole_test::Short;
namespace D = HardwareDocumentDispid;
using Bytes = std::vector<std::uint8_t>;

// Model 3 is shared by the parsed capacities and by the links' default model code. A link made
// with kModel + 1 is therefore refused by a document built from a default link.
constexpr long kModel = 3;
// The SystemVersion property shows this as a decimal I2: 0x0680 reads "I2 1664".
constexpr WORD kRevision = 0x0680;
constexpr WORD kSpecification = 640;
// The id tells who was called in the expected strings: "(I4 7, ..." is a sink advised with
// kOwnSink, "(I4 9, ..." the one that asked with kRequester. Keep the two different, or a
// notification could pass for an answer.
constexpr LONG kOwnSink = 7;
constexpr LONG kRequester = 9;

// Offsets of values in a version 640 capacity block.
constexpr std::size_t kBroadcastLengthOffset = 11;
// The values lie high byte first. A 1 in the third of the four bytes at this offset makes
// 0x00000100, which is 256 sequences, and a 100 in the fourth byte of the user limit makes 100
// users.
constexpr std::size_t kSequenceLimitOffset = 94;
constexpr std::size_t kUserLimitOffset = 120;

// Broadcast messages of two characters, 256 sequences (two-byte numbers), 100 users (one
// byte); cameras as given.
std::unique_ptr<CSystemCapacityRecord> Capacity(std::uint8_t cameras = 0)
{
    // The vector starts as zeros, so every limit that is not set below is 0. Tests that need
    // cameras, monitors or other tables with entries use TableCapacity() instead.
    Bytes block(CSystemCapacityRecord::GetDataLength(kSpecification));
    block[kBroadcastLengthOffset + 1] = 2;
    block[kSequenceLimitOffset + 2] = 1;
    block[kUserLimitOffset + 3] = 100;
    // One byte is enough to make two capacities differ: Capacity(1) against Capacity() is how the
    // attach test gets a link with the same model but another capacity.
    block[44] = cameras;  // the low byte of CameraLimit
    auto record = CSystemCapacityRecord::Parse(block, kModel, kSpecification);
    EXPECT_TRUE(record);
    return std::make_unique<CSystemCapacityRecord>(*record);
}

// Broadcast messages of two characters, 5 cameras, 4 monitors, 256 sequences, 3 keyboards,
// 100 users and 2 alarms.
std::unique_ptr<CSystemCapacityRecord> TableCapacity()
{
    // The braces zero the values that are not named below. The counts are chosen to differ between
    // the tables (5, 4, 3, 2 and 6), so a table that took another table's limit shows up in its
    // Count.
    switchersim::CapacityValues values{};
    values[switchersim::kCharacterSetSize] = 256;
    values[switchersim::kBroadcastMessageLength] = 2;
    values[switchersim::kCameraLimit] = 5;
    values[switchersim::kLocalCameraLimit] = 5;
    values[switchersim::kMonitorLimit] = 4;
    values[switchersim::kSequenceLimit] = 256;
    values[switchersim::kKeyboardLimit] = 3;
    values[switchersim::kUserLimit] = 100;
    values[switchersim::kAlarmLimit] = 2;
    values[switchersim::kAlarmCameraLimit] = 1;
    values[switchersim::kTimeEventLimit] = 6;
    values[switchersim::kServiceRequestLimit] = 7;
    auto record = CSystemCapacityRecord::Parse(switchersim::CapacityData(values, kSpecification), kModel,
                                               kSpecification);
    EXPECT_TRUE(record);
    return std::make_unique<CSystemCapacityRecord>(*record);
}

// A link that went on line to a switcher of kModel with Capacity(); counts its closes.
class COnLineLink final : public CControllerLink {
public:
    // The constructor fills the members that describe a switcher already reached, so a document
    // can be built from the link without any port or thread. The base gets the client document,
    // from which Build() later reserves the on-line one.
    COnLineLink(ILinkDocument& document, LONG kind, std::unique_ptr<CSystemCapacityRecord> capacity = Capacity(),
                long model = kModel)
        : CControllerLink(document, kind, nullptr)
    {
        m_nModelCode = model;
        m_pCapacity = std::move(capacity);
        m_wRevision = kRevision;
        m_wSpecificationVersion = kSpecification;
    }

    // The tests start from a link that is already on line, so this has nothing to do, and Attach
    // hands out no document.
    HRESULT GoOnLine(LONG, const std::string&, LONG, const CSystemCapacityRecord*) override { return S_OK; }
    HRESULT Attach(ILinkDocument*& document) override
    {
        document = nullptr;
        return E_FAIL;
    }
    // Disposes of the requests a test left in sent. A test that disposes of a request itself, or
    // hands it to the document's queue, must first or right after take it out of sent, or it would
    // be disposed of a second time here.
    ~COnLineLink() override
    {
        for (CRequestNode* request : sent)
            request->Dispose();
    }

    // A sent request only waits here. Nothing answers it until the test calls Complete, posts a
    // reply that carries it, or disposes of it, so a test decides the moment and the order of the
    // switcher's answers.
    void Send(CRequestNode* request) override { sent.push_back(request); }
    void Close() override { ++closes; }
    void SetResetOnClose() override {}
    void Flush() override {}
    // Holds what it is given, as the link's queue does, until the test ends.
    void SubmitOperation(CTransferOperation* operation) override { operations.emplace_back().Attach(operation); }
    void OperationDone() override {}
    void EndSequentialOperations() override {}
    HANDLE GetWaitHandle() override { return nullptr; }

    // Copies the bytes so that they can be compared with a braced list. An index beyond the sent
    // requests throws from at(), which ends the test instead of reading past the vector.
    Bytes Message(std::size_t index) const
    {
        const auto message = sent.at(index)->GetMessage();
        return {message.begin(), message.end()};
    }

    // The tests compare it with 1 as well as with 0, so a link that is closed twice shows up too.
    int closes = 0;
    std::vector<CRequestNode*> sent;
    // Each entry takes over the reference that SubmitOperation is given, without adding one.
    // Clearing the vector therefore releases the operations, and with them what they hold of the
    // document.
    std::vector<CComPtr<CTransferOperation>> operations;
};

// Owns a client document, the links made for it and the sinks. A test builds on-line documents
// from these and releases their creator's reference itself, mostly in its last line, since the
// destructor releases just the links and the client document.
class OnLineDocumentTest : public ServerFixture {
protected:
    // These are the settings the built documents are expected to show. The back-up port 4 differs
    // from the primary's 3, so a test can tell which of the two was copied.
    OnLineDocumentTest()
    {
        EXPECT_EQ(Put(m_client, D::Host, Bstr("\\\\switchroom")), S_OK);
        EXPECT_EQ(Put(m_client, D::CorvaneID, Bstr("Site 7")), S_OK);
        EXPECT_EQ(Put(m_client, D::ComPort, Short(3)), S_OK);
        EXPECT_EQ(Put(*m_client.GetBackUpControllerObject(), D::ComPort, Short(4)), S_OK);
    }
    // Releases the links first and the client document they were made for after them, then serves
    // until everything is gone. A test that forgets to release a document, or leaves something
    // holding it, fails here and not in its own body.
    ~OnLineDocumentTest() override
    {
        for (COnLineLink* link : m_links)
            link->Release();
        m_client.GetIDispatch(FALSE)->Release();
        EXPECT_TRUE(ServeUntilReleased());
    }

    // The fixture keeps the creator's reference in m_links, so the returned reference stays good
    // for the whole test, even after a document has closed and dropped the link. The vector may
    // move its pointers as it grows, but not the links.
    COnLineLink& NewLink(LONG kind, std::unique_ptr<CSystemCapacityRecord> capacity = Capacity(), long model = kModel)
    {
        m_links.push_back(new COnLineLink(m_client, kind, std::move(capacity), model));
        return *m_links.back();
    }
    // The document that link serves, with the creator's reference.
    CCorvaneHardwareDocument& Build(COnLineLink& link)
    {
        // Construct completes the document that the client reserved and makes it serve the link.
        // The cast only undoes the link's narrower view of it, ILinkDocument.
        ILinkDocument* document = m_client.ReserveDocument()->Construct(link);
        return static_cast<CCorvaneHardwareDocument&>(*document);
    }
    // Reads a property as text of the form "type value", such as "I2 3" or "BOOL -1". A failing
    // call gives "failed" with its HRESULT, so it shows up as an unequal string in the caller's
    // check.
    static std::string Get(CCmdTarget& target, DISPID dispid, std::vector<VARIANT> args = {})
    {
        VARIANT result;
        const HRESULT hr = Call(target, dispid, DISPATCH_PROPERTYGET, std::move(args), result);
        if (hr != S_OK)
            return "failed " + Hex(static_cast<std::uint32_t>(hr));
        std::string text = Describe(result);
        // Describe leaves the VARIANT as it was, so the string or object reference in it must be
        // released here; a leaked reference would keep the document from ending.
        VariantClear(&result);
        return text;
    }
    // A sink advised here is called with kOwnSink. The document may keep it until it ends, so it
    // has to come from NewSink() and not from the test's stack.
    static void Advise(CCorvaneHardwareDocument& document, RecordingSink& sink)
    {
        VARIANT result;
        ASSERT_EQ(Call(document, D::Advise, DISPATCH_METHOD, {Dispatch(&sink), Long(kOwnSink)}, result), S_OK);
    }
    // The call itself answers S_OK even when the document refuses to go on line. The outcome
    // reaches the sink as a D::GoOnLine call with the requester's id, which is where a test must
    // look.
    static void GoOnLine(CCorvaneHardwareDocument& document, SHORT model, LPDISPATCH capacity, RecordingSink& sink)
    {
        VARIANT result;
        EXPECT_EQ(Call(document, D::GoOnLine, DISPATCH_METHOD,
                       {Long(1), Bstr(""), Short(model), Dispatch(capacity), Dispatch(&sink), Long(kRequester)},
                       result),
                  S_OK);
    }
    // Sends the script and returns at once; the answer comes to the sink when the request
    // completes. An empty script is sent as well, which makes it a convenient outstanding request
    // for other tests.
    static void PerformQSL(CCorvaneHardwareDocument& document, const std::string& script, RecordingSink& sink)
    {
        VARIANT result;
        ASSERT_EQ(
            Call(document, D::PerformQSL, DISPATCH_METHOD, {Bstr(script), Dispatch(&sink), Long(kRequester)}, result),
            S_OK);
    }
    // The switcher's message as the link's receive thread hands it to the document.
    static void Receive(CCorvaneHardwareDocument& document, CControllerLink& link, Bytes message)
    {
        // Posting and processing in one go on the test's thread means that the message's effects
        // are visible when this returns. Tests that need something to happen between the two steps
        // post to the queue themselves.
        auto& queue = static_cast<CStatusQueue&>(document.GetStatusQueue());
        queue.Post(new CMessageNode(queue.GetRouter(), &link, std::move(message)));
        queue.ProcessQueued();
    }

    // Advised sinks stay with the documents until they end, after the test's body.
    RecordingSink& NewSink() { return m_sinks.emplace_back(); }

    // A deque, since adding an element at its end leaves references to the earlier ones valid.
    // Tests hold several sinks at once and documents hold their addresses, which a vector would
    // break when it grows.
    std::deque<RecordingSink> m_sinks;
    // Created with one reference, which the destructor gives up. Client documents are reference
    // counted and end themselves, so it lives on the heap and not as a plain member.
    CCorvaneHardwareDocument& m_client = *new CCorvaneHardwareDocument;
    std::vector<COnLineLink*> m_links;
};

TEST_F(OnLineDocumentTest, ASingleLinksDocumentTakesTheSwitcherAndTheClientsConnection)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);

    // The connection comes from the client document and the rest from the link: ComPort is the
    // client's 3, while SystemVersion is the link's 0x0680, shown as 1664. The back-up controller
    // is null because a single link has none.
    const std::pair<DISPID, std::string> values[] = {
        {D::ObjectType, "I4 " + std::to_string(ObjectTypeCode::HardwareDocument)},
        {D::SystemModel, "I2 " + std::to_string(kModel)},
        {D::OnLine, "BOOL -1"},
        {D::Host, "BSTR \\\\switchroom"},
        {D::CorvaneID, "BSTR Site 7"},
        {D::ComPort, "I2 3"},
        {D::SystemVersion, "I2 " + std::to_string(kRevision)},
        {D::SystemSpecificationVersion, "I2 " + std::to_string(kSpecification)},
        {D::SystemCapacity, "DISPATCH set"},
        {D::BackUpController, "DISPATCH null"},
        {D::Cameras, "DISPATCH set"},
        {D::ServiceRequests, "DISPATCH set"},
    };
    for (const auto& [dispid, value] : values)
        EXPECT_EQ(Get(document, dispid), value) << Hex(dispid);
    // For a single controller the one link is the active and the primary link at once, without a
    // controller having to be selected first.
    EXPECT_EQ(document.GetActiveLink(), &link);
    EXPECT_EQ(document.GetPrimaryLink(), &link);
    EXPECT_EQ(document.GetBackUpLink(), nullptr);
    EXPECT_TRUE(document.IsInOnLineList());
    EXPECT_FALSE(document.IsClientCreated());

    std::uint8_t number[4] = {};
    // Numbers travel zero-based: sequence 256 is written as 255, in the bytes 0x00 0xFF. With a
    // limit of 256 sequences a number takes two bytes, which is the returned length.
    EXPECT_EQ(document.WriteSequenceNumber(256, number), 2U);
    EXPECT_EQ(number[0], 0x00);
    EXPECT_EQ(number[1], 0xFF);
    const std::uint8_t user[] = {0x09};
    LONG read = 0;
    // Reading adds the one back: the byte 0x09 is user 10. With 100 users a number takes a single
    // byte, and the return value tells how many bytes were used.
    EXPECT_EQ(document.ReadUserNumber(user, read), 1U);
    EXPECT_EQ(read, 10);
    document.GetIDispatch(FALSE)->Release();
}

// Builds the document once from the primary's link and once from the back-up's. Either way it
// holds just the side it was given and knows the back-up controller's port from the client
// document.
TEST_F(OnLineDocumentTest, ADualDocumentHoldsItsSideAndABackUpController)
{
    struct SCase {
        LONG kind;
        bool primary;
    };
    for (const SCase c :
         {SCase{CControllerLink::kPrimaryController, true}, SCase{CControllerLink::kBackUpController, false}}) {
        COnLineLink& link = NewLink(c.kind);
        CCorvaneHardwareDocument& document = Build(link);
        // A dual document has no active link until a controller is selected, so it isn't in the
        // on-line list either, unlike the document of a single link.
        EXPECT_EQ(document.GetActiveLink(), nullptr) << c.kind;
        EXPECT_EQ(document.GetPrimaryLink(), c.primary ? &link : nullptr) << c.kind;
        EXPECT_EQ(document.GetBackUpLink(), c.primary ? nullptr : &link) << c.kind;
        EXPECT_FALSE(document.IsInOnLineList()) << c.kind;
        EXPECT_EQ(Get(document, D::BackUpController), "DISPATCH set") << c.kind;
        EXPECT_EQ(Get(*document.GetBackUpControllerObject(), D::ComPort), "I2 4") << c.kind;
        EXPECT_EQ(document.GetBackUpComPort(), 4) << c.kind;
        document.GetIDispatch(FALSE)->Release();
    }
}

// The document is built with the primary link alone, so the back-up's place is free. The refusals
// must therefore come from the comparison with the primary and not from a place already taken.
TEST_F(OnLineDocumentTest, ALinkJoinsOnlyWithTheSameModelAndCapacity)
{
    CCorvaneHardwareDocument& document = Build(NewLink(CControllerLink::kPrimaryController));
    // Each refused link differs in one respect only: the first has model 4 with the same capacity,
    // the second has model 3 with one camera where the document has none.
    COnLineLink& otherModel = NewLink(CControllerLink::kBackUpController, Capacity(), kModel + 1);
    COnLineLink& otherCapacity = NewLink(CControllerLink::kBackUpController, Capacity(1));
    EXPECT_EQ(document.AttachLink(otherModel), kAttachRefused);
    EXPECT_EQ(document.AttachLink(otherCapacity), kAttachRefused);
    // A refused link leaves the back-up's place empty, so the matching link below can still take
    // it.
    EXPECT_EQ(document.GetBackUpLink(), nullptr);

    COnLineLink& backUp = NewLink(CControllerLink::kBackUpController);
    ASSERT_EQ(document.AttachLink(backUp), S_OK);
    EXPECT_EQ(document.GetBackUpLink(), &backUp);
    // The back-up controller's version becomes readable once its link has joined; it is the
    // revision of that link, 1664.
    EXPECT_EQ(Get(*document.GetBackUpControllerObject(), D::SystemVersion), "I2 " + std::to_string(kRevision));
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, TheSwitchersStatusMessagesReachTheDocument)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    RecordingSink& sink = NewSink();
    Advise(document, sink);
    // The event is the outside view of the hold on notifications: it is signalled while they are
    // free to go. A wait of 0 ms just looks at its state.
    const HANDLE released = document.GetNotificationsReleasedEvent();

    // The byte 14 starts the switcher's reset and 15 ends it. Between them the document holds its
    // notifications.
    Receive(document, link, {14});
    EXPECT_EQ(WaitForSingleObject(released, 0), WAIT_TIMEOUT) << "a reset holds the notifications";
    Receive(document, link, {15});
    EXPECT_EQ(WaitForSingleObject(released, 0), WAIT_OBJECT_0);

    // After 7 and the code 0x12 the text follows in two bytes a character, high byte first. The
    // capacity's length of two characters tells the document that the text ends after four bytes.
    Receive(document, link, {7, 0x12, 0x00, 'H', 0x00, 'I'});
    ASSERT_FALSE(sink.calls.empty());
    // Sinks that did not ask get the status 0x20000000 in place of a result, here with their own
    // id 7. An answer to a requester carries 0x0 or an error instead.
    EXPECT_EQ(sink.calls.back(), Hex(D::MonitorBroadcastMessage) + "(I4 7, ERROR 0x20000000, BSTR HI)");
    document.GetIDispatch(FALSE)->Release();
}

// An object that the switcher's messages name by cookie: what reached it. Its messages use
// one byte.
class CObjectTarget final : public IObjectMessageTarget {
public:
    void TakeBitSet(std::span<const std::uint8_t> bits) override { sets.emplace_back(bits.begin(), bits.end()); }
    // Reports one used byte whatever the message holds, so the document goes on reading right
    // behind that byte. The test below relies on this to put messages for two objects into one.
    std::size_t HandleObjectMessage(std::span<const std::uint8_t> message, IDispatch*, LONG id) override
    {
        messages.emplace_back(message.begin(), message.end());
        ids.push_back(id);
        return 1;
    }

    std::vector<Bytes> sets;
    std::vector<Bytes> messages;
    std::vector<LONG> ids;
};

TEST_F(OnLineDocumentTest, TheSwitchersObjectMessagesReachTheObjectTheirCookieNames)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    CObjectTarget target;
    CObjectTarget other;
    // The cookie travels as four bytes, high byte first, so 0x01020304 appears in the messages
    // below as 01 02 03 04 and 0x05 as 00 00 00 05.
    document.GetObjectMessageTargets().Register(0x01020304, target);
    document.GetObjectMessageTargets().Register(0x05, other);

    // 256 sequences: a set of 32 bytes.
    Bytes set(32);
    set[0] = 0x12;
    // A bit set starts with 0x07 0x1B and the cookie. One bit for each of the 256 sequences makes
    // the 32 bytes that must follow.
    Bytes bits = {0x07, 0x1B, 0x01, 0x02, 0x03, 0x04};
    bits.insert(bits.end(), set.begin(), set.end());
    Receive(document, link, bits);
    // Here one byte follows the cookie instead of 32. The set must be dropped as a whole and not
    // passed on short.
    Receive(document, link, {0x07, 0x1B, 0x01, 0x02, 0x03, 0x04, 0x12});
    // Two messages in one: the first object is shown everything behind its cookie and uses 0x41,
    // then the next 0x09 leads to cookie 5, whose object is shown the remaining 0x42.
    Receive(document, link, {0x09, 0x01, 0x02, 0x03, 0x04, 0x41, 0x09, 0x00, 0x00, 0x00, 0x05, 0x42});
    // No object is registered for cookie 6, so this message reaches nobody and raises no error.
    Receive(document, link, {0x09, 0x00, 0x00, 0x00, 0x06, 0x43});
    // Revoking needs both the cookie and the object registered for it. This call names the wrong
    // object, so the registration of other stays and it still gets 0x44; after the matching call
    // below, 0x45 no longer arrives.
    document.GetObjectMessageTargets().Revoke(0x05, target);
    Receive(document, link, {0x09, 0x00, 0x00, 0x00, 0x05, 0x44});
    document.GetObjectMessageTargets().Revoke(0x05, other);
    Receive(document, link, {0x09, 0x00, 0x00, 0x00, 0x05, 0x45});

    EXPECT_EQ(target.sets, std::vector<Bytes>{set}) << "a short set reaches nobody";
    EXPECT_EQ(target.messages, std::vector<Bytes>({{0x41, 0x09, 0x00, 0x00, 0x00, 0x05, 0x42}}));
    EXPECT_EQ(other.messages, std::vector<Bytes>({{0x42}, {0x44}}))
        << "each object uses what it takes, and only its own registration is revoked";
    EXPECT_TRUE(other.sets.empty());
    // The targets live on the test's stack, so their registrations are taken back before they go.
    document.GetObjectMessageTargets().Revoke(0x01020304, target);
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, ALostLinkTakesASingleDocumentOffLineForGood)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    RecordingSink& sink = NewSink();
    Advise(document, sink);
    LPDISPATCH diagnostics = nullptr;
    VARIANT result;
    ASSERT_EQ(Call(document, D::DiagnosticInformation, DISPATCH_PROPERTYGET, {}, result), S_OK);
    // Takes over the reference in the result, which is released near the end. Holding the object
    // across the failure lets the test read the recorded reason from a document that is already
    // disabled.
    diagnostics = result.pdispVal;

    // The failure is posted, not handled on the spot, so the test has to serve messages until the
    // document has disabled itself.
    document.PostLinkFailed(link, kLinkNoReply);
    ASSERT_TRUE(ServeUntil([&] { return !document.IsEnabled(); }));

    EXPECT_EQ(Get(document, D::OnLine), "BOOL 0");
    EXPECT_EQ(Get(document, D::SystemCapacity), "DISPATCH null");
    EXPECT_FALSE(document.IsInOnLineList());
    EXPECT_EQ(link.closes, 1);
    ASSERT_FALSE(sink.calls.empty());
    // The listener's last call tells it that the hardware is gone: D::Hardware with a null object.
    EXPECT_EQ(sink.calls.back(), Hex(D::Hardware) + "(I4 7, ERROR 0x20000000, DISPATCH null)");
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VariantInit(&result);
    ASSERT_EQ(diagnostics->Invoke(DiagnosticInformationDispid::ControllerGoOnLineResult, IID_NULL, 0,
                                  DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              S_OK);
    // The reason the link was lost survives as the go-on-line result of the diagnostics, so a
    // client can still ask for it afterwards.
    EXPECT_EQ(Describe(result), "ERROR " + Hex(static_cast<std::uint32_t>(kLinkNoReply)));
    diagnostics->Release();
    document.GetIDispatch(FALSE)->Release();
}

// Puts a status message and then a finished request into the queue, and takes the document off
// line before the queue is processed. The two must be treated differently: the text is dropped,
// the requester still gets its answer.
TEST_F(OnLineDocumentTest, GoingOffLineDropsTheQueuedStatusMessagesButAnswersTheRequests)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    RecordingSink& sink = NewSink();
    PerformQSL(document, "", sink);
    ASSERT_EQ(link.sent.size(), 1U);
    CRequestNode* script = link.sent[0];
    // The request goes back to the document through PostStatus below, so the link must forget it;
    // otherwise its destructor would dispose of it again.
    link.sent.clear();
    auto& queue = static_cast<CStatusQueue&>(document.GetStatusQueue());
    queue.Post(new CMessageNode(queue.GetRouter(), &link, {7, 0x12, 0x00, 'H', 0x00, 'I'}));
    script->SetStatus(S_OK);
    document.PostStatus(script);

    document.Detach(nullptr);
    queue.ProcessQueued();
    // The text is still empty, so the queued "HI" was not applied after going off line.
    EXPECT_EQ(Get(document, D::MonitorBroadcastMessage, {Dispatch(&sink), Long(1)}), "BSTR ");
    // The finished script answers with its status 0x0 and the requester's id, although the
    // document is already off line.
    EXPECT_EQ(sink.calls, std::vector<std::string>{Hex(D::PerformQSL) + "(I4 9, ERROR 0x0, BSTR )"});
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, TheLastReleaseClosesTheLinksAndEndsTheDocument)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    // Documents count in the application's locks. The value taken before Build is what the count
    // must return to when the document has really ended.
    const LONG before = CCorvHWApp::GetLockCount();
    CCorvaneHardwareDocument& document = Build(link);
    EXPECT_GT(CCorvHWApp::GetLockCount(), before);
    // The last release closes the link before it returns, while the rest of the end may take some
    // more serving, hence the loop on the lock count.
    document.GetIDispatch(FALSE)->Release();
    EXPECT_EQ(link.closes, 1);
    EXPECT_TRUE(ServeUntil([&] { return CCorvHWApp::GetLockCount() == before; }));
}

// Stands in for the 30 seconds of a deferred close of the documents built while it lives:
// tells that they were asked for and lets them run out when the test says so.
class CCloseDelay {
public:
    CCloseDelay()
    {
        // The wait stands in for one on stopEvent with a time limit: WAIT_TIMEOUT means that the
        // delay ran out, WAIT_OBJECT_0 that it was cut short. The real wait is endless, so one of
        // the two events must come. If both are signalled, the expiry wins, as
        // WaitForMultipleObjects reports the lowest index.
        CCorvaneHardwareDocument::SetDeferredCloseWait([this](HANDLE stopEvent, DWORD ms) {
            askedMs = ms;
            HANDLE handles[] = {m_expired.Get(), stopEvent};
            return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 ? WAIT_TIMEOUT : WAIT_OBJECT_0;
        });
    }
    // The installed function holds a pointer to this object, so it has to be taken out before the
    // object goes.
    ~CCloseDelay() { CCorvaneHardwareDocument::SetDeferredCloseWait({}); }
    void Expire() { SetEvent(m_expired.Get()); }

    // Stays 0 until a document asks for the delay, which is how a test sees that the end was
    // deferred. It is atomic because the wait blocks its caller, while the test goes on serving
    // and polls the value.
    std::atomic<DWORD> askedMs{0};

private:
    CEventHandle m_expired{TRUE, FALSE};
};

// A document released with a request still out must wait. It ends either when the request goes or,
// failing that, when the delay has run out; each case takes one of these ways.
TEST_F(OnLineDocumentTest, AnOutstandingRequestDefersTheEndOfAReleasedDocument)
{
    struct SCase {
        const char* name;
        bool requestEnds;
    };
    for (const SCase c : {SCase{"the request ends", true}, SCase{"the delay runs out", false}}) {
        CCloseDelay delay;
        // The document alone holds its link: the link's end disposes of what it still sends.
        auto* link = new COnLineLink(m_client, CControllerLink::kSingleController);
        const LONG before = CCorvHWApp::GetLockCount();
        CCorvaneHardwareDocument& document = Build(*link);
        // This link is not in m_links, so after this release the document's reference is the last
        // one. Don't use the pointer after the document has ended.
        link->Release();
        RecordingSink& sink = NewSink();
        PerformQSL(document, "", sink);
        ASSERT_EQ(link->sent.size(), 1U) << c.name;

        document.GetIDispatch(FALSE)->Release();
        ASSERT_TRUE(ServeUntil([&] { return delay.askedMs != 0; })) << c.name;
        EXPECT_EQ(delay.askedMs, CDelayedDestruction::kDelayMs) << c.name;
        // Serving for about 100 ms gives a document that wrongly ended at once the time to show it
        // in the lock count.
        for (int i = 0; i < 10; ++i)
            Dispatcher().WaitWithDispatch(10);
        EXPECT_GT(CCorvHWApp::GetLockCount(), before) << c.name << ": the document waits";
        if (c.requestEnds) {
            // Disposing of the request ends the wait early. It is then taken out of sent, since
            // the document's end destroys the link, whose destructor disposes of what it finds
            // there.
            link->sent[0]->Dispose();
            link->sent.clear();
        } else {
            delay.Expire();
        }
        EXPECT_TRUE(ServeUntil([&] { return CCorvHWApp::GetLockCount() == before; })) << c.name;
    }
}

TEST_F(OnLineDocumentTest, GoOnLineRefusesWhatCannotGoOnLine)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& onLine = Build(link);
    // The fixture's client document is on a partner server's switcher.
    CCorvaneHardwareDocument& local = *new CCorvaneHardwareDocument;
    // With a port but no host this document is local, so a refusal comes from the model or the
    // capacity of its case and not from its connection.
    EXPECT_EQ(Put(local, D::ComPort, Short(3)), S_OK);
    CCorvaneHardwareDocument& samePorts = *new CCorvaneHardwareDocument;
    EXPECT_EQ(Put(samePorts, D::ComPort, Short(3)), S_OK);
    // Both controllers on port 3 can't be opened together, which is refused as bad settings before
    // any link is made.
    EXPECT_EQ(Put(*samePorts.GetBackUpControllerObject(), D::ComPort, Short(3)), S_OK);
    CCorvaneHardwareDocument& ended = *new CCorvaneHardwareDocument;
    // Detach leaves the object alive but disabled. Going on line must then be refused with a code
    // that differs between a client document and an on-line one.
    ended.Detach(nullptr);
    CCorvaneHardwareDocument& endedOnLine = Build(NewLink(CControllerLink::kSingleController));
    endedOnLine.Detach(nullptr);
    // A valid object of the wrong kind: the sink is an IDispatch but no system capacity.
    RecordingSink& notACapacity = NewSink();

    struct SCase {
        const char* name;
        CCorvaneHardwareDocument& document;
        SHORT model;
        LPDISPATCH capacity;
        HRESULT result;
    };
    // The cases pass model -1 and no capacity where these are not what is tested, so just one
    // thing is wrong in each. The last but one uses the fixture's client document, which has a
    // host and a second port.
    const SCase cases[] = {
        {"an on-line document", onLine, -1, nullptr, kGoOnLineLinkDocument},
        {"model 0", local, 0, nullptr, kLinkBadSettings},
        {"an object that is no capacity", local, -1, &notACapacity, kGoOnLineInvalidCapacity},
        {"an ended client document", ended, -1, nullptr, kGoOnLineClientDocumentDisabled},
        {"an ended on-line document", endedOnLine, -1, nullptr, kGoOnLineLinkDocumentDisabled},
        {"a partner server's pair of controllers", m_client, -1, nullptr, E_NOTIMPL},
        {"a back-up controller on the primary's port", samePorts, -1, nullptr, kLinkBadSettings},
    };
    for (const SCase& c : cases) {
        RecordingSink& sink = NewSink();
        GoOnLine(c.document, c.model, c.capacity, sink);
        // The whole list of calls is compared, so a second answer for the same request fails the
        // test too.
        const std::vector<std::string> expected = {Hex(D::GoOnLine) + "(I4 9, ERROR " +
                                                   Hex(static_cast<std::uint32_t>(c.result)) + ")"};
        EXPECT_EQ(sink.calls, expected) << c.name;
    }
    EXPECT_NE(Get(local, D::Cookie), "I4 0") << "a refused document stays valid";
    EXPECT_EQ(link.closes, 0);
    for (CCorvaneHardwareDocument* document : {&onLine, &local, &samePorts, &ended, &endedOnLine})
        document->GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, ScriptsAndRefreshesGoToTheSwitcherAndAnswerTheRequester)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    // A message carries the code, four zero bytes, the script and its zero byte.
    const std::size_t longest = kMaxPayload - 6;
    RecordingSink& sink = NewSink();
    // The framing takes six bytes: the code, four zeros and the closing zero. A script of
    // kMaxPayload - 6 characters therefore just fills a message, and one character more is refused
    // without being sent. Five calls below lead to four sent messages.
    PerformQSL(document, "AB", sink);
    PerformQSL(document, "", sink);
    PerformQSL(document, std::string(longest, 'x'), sink);
    PerformQSL(document, std::string(longest + 1, 'x'), sink);
    VARIANT result;
    ASSERT_EQ(Call(document, D::RefreshExternalBays, DISPATCH_METHOD, {Dispatch(&sink), Long(kRequester)}, result),
              S_OK);

    ASSERT_EQ(link.sent.size(), 4U);
    EXPECT_EQ(link.Message(0), (Bytes{0x11, 0, 0, 0, 0, 'A', 'B', 0}));
    EXPECT_EQ(link.Message(1), (Bytes{0x11, 0, 0, 0, 0, 0}));
    EXPECT_EQ(link.Message(2).size(), kMaxPayload);
    EXPECT_EQ(link.Message(3), Bytes{0x04});
    const std::vector<std::string> refused = {Hex(D::PerformQSL) + "(I4 9, ERROR " +
                                              Hex(static_cast<std::uint32_t>(E_INVALIDARG)) + ", BSTR )"};
    // Only the refusal has been answered so far. The requests that were sent stay silent until the
    // switcher answers them.
    EXPECT_EQ(sink.calls, refused) << "too long for one message";

    sink.calls.clear();
    link.sent[0]->Complete(S_OK);
    // The switcher's own error 5 reaches the requester unchanged, as kSwitcherErrorBase | 5. The
    // refresh is answered without the text that a script's answer carries.
    link.sent[3]->Complete(kSwitcherErrorBase | 5);
    const std::vector<std::string> answers = {
        Hex(D::PerformQSL) + "(I4 9, ERROR 0x0, BSTR )",
        Hex(D::RefreshExternalBays) + "(I4 9, ERROR " + Hex(static_cast<std::uint32_t>(kSwitcherErrorBase | 5)) + ")",
    };
    EXPECT_EQ(sink.calls, answers);
    // The requests hold the sink.
    for (CRequestNode* request : link.sent)
        request->Dispose();
    link.sent.clear();
    document.GetIDispatch(FALSE)->Release();
}

// The lock counts: two calls with TRUE need two with FALSE. The reset is accepted at once with
// S_OK but carried out by the call that brings the count back to zero, since going off line in the
// middle would cut an update short.
TEST_F(OnLineDocumentTest, AResetWaitsForTheLastMirroringUpdate)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    document.MirroringUpdateLock(TRUE);
    document.MirroringUpdateLock(TRUE);
    VARIANT result;
    ASSERT_EQ(Call(document, D::GoOffLineAndResetSystem, DISPATCH_METHOD, {}, result), S_OK);
    document.MirroringUpdateLock(FALSE);
    EXPECT_TRUE(document.IsOnLine());
    document.MirroringUpdateLock(FALSE);
    EXPECT_FALSE(document.IsOnLine());
    EXPECT_EQ(link.closes, 1);
    // The update's state messages would hold the released document for the deferred close.
    for (CRequestNode* request : link.sent)
        request->Dispose();
    link.sent.clear();
    document.GetIDispatch(FALSE)->Release();
}

// The busy flags, 0 first.
std::string BusyFlags(CCorvaneHardwareDocument& document)
{
    // Character n of the text is flag n, so "0100" means that flag 1 alone is set.
    std::string flags;
    for (unsigned flag = 0; flag < 4; ++flag)
        flags += document.IsBusyFlagSet(flag) ? '1' : '0';
    return flags;
}

TEST_F(OnLineDocumentTest, AResetThatWaitsForTheMirroringUpdatesKeepsTheDocumentBusy)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    EXPECT_EQ(BusyFlags(document), "0000") << "a single document is never brought up";
    document.MirroringUpdateLock(TRUE);
    VARIANT result;
    ASSERT_EQ(Call(document, D::GoOffLineAndResetSystem, DISPATCH_METHOD, {}, result), S_OK);
    // Flag 0 stands for a reset that waits for the lock; it goes when the lock does and the reset
    // has run.
    EXPECT_EQ(BusyFlags(document), "1000");
    document.MirroringUpdateLock(FALSE);
    EXPECT_EQ(BusyFlags(document), "0000");
    // What the reset sent ends, as the switcher's answer would end it: nothing defers the
    // document's end.
    for (CRequestNode* sent : link.sent)
        sent->Dispose();
    link.sent.clear();
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, TheSwitchersClockIsReadAndSet)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    RecordingSink& other = NewSink();
    Advise(document, other);
    RecordingSink& sink = NewSink();
    const std::string refused = Hex(D::SystemTime) + "(I4 9, ERROR " +
                                Hex(static_cast<std::uint32_t>(kSystemTimeOutOfRange)) + ", type 7)";
    // 0 would read the clock; the others lie outside years 100 to 9999.
    for (const DATE date : {0.0, 2958466.0, -657435.0}) {
        sink.calls.clear();
        document.SetSystemTimeProperty(&sink, kRequester, date);
        EXPECT_EQ(sink.calls, std::vector<std::string>{refused}) << date;
    }
    EXPECT_TRUE(link.sent.empty());

    // A get returns the last known time at once, here still 0.0, and sends a read whose answer
    // comes later to the requester. Each further get in this test thus adds a request to
    // link.sent.
    EXPECT_EQ(document.GetSystemTimeProperty(&sink, kRequester), 0.0);
    SDateFields fields{2026, 3, 4, 5, 6, 7};
    DATE date = 0;
    ASSERT_TRUE(MakeOleDate(fields, date));
    sink.calls.clear();
    document.SetSystemTimeProperty(&sink, kRequester, date);
    ASSERT_EQ(link.sent.size(), 2U);
    EXPECT_EQ(link.Message(0), (Bytes{0x13, 0, 0, 0, 0, 0, 0, 0})) << "a read";
    // The year goes first in two bytes, high byte first: 2026 is 0x07EA. Month, day, hour, minute
    // and second follow in one byte each.
    EXPECT_EQ(link.Message(1), (Bytes{0x13, 0x07, 0xEA, 3, 4, 5, 6, 7}));

    // The switcher answers the set clock with its time.
    auto& queue = static_cast<CStatusQueue&>(document.GetStatusQueue());
    CRequestNode* put = link.sent[1];
    // The reply node below carries the request, so the link gives it up first.
    link.sent.pop_back();
    queue.Post(new CMessageNode(queue.GetRouter(), &link, {7, 0x13, 0x07, 0xEA, 3, 4, 5, 6, 7}, put));
    queue.ProcessQueued();
    EXPECT_EQ(sink.calls, std::vector<std::string>{Hex(D::SystemTime) + "(I4 9, ERROR 0x0, type 7)"});
    EXPECT_EQ(other.calls, std::vector<std::string>{Hex(D::SystemTime) + "(I4 7, ERROR 0x20000000, type 7)"});
    // Shows that the switcher's reply set the stored time. This get also sends the read that the
    // next step answers.
    EXPECT_EQ(document.GetSystemTimeProperty(&sink, kRequester), date);

    // A reply of 31 February fails the read and keeps the time.
    sink.calls.clear();
    other.calls.clear();
    ASSERT_EQ(link.sent.size(), 2U);
    CRequestNode* read = link.sent[1];
    link.sent.pop_back();
    // The reply is well formed but its date does not exist. The requester gets E_FAIL, the other
    // sinks hear nothing, and the time known before stays.
    queue.Post(new CMessageNode(queue.GetRouter(), &link, {7, 0x13, 0x07, 0xEA, 2, 31, 5, 6, 7}, read));
    queue.ProcessQueued();
    EXPECT_EQ(sink.calls, std::vector<std::string>{Hex(D::SystemTime) + "(I4 9, ERROR " + Hex(E_FAIL) + ", type 7)"});
    EXPECT_TRUE(other.calls.empty());
    EXPECT_EQ(document.GetSystemTimeProperty(&sink, kRequester), date);
    // The get just above has sent one more read. It is removed so that the first read, at index 0,
    // is the one left for the last step.
    link.sent.back()->Dispose();
    link.sent.pop_back();

    // A clock request that the link gave up tells the requester alone.
    sink.calls.clear();
    other.calls.clear();
    // Even S_OK is a failure here: the request ends without a reply, so there is no time to take
    // from it, and the requester is told E_FAIL.
    link.sent[0]->Complete(S_OK);
    EXPECT_EQ(sink.calls, std::vector<std::string>{Hex(D::SystemTime) + "(I4 9, ERROR " + Hex(E_FAIL) + ", type 7)"});
    EXPECT_TRUE(other.calls.empty());
    for (CRequestNode* request : link.sent)
        request->Dispose();
    link.sent.clear();
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, ABroadcastMessageIsSentInTheSwitchersLengthAndOnlyInBytes)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    RecordingSink& sink = NewSink();
    struct SCase {
        const char* text;  // UTF-8
        Bytes message;     // none when refused
    };
    // The test's switcher shows two characters.
    const SCase cases[] = {
        {"HI", {0x12, 0, 'H', 0, 'I'}},
        {"ABC", {0x12, 0, 'A', 0, 'B'}},
        {"A", {0x12, 0, 'A', 0, ' '}},
        {"\xC3\xA9", {0x12, 0, 0xE9, 0, ' '}},
        {"A\xC4\x80", {}},
    };
    for (const SCase& c : cases) {
        sink.calls.clear();
        const std::size_t sent = link.sent.size();
        document.SetMonitorBroadcastMessage(&sink, kRequester, c.text);
        if (c.message.empty()) {
            EXPECT_EQ(link.sent.size(), sent) << c.text;
            EXPECT_EQ(sink.calls, std::vector<std::string>{Hex(D::MonitorBroadcastMessage) + "(I4 9, ERROR " +
                                                           Hex(static_cast<std::uint32_t>(E_INVALIDARG)) + ", BSTR )"})
                << c.text;
            continue;
        }
        ASSERT_EQ(link.sent.size(), sent + 1) << c.text;
        EXPECT_EQ(link.Message(sent), c.message) << c.text;
    }

    // Four texts were sent, but none has been answered, so the property still shows the empty
    // text.
    EXPECT_EQ(Get(document, D::MonitorBroadcastMessage, {Dispatch(&sink), Long(1)}), "BSTR ");
    Receive(document, link, {7, 0x12, 0x00, 'H', 0x01, 0x00});
    // The switcher may show codes above a byte itself. The text property gives such a code as a
    // dot; 0x0100 becomes ".".
    EXPECT_EQ(Get(document, D::MonitorBroadcastMessage, {Dispatch(&sink), Long(1)}), "BSTR H.");
    for (CRequestNode* request : link.sent)
        request->Dispose();
    link.sent.clear();
    document.GetIDispatch(FALSE)->Release();
}

// Returns a VARIANT that owns its array; the caller must clear it.
VARIANT WideText(std::vector<SHORT> codes)
{
    VARIANT value;
    value.vt = VT_ARRAY | VT_I2;
    value.parray = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(codes.size()));
    void* data = nullptr;
    SafeArrayAccessData(value.parray, &data);
    std::copy(codes.begin(), codes.end(), static_cast<SHORT*>(data));
    SafeArrayUnaccessData(value.parray);
    return value;
}

std::vector<SHORT> WideCodes(CCorvaneHardwareDocument& document)
{
    VARIANT value = document.GetWideMonitorBroadcastMessage(nullptr, 0);
    std::vector<SHORT> codes;
    if (value.vt == (VT_ARRAY | VT_I2)) {
        void* data = nullptr;
        SafeArrayAccessData(value.parray, &data);
        // The upper bound is the last index, so the count is upper + 1. Starting at -1 gives an
        // empty list if the bound can't be read.
        LONG upper = -1;
        SafeArrayGetUBound(value.parray, 1, &upper);
        codes.assign(static_cast<SHORT*>(data), static_cast<SHORT*>(data) + upper + 1);
        SafeArrayUnaccessData(value.parray);
    }
    VariantClear(&value);
    return codes;
}

// Unlike the text property, this one neither cuts nor fills: an array of exactly two codes is
// sent, anything else is refused. It carries codes above a byte, such as 0x100.
TEST_F(OnLineDocumentTest, AWideBroadcastMessageTakesExactlyTheSwitchersLength)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController);
    CCorvaneHardwareDocument& document = Build(link);
    RecordingSink& sink = NewSink();
    struct SCase {
        const char* name;
        VARIANT text;
        bool sent;
    };
    SCase cases[] = {
        {"two codes", WideText({0x48, 0x100}), true},
        {"one code short", WideText({0x48}), false},
        {"one code more", WideText({0x48, 0x49, 0x4A}), false},
        {"a text", Bstr("HI"), false},
    };
    const std::string refused = Hex(D::MonitorBroadcastMessage) + "(I4 9, ERROR " + Hex(E_FAIL) + ", BSTR )";
    for (SCase& c : cases) {
        sink.calls.clear();
        const std::size_t sent = link.sent.size();
        document.SetWideMonitorBroadcastMessage(&sink, kRequester, c.text);
        EXPECT_EQ(link.sent.size(), sent + (c.sent ? 1 : 0)) << c.name;
        // A put that was sent has no answer yet, while a refused one is answered at once with
        // E_FAIL and an empty text.
        EXPECT_EQ(sink.calls, c.sent ? std::vector<std::string>{} : std::vector<std::string>{refused}) << c.name;
        VariantClear(&c.text);
    }
    EXPECT_EQ(link.Message(0), (Bytes{0x12, 0, 0x48, 0x01, 0x00}));

    // One message with two parts: the broadcast text, then the status of the bays and cards. The
    // second is read only if the first used exactly its two characters.
    Receive(document, link, {7, 0x12, 0x00, 'H', 0x01, 0x00, 0xFB, 0x00, 0x03, 0x02, 0xAB, 0xCD});
    EXPECT_EQ(WideCodes(document), (std::vector<SHORT>{0x48, 0x100}));
    EXPECT_EQ(Get(document, D::VideoBaysAndCardsStatus), "type " + std::to_string(VT_ARRAY | VT_UI1));

    RecordingSink& other = NewSink();
    Advise(document, other);
    other.calls.clear();
    sink.calls.clear();
    // Resends what the switcher has told so far to the one given sink, with the given id 1 and the
    // status 0x0. Sinks that are advised are not called.
    document.SendAllHardwarePropertyChangeNotifications(&sink, 1);
    const std::vector<std::string> resent = {
        Hex(D::MonitorBroadcastMessage) + "(I4 1, ERROR 0x0, BSTR H.)",
        Hex(D::VideoBaysAndCardsStatus) + "(I4 1, ERROR 0x0, type " + std::to_string(VT_ARRAY | VT_UI1) + ")",
    };
    EXPECT_EQ(sink.calls, resent);
    EXPECT_TRUE(other.calls.empty());
    for (CRequestNode* request : link.sent)
        request->Dispose();
    link.sent.clear();
    document.GetIDispatch(FALSE)->Release();
}

// What a table of document answers: the table (a reference), its Item(number) (a
// reference), or null.
LPDISPATCH TableObject(CCorvaneHardwareDocument& document, DISPID table, LONG number = 0)
{
    VARIANT result;
    if (Call(document, table, DISPATCH_PROPERTYGET, {}, result) != S_OK || result.vt != VT_DISPATCH)
        return nullptr;
    // Number 0 asks for the table itself. The reference in the result passes to the caller, who
    // must release it; a null table is returned as it is, before Item is called on it.
    if (number == 0 || result.pdispVal == nullptr)
        return result.pdispVal;
    LPDISPATCH tableObject = result.pdispVal;
    VARIANT argument = Long(number);
    DISPPARAMS params{&argument, nullptr, 1, 0};
    VariantInit(&result);
    const HRESULT hr = tableObject->Invoke(TableDispid::Item, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                           &params, &result, nullptr, nullptr);
    // The item is already in the result, so the table's reference can go. If Item failed, null is
    // returned and nothing is left to release.
    tableObject->Release();
    return hr == S_OK && result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
}

// A property of object described, with args in call order.
std::string Property(LPDISPATCH object, DISPID dispid, std::vector<VARIANT> args = {})
{
    ole_test::CallResult result = ole_test::Call(object, dispid, DISPATCH_PROPERTYGET, std::move(args));
    if (result.hr != S_OK)
        return "failed";
    std::string text = Describe(result.value);
    VariantClear(&result.value);
    return text;
}

void AdviseObject(LPDISPATCH object, RecordingSink& sink)
{
    // The tables and their entries take the same Advise call as the document, so the sink also
    // gets kOwnSink as its id.
    EXPECT_EQ(ole_test::Call(object, D::Advise, DISPATCH_METHOD, {Dispatch(&sink), Long(kOwnSink)}).hr, S_OK);
}

TEST_F(OnLineDocumentTest, TheTablesAreSizedByTheCapacityAndAnsweredWhileTheDocumentIsValid)
{
    // The expected counts come from TableCapacity(): 5 cameras, 4 monitors, 3 keyboards, 2 alarms
    // and 6 time events.
    CCorvaneHardwareDocument& document = Build(NewLink(CControllerLink::kSingleController, TableCapacity()));
    struct SCase {
        DISPID table;
        LONG type;
        const char* count;  // null: the table has no Count
    };
    const SCase built[] = {
        {D::CommunicationPortSetup, ObjectTypeCode::HardwareCommunicationPortSetup, nullptr},
        {D::MiscellaneousSetup, ObjectTypeCode::HardwareMiscellaneousSetup, nullptr},
        {D::QSLScript, ObjectTypeCode::HardwareScript, nullptr},
        {D::Cameras, ObjectTypeCode::HardwareCameras, "I4 5"},
        {D::Monitors, ObjectTypeCode::HardwareMonitors, "I4 4"},
        {D::Sequences, ObjectTypeCode::HardwareSequences, nullptr},
        {D::Keyboards, ObjectTypeCode::HardwareKeyboards, "I4 3"},
        {D::Users, ObjectTypeCode::HardwareUsers, nullptr},
        {D::MonitorGroups, ObjectTypeCode::HardwareMonitorGroups, nullptr},
        {D::Alarms, ObjectTypeCode::HardwareAlarms, "I4 2"},
        {D::TimeEvents, ObjectTypeCode::HardwareTimeEvents, "I4 6"},
        {D::AudioGroups, ObjectTypeCode::HardwareAudioGroups, nullptr},
        {D::ServiceRequests, ObjectTypeCode::HardwareServiceRequests, nullptr},
    };
    for (const SCase& c : built) {
        LPDISPATCH table = TableObject(document, c.table);
        ASSERT_NE(table, nullptr) << Hex(c.table);
        EXPECT_EQ(Property(table, D::ObjectType), "I4 " + std::to_string(c.type)) << Hex(c.table);
        if (c.count) {
            EXPECT_EQ(Property(table, TableDispid::Count), c.count) << Hex(c.table);
        }
        table->Release();
    }

    // The reference taken here keeps the document alive through the checks below; with the
    // creator's it makes the two that are released at the end.
    const LONG held = document.GetIDispatch(FALSE)->AddRef();
    LPDISPATCH monitors = TableObject(document, D::Monitors);
    // Two more than before: one for the table just fetched and one for this AddRef, which is taken
    // back in the next line.
    EXPECT_EQ(document.GetIDispatch(FALSE)->AddRef(), held + 2) << "a table counts its references on the document";
    document.GetIDispatch(FALSE)->Release();
    document.Detach(nullptr);
    // After going off line the document answers null for its tables, but a table fetched earlier
    // can still be used and says that it is off line.
    for (const SCase& c : built)
        EXPECT_EQ(Get(document, c.table), "DISPATCH null") << Hex(c.table) << " after going off line";
    EXPECT_EQ(Property(monitors, D::OnLine), "BOOL 0") << "the tables go off line with the document";
    monitors->Release();
    document.GetIDispatch(FALSE)->Release();
    document.GetIDispatch(FALSE)->Release();
}

// The high digit of a record's code picks the table: 4 leads to the monitors, and the 6 in the
// byte after 0xF1 to the keyboards. The sinks sit on one monitor and one keyboard, so a record
// that reaches the wrong table or entry is missed.
TEST_F(OnLineDocumentTest, ASwitchersRecordReachesTheTableOfItsDigit)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController, TableCapacity());
    CCorvaneHardwareDocument& document = Build(link);
    LPDISPATCH monitor = TableObject(document, D::Monitors, 2);
    LPDISPATCH keyboard = TableObject(document, D::Keyboards, 3);
    ASSERT_NE(monitor, nullptr);
    ASSERT_NE(keyboard, nullptr);
    RecordingSink& monitorSink = NewSink();
    RecordingSink& keyboardSink = NewSink();
    AdviseObject(monitor, monitorSink);
    AdviseObject(keyboard, keyboardSink);

    const std::string camera3 = Hex(MonitorDispid::Camera) + "(I4 7, ERROR 0x20000000, I4 3)";
    const std::string remoteFunction = Hex(KeyboardDispid::PerformingRemoteFunction) +
                                       "(I4 7, ERROR 0x20000000, BOOL -1)";
    struct SCase {
        const char* name;
        Bytes message;
        std::vector<std::string> monitor;
        std::vector<std::string> keyboard;
    };
    // Numbers are zero-based: in 0x41 0x01 0x02 the 0x01 is monitor 2 and the 0x02 camera 3. The
    // last two cases start with a class that has no table to take it. Its length is then unknown,
    // so the monitor record behind it must not be applied.
    const SCase cases[] = {
        {"MonitorTwoShowsCameraThree", {7, 0x41, 0x01, 0x02, 0x00}, {camera3}, {}},
        {"KeyboardThreeInABitRange", {0, 0xF1, 0x63, 0x00, 0x02, 0x04}, {}, {remoteFunction}},
        {"BothInOneMessage", {7, 0x41, 0x01, 0x02, 0x00, 0, 0xF1, 0x63, 0x00, 0x02, 0x04}, {camera3}, {remoteFunction}},
        {"ATableNotBuiltUsesTheRestUp", {7, 0x71, 0x00, 0x01, 7, 0x41, 0x01, 0x02, 0x00}, {}, {}},
        {"AnExtendedRangeOfAClassNotBuilt", {0, 0xF1, 0x73, 0x00, 0x02, 0x04, 7, 0x41, 0x01, 0x02, 0x00}, {}, {}},
    };
    for (const SCase& c : cases) {
        monitorSink.calls.clear();
        keyboardSink.calls.clear();
        Receive(document, link, c.message);
        EXPECT_EQ(monitorSink.calls, c.monitor) << c.name;
        EXPECT_EQ(keyboardSink.calls, c.keyboard) << c.name;
    }
    monitor->Release();
    keyboard->Release();
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, ATimeEventsStateReachesItsEvent)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController, TableCapacity());
    CCorvaneHardwareDocument& document = Build(link);
    LPDISPATCH event = TableObject(document, D::TimeEvents, 2);
    ASSERT_NE(event, nullptr);
    RecordingSink& sink = NewSink();
    AdviseObject(event, sink);
    // The event's number is zero-based as well: event 2 is sent as 0x01. Its notification has no
    // status value, unlike those of the monitors.
    Receive(document, link, {7, 0xA2, 0x01, 0x01});
    EXPECT_EQ(sink.calls, std::vector<std::string>{Hex(TimeEventDispid::State) + "(I4 7, BOOL -1)"});
    event->Release();
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, TheStartScriptsNameReachesTheScriptOnEitherRoute)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController, TableCapacity());
    CCorvaneHardwareDocument& document = Build(link);
    LPDISPATCH script = TableObject(document, D::QSLScript);
    ASSERT_NE(script, nullptr);
    // Both values own nothing, so the list may be copied into both calls without anything to
    // clear.
    const std::vector<VARIANT> requester = {Dispatch(nullptr), Long(kRequester)};
    Receive(document, link, {0, 0xB1, 0x00, 0x03, 'A', 'B', 0x00});
    EXPECT_EQ(Property(script, ScriptDispid::StarScriptName, requester), "BSTR AB");
    // The same record, led by 7 instead of 0. The name differs from the first, so the check fails
    // if this route is ignored and "AB" stays.
    Receive(document, link, {7, 0xB1, 0x00, 0x03, 'C', 'D', 0x00});
    EXPECT_EQ(Property(script, ScriptDispid::StarScriptName, requester), "BSTR CD");
    script->Release();
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, AResetOfTheSwitchersStatusHoldsTheTablesNotifications)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController, TableCapacity());
    CCorvaneHardwareDocument& document = Build(link);
    LPDISPATCH monitor = TableObject(document, D::Monitors, 2);
    ASSERT_NE(monitor, nullptr);
    RecordingSink& sink = NewSink();
    AdviseObject(monitor, sink);

    // The reset's start and the monitor's change come in one message; the change is stored but not
    // told.
    Receive(document, link, {14, 7, 0x41, 0x01, 0x02, 0x00});
    EXPECT_TRUE(sink.calls.empty()) << "held";
    Receive(document, link, {15, 7, 0x41, 0x01, 0x03, 0x00});
    // Camera 3 was set during the hold and camera 4 (0x03) after it. The sink gets one call with
    // the latest camera, not one for each change.
    EXPECT_EQ(sink.calls, std::vector<std::string>{Hex(MonitorDispid::Camera) + "(I4 7, ERROR 0x20000000, I4 4)"});
    monitor->Release();
    document.GetIDispatch(FALSE)->Release();
}

// Feeds one document, takes its state block and gives that to a second document as if the switcher
// had sent it. The second must then write the same block byte for byte, so encoding and decoding
// are checked against each other.
TEST_F(OnLineDocumentTest, TheStateBlockCarriesTheLiveStateThatAPartnersDocumentDecodes)
{
    struct SCase {
        const char* name;
        Bytes received;      // by the document whose state goes to the partner
        Bytes documentPart;  // what the document writes of its own
        std::string broadcasting[4];
    };
    // Without a text the document writes two zero characters and no monitor counts as
    // broadcasting. With "HI" the monitors show it, except the one named by 0x4F: 0x02 is monitor
    // 3.
    const SCase cases[] = {
        {"NoBroadcastText",
         {7, 0x41, 0x01, 0x02, 0x00},
         {7, 0x12, 0, 0, 0, 0},
         {"BOOL 0", "BOOL 0", "BOOL 0", "BOOL 0"}},
        {"MonitorThreeShowsNoBroadcast",
         {7, 0x41, 0x01, 0x02, 0x00, 7, 0x12, 0, 'H', 0, 'I', 7, 0x4F, 0x02},
         {7, 0x12, 0, 'H', 0, 'I', 7, 0x4F, 0x02},
         {"BOOL -1", "BOOL -1", "BOOL 0", "BOOL -1"}},
    };
    for (const SCase& c : cases) {
        COnLineLink& link = NewLink(CControllerLink::kSingleController, TableCapacity());
        CCorvaneHardwareDocument& document = Build(link);
        Receive(document, link, c.received);
        CString part;
        document.AppendLiveState(part);
        // The string holds binary data with zero bytes in it, so the end comes from GetLength()
        // and not from a terminating zero.
        const auto* written = reinterpret_cast<const std::uint8_t*>(static_cast<LPCTSTR>(part));
        EXPECT_EQ(Bytes(written, written + part.GetLength()), c.documentPart) << c.name;

        const CString block = document.BuildStateSnapshot();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(static_cast<LPCTSTR>(block));
        ASSERT_GE(block.GetLength(), 4) << c.name;
        // The block begins with four zero bytes that are not part of the messages. They are
        // skipped below before the partner document reads the rest.
        EXPECT_EQ(Bytes(bytes, bytes + 4), Bytes(4, 0)) << c.name;
        COnLineLink& partnerLink = NewLink(CControllerLink::kSingleController, TableCapacity());
        CCorvaneHardwareDocument& partner = Build(partnerLink);
        Receive(partner, partnerLink, Bytes(bytes + 4, bytes + block.GetLength()));
        CString partnerBlock = partner.BuildStateSnapshot();
        EXPECT_EQ(std::string(static_cast<LPCTSTR>(partnerBlock), partnerBlock.GetLength()),
                  std::string(static_cast<LPCTSTR>(block), block.GetLength()))
            << c.name << ": the partner's state is the same";
        for (LONG n = 1; n <= 4; ++n) {
            LPDISPATCH monitor = TableObject(partner, D::Monitors, n);
            EXPECT_EQ(Property(monitor, MonitorDispid::BroadcastingMessage, {Dispatch(nullptr), Long(kRequester)}),
                      c.broadcasting[n - 1])
                << c.name << " monitor " << n;
            monitor->Release();
        }
        document.GetIDispatch(FALSE)->Release();
        partner.GetIDispatch(FALSE)->Release();
    }
}

TEST_F(OnLineDocumentTest, ABroadcastPutsAnswerTellsTheCurrentTextAndSetsTheMonitors)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController, TableCapacity());
    CCorvaneHardwareDocument& document = Build(link);
    RecordingSink& other = NewSink();
    Advise(document, other);
    RecordingSink& sink = NewSink();
    // Both puts are sent before either is answered, so the answers show whether a put reports its
    // own text or the one now shown.
    document.SetMonitorBroadcastMessage(&sink, kRequester, "HI");
    document.SetMonitorBroadcastMessage(&sink, kRequester, "NO");
    ASSERT_EQ(link.sent.size(), 2U);
    // The switcher shows the text, then monitor 1 stops showing it, before the put is answered.
    Receive(document, link, {7, 0x12, 0, 'H', 0, 'I', 7, 0x4F, 0x00});
    LPDISPATCH monitor = TableObject(document, D::Monitors, 1);
    const auto broadcasting = [&] {
        return Property(monitor, MonitorDispid::BroadcastingMessage, {Dispatch(nullptr), Long(kRequester)});
    };
    ASSERT_EQ(broadcasting(), "BOOL 0");
    sink.calls.clear();
    other.calls.clear();

    // The put is answered with the current text, its requester and the advised sink are both told,
    // and monitor 1, which had stopped, counts as broadcasting again.
    link.sent[0]->Complete(S_OK);
    EXPECT_EQ(sink.calls, std::vector<std::string>{Hex(D::MonitorBroadcastMessage) + "(I4 9, ERROR 0x0, BSTR HI)"});
    EXPECT_EQ(other.calls,
              std::vector<std::string>{Hex(D::MonitorBroadcastMessage) + "(I4 7, ERROR 0x20000000, BSTR HI)"});
    EXPECT_EQ(broadcasting(), "BOOL -1");

    sink.calls.clear();
    other.calls.clear();
    // This is the put of "NO". Its refusal carries the switcher's error and the text still shown,
    // "HI".
    link.sent[1]->Complete(kSwitcherErrorBase | 5);
    EXPECT_EQ(sink.calls,
              std::vector<std::string>{Hex(D::MonitorBroadcastMessage) + "(I4 9, ERROR " +
                                       Hex(static_cast<std::uint32_t>(kSwitcherErrorBase | 5)) + ", BSTR HI)"});
    EXPECT_TRUE(other.calls.empty()) << "a refused put tells the requester alone";
    monitor->Release();
    for (CRequestNode* request : link.sent)
        request->Dispose();
    link.sent.clear();
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, TransfersGoToTheActiveLinksQueueWhileOnLineAndFailAfterwards)
{
    COnLineLink& link = NewLink(CControllerLink::kSingleController, TableCapacity());
    CCorvaneHardwareDocument& document = Build(link);
    LPDISPATCH cameras = TableObject(document, D::Cameras);
    ASSERT_NE(cameras, nullptr);
    RecordingSink& sink = NewSink();
    RecordingSink& configuration = NewSink();
    // The configuration sink comes first and the one to be answered second. The call returns S_OK
    // in either state; what became of the download shows in the link's queue or at the sink.
    const auto download = [&] {
        EXPECT_EQ(ole_test::Call(cameras, TableDispid::Download, DISPATCH_METHOD,
                                 {Dispatch(&configuration), Dispatch(&sink), Long(kRequester)})
                      .hr,
                  S_OK);
    };

    download();
    EXPECT_EQ(link.operations.size(), 1U);
    EXPECT_TRUE(sink.calls.empty()) << "the queue starts it in turn";

    document.Detach(nullptr);
    // Off line there is no active link to queue on, so no operation is added and the requester
    // gets E_FAIL at once.
    download();
    EXPECT_EQ(link.operations.size(), 1U);
    EXPECT_EQ(sink.calls, std::vector<std::string>{Hex(TableDispid::Download) + "(I4 9, ERROR " + Hex(E_FAIL) + ")"});
    // The operation holds its table's document.
    link.operations.clear();
    cameras->Release();
    document.GetIDispatch(FALSE)->Release();
}

TEST_F(OnLineDocumentTest, TheDigestsComeFromTheControllerInUse)
{
    CCorvaneHardwareDocument& document = Build(NewLink(CControllerLink::kSingleController, TableCapacity()));
    VARIANT diagnostics;
    ASSERT_EQ(Call(document, D::DiagnosticInformation, DISPATCH_PROPERTYGET, {}, diagnostics), S_OK);
    // The digests are answered by the same object as the DiagnosticInformation property, so the
    // pointers can be compared. The mirror's source, asked for with TRUE, is null for a single
    // document.
    EXPECT_EQ(document.GetDigestSource(FALSE), diagnostics.pdispVal);
    EXPECT_EQ(document.GetDigestSource(TRUE), nullptr) << "no mirroring partner";
    VariantClear(&diagnostics);
    document.GetIDispatch(FALSE)->Release();
}

}  // namespace

// A dual document of a primary and a back-up link whose mode bytes are those of a pair's
// binary switch; the mirroring messages wait in the links until the test completes them.
class DualDocumentTest : public OnLineDocumentTest {
protected:
    // The document is built from the primary link, so m_primary must be declared before it. The
    // back-up then joins by AttachLink, which needs the same capacity on both sides.
    DualDocumentTest()
        : m_primary(NewLink(CControllerLink::kPrimaryController, TableCapacity())),
          m_backUp(NewLink(CControllerLink::kBackUpController, TableCapacity())), m_document(Build(m_primary))
    {
        EXPECT_EQ(m_document.AttachLink(m_backUp), S_OK);
        m_primary.SetLinkMode(kPairFlags);
        m_backUp.SetLinkMode(kPairFlags);
        Advise(m_document, m_listener);
    }
    // Runs before the base fixture's destructor, while that still holds the links. Operations and
    // requests go first, as they hold the document; without this its release would not be the last
    // one and its end would be deferred.
    ~DualDocumentTest() override
    {
        // The operations and messages the document queued hold it.
        for (COnLineLink* link : {&m_primary, &m_backUp}) {
            link->operations.clear();
            for (CRequestNode* request : link->sent)
                request->Dispose();
            link->sent.clear();
        }
        m_document.GetIDispatch(FALSE)->Release();
    }

    static constexpr BYTE kPairFlags = 0x11;

    // A request property's put with the requester's sink and id.
    void PutRequest(DISPID dispid, VARIANT value)
    {
        VARIANT result;
        EXPECT_EQ(
            Call(m_document, dispid, DISPATCH_PROPERTYPUT, {Dispatch(&m_requester), Long(kRequester), value}, result),
            S_OK);
        VariantClear(&result);
    }
    std::string GetRequest(DISPID dispid)
    {
        return Get(m_document, dispid, {Dispatch(&m_requester), Long(kRequester)});
    }
    // Serves until link was sent a message beyond the first count; that message.
    Bytes AwaitMessage(COnLineLink& link, std::size_t count)
    {
        // The count is that of the messages already seen, and so the index of the new one. If none
        // comes, an empty list is returned, and the caller's comparison fails instead of an access
        // beyond the list.
        EXPECT_TRUE(ServeUntil([&] { return link.sent.size() > count; }));
        return link.sent.size() > count ? link.Message(count) : Bytes{};
    }
    // The switcher acknowledges the link's message index.
    static void Acknowledge(COnLineLink& link, std::size_t index) { link.sent.at(index)->Complete(S_OK); }
    // Selects the primary controller: its link is sent the select mode.
    void SelectPrimary()
    {
        // Must be the first thing sent on the primary link, since it waits for message 0. The
        // controller is in use once the switcher has acknowledged the mode.
        PutRequest(D::ControllerInUse, Short(1));
        ASSERT_EQ(AwaitMessage(m_primary, 0), (Bytes{0x08, 0x00}));
        Acknowledge(m_primary, 0);
        ASSERT_EQ(m_document.GetActiveLink(), &m_primary);
    }
    // Turns mirroring on with the primary in use, running the sync marker the queue would
    // run twice.
    void EnableMirroring()
    {
        const std::size_t primarySent = m_primary.sent.size();
        PutRequest(D::ControllerMirroringEnabled, Bool(TRUE));
        // Needs a back-up link that has been sent nothing yet. Its mode is set first; only after
        // its acknowledgement is the marker queued on the primary link.
        ASSERT_EQ(AwaitMessage(m_backUp, 0), (Bytes{0x08, 0x13}));
        Acknowledge(m_backUp, 0);
        ASSERT_TRUE(ServeUntil([&] { return !m_primary.operations.empty(); }));
        // IsMirroring() is already true while the property still says no: inside, the change has
        // begun, but clients see it only when the last mode is acknowledged.
        EXPECT_TRUE(m_document.IsMirroring()) << "being turned on";
        EXPECT_EQ(Get(m_document, D::ControllerMirroringEnabled, {Dispatch(nullptr), Long(0)}), "BOOL 0");
        CTransferOperation& marker = *m_primary.operations.back();
        // The first run sends a status request on both links and queues the same operation again.
        // The second run leads to the primary's mode message, whose acknowledgement completes the
        // change. Afterwards the back-up link has been sent two messages, which a later test
        // counts on.
        marker.Start();
        EXPECT_EQ(m_primary.Message(primarySent), Bytes{0x02}) << "the marker's status request";
        EXPECT_EQ(m_backUp.Message(1), Bytes{0x02}) << "and the mirror's";
        ASSERT_EQ(m_primary.operations.back(), &marker) << "queued once more";
        marker.Start();
        ASSERT_EQ(AwaitMessage(m_primary, primarySent + 1), (Bytes{0x08, 0x08}));
        Acknowledge(m_primary, primarySent + 1);
    }

    COnLineLink& m_primary;
    COnLineLink& m_backUp;
    CCorvaneHardwareDocument& m_document;
    // The document may hold them until it ends, after this fixture.
    RecordingSink& m_requester = NewSink();
    RecordingSink& m_listener = NewSink();
};

TEST_F(DualDocumentTest, SelectingAControllerAnswersTheRequesterAndTellsTheOthers)
{
    // 0 means that no controller is in use yet; 1 is the primary.
    EXPECT_EQ(GetRequest(D::ControllerInUse), "I2 0");
    SelectPrimary();
    EXPECT_EQ(GetRequest(D::ControllerInUse), "I2 1");
    EXPECT_EQ(m_requester.calls.back(), Hex(D::ControllerInUse) + "(I4 9, ERROR 0x0, I2 1)");
    EXPECT_EQ(m_listener.calls.back(), Hex(D::ControllerInUse) + "(I4 7, ERROR 0x20000000, I2 1)");

    PutRequest(D::ControllerInUse, Short(1));
    // Wanting the controller that is already in use is still answered, though not at once, so the
    // test serves until the requester's second call.
    ASSERT_TRUE(ServeUntil([&] { return m_requester.calls.size() == 2; }));
    EXPECT_EQ(m_requester.calls.back(), Hex(D::ControllerInUse) + "(I4 9, ERROR 0x0, I2 1)");
    EXPECT_EQ(m_primary.sent.size(), 1U) << "the same controller: nothing is sent";
}

TEST_F(DualDocumentTest, MirroringTurnedOnRunsTheTablesMirroredDownloads)
{
    SelectPrimary();
    EnableMirroring();
    // The first of the two calls is the answer to SelectPrimary(), the second that to the
    // mirroring put.
    ASSERT_TRUE(ServeUntil([&] { return m_requester.calls.size() == 2; }));
    EXPECT_EQ(m_requester.calls.back(), Hex(D::ControllerMirroringEnabled) + "(I4 9, ERROR 0x0, BOOL -1)");
    EXPECT_EQ(m_listener.calls.back(), Hex(D::ControllerMirroringEnabled) + "(I4 7, ERROR 0x20000000, BOOL -1)");
    EXPECT_EQ(m_document.GetMirrorLink(), &m_backUp);
    EXPECT_EQ(m_document.GetMirrorSourceLink(), &m_primary);
    EXPECT_TRUE(m_document.IsMirroring());
    EXPECT_NE(m_document.GetDigestSource(TRUE), nullptr) << "the back-up answers the mirror's digests";

    LPDISPATCH cameras = TableObject(m_document, D::Cameras);
    ASSERT_NE(cameras, nullptr);
    RecordingSink& configuration = NewSink();
    // The same call that queues a plain download on a single document. While mirroring, the queue
    // of the controller in use must get the mirrored kind instead.
    ASSERT_EQ(ole_test::Call(cameras, TableDispid::Download, DISPATCH_METHOD,
                             {Dispatch(&configuration), Dispatch(&m_requester), Long(kRequester)})
                  .hr,
              S_OK);
    cameras->Release();
    EXPECT_NE(dynamic_cast<CMirroredDownloadOperation*>(&*m_primary.operations.back()), nullptr);
}

TEST_F(DualDocumentTest, AMessageMissedByTheMirrorKeepsTheDocumentBusyUntilItsDigestCheckEnds)
{
    EXPECT_EQ(BusyFlags(m_document), "0000");
    SelectPrimary();
    EnableMirroring();
    ASSERT_TRUE(ServeUntil([&] { return m_requester.calls.size() == 2; }));
    EXPECT_EQ(BusyFlags(m_document), "0000");

    m_document.MirroringUpdateLock(TRUE);
    // The message comes from the controller in use during an update, so it can't be passed on to
    // the mirror. Flag 1 remembers the miss until the lock goes; then flag 3 takes its place while
    // the digests are compared.
    Receive(m_document, m_primary, {7, 0x12, 0x00, 'H', 0x00, 'I'});
    EXPECT_EQ(BusyFlags(m_document), "0100") << "not passed on during the update";
    const std::size_t primarySent = m_primary.sent.size();
    m_document.MirroringUpdateLock(FALSE);
    EXPECT_EQ(BusyFlags(m_document), "0001") << "the digest check follows";
    std::size_t check = primarySent;
    // Other messages may be sent before the check's, so the new ones are searched for 0x09 0x03.
    // The index is kept between the rounds and afterwards names the message to acknowledge.
    ASSERT_TRUE(ServeUntil([&] {
        for (; check < m_primary.sent.size(); ++check)
            if (m_primary.Message(check) == Bytes{0x09, 0x03})
                return true;
        return false;
    }));
    Acknowledge(m_primary, check);
    ASSERT_TRUE(ServeUntil([&] { return BusyFlags(m_document) == "0000"; }));
}

TEST_F(DualDocumentTest, WhileMirroringTheOtherControllerCannotBeSelected)
{
    SelectPrimary();
    EnableMirroring();
    PutRequest(D::ControllerInUse, Short(2));
    // The third call, after those for the selection and for mirroring. It names the controller
    // still in use, 1, and not the 2 that was asked for.
    ASSERT_TRUE(ServeUntil([&] { return m_requester.calls.size() == 3; }));
    EXPECT_EQ(m_requester.calls.back(), Hex(D::ControllerInUse) + "(I4 9, ERROR " +
                                            Hex(static_cast<std::uint32_t>(kMirroringIsEnabled)) + ", I2 1)");
}

TEST_F(DualDocumentTest, AResetWhileMirroringTurnsMirroringOffFirst)
{
    SelectPrimary();
    EnableMirroring();
    const std::size_t primarySent = m_primary.sent.size();
    VARIANT result;
    ASSERT_EQ(Call(m_document, D::GoOffLineAndResetSystem, DISPATCH_METHOD, {}, result), S_OK);
    // The order matters: the primary's mode is set back first, then the back-up's, and the
    // document goes off line only when both have been acknowledged.
    ASSERT_EQ(AwaitMessage(m_primary, primarySent), (Bytes{0x08, 0x00}));
    EXPECT_TRUE(m_document.IsEnabled()) << "mirroring is turned off first";
    Acknowledge(m_primary, primarySent);
    // Index 2, because turning mirroring on has already sent the back-up link its mode and a
    // status request.
    ASSERT_EQ(AwaitMessage(m_backUp, 2), (Bytes{0x08, 0x11}));
    Acknowledge(m_backUp, 2);
    ASSERT_TRUE(ServeUntil([&] { return !m_document.IsEnabled(); }));
    EXPECT_EQ(m_primary.closes, 1);
    EXPECT_EQ(m_backUp.closes, 1);
}

}  // namespace corvane::corvhw
