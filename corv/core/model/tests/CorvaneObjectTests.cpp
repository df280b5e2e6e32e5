// The bases of every configuration object as clients reach them: counts shared with the
// document, identity, cookies, the twin in the hardware server, advising, and the whole-object
// image RawData.
#include "corv/core/model/tests/ModelFixture.h"
#include "corv/core/model/tests/RecordingSink.h"

#include "shared/ObjectDispids.h"
#include "shared/RowDispids.h"
#include "shared/SinkDispids.h"
#include "shared/automation/CookieDispatcher.h"
#include "shared/automation/VariantHolder.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/DispatchDriver.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::corv {

using namespace model_test;
using namespace sink_test;

namespace {

using Bytes = std::vector<BYTE>;
using Calls = std::vector<Call>;

// Differs from 0, which is what the members answer when there is no twin to name.
constexpr LONG kTwinCookie = 42;
constexpr LONG kSinkId = 5;
// The two type codes join into one string: first the sink, then its id. Arguments must be passed
// in that order.
const BYTE kSinkParams[] = VTS_DISPATCH VTS_I4;

// Renders a pointer just as a recorded argument is rendered, so expected and received calls
// compare as text. The variant is deliberately not cleared: the pointer is borrowed, and null is
// allowed.
std::string Object(LPDISPATCH object)
{
    VARIANT arg;
    arg.vt = VT_DISPATCH;
    arg.pdispVal = object;
    return Describe(arg);
}

// The calls the fake hardware dispatcher received, each argument described as a sink's.
Calls Recorded(const RecordingDispatch& dispatcher)
{
    Calls calls;
    for (const RecordedCall& recorded : dispatcher.calls) {
        Call call{recorded.dispid, {}};
        for (const RecordedVariant& arg : recorded.args)
            call.args.push_back(Describe(arg.value));
        calls.push_back(call);
    }
    return calls;
}

// The length comes from the BSTR's byte count, because the content is binary: it may contain zero
// bytes, at which a string length would stop.
Bytes BytesOf(BSTR bytes)
{
    const auto* first = reinterpret_cast<const BYTE*>(bytes);
    return Bytes(first, first + SysStringByteLen(bytes));
}

// Gives row a title, one byte of client storage, a logical number and its own two fields.
void Fill(CTestRow& row, LPCTSTR title, BYTE stored, LONG logical, LONG value, BYTE flag)
{
    row.SetTitle(title);
    VARIANT storage;
    storage.vt = VT_BSTR;
    // The length of 1 is given explicitly, since a single BYTE has no terminator behind it.
    storage.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(&stored), 1);
    CVariantHolder holder(&storage);
    row.SetClientStorage(storage);
    row.SetLogicalNumber(logical);
    row.value = value;
    row.flag = flag;
}

class ObjectTest : public testing::Test {
protected:
    ObjectTest()
    {
        // Scripts the fake server to answer requests with the twin's IDispatch.
        hardware.answer.value.vt = VT_DISPATCH;
        hardware.answer.value.pdispVal = &twin;
        // Counts the pointer stored in the answer as a reference of its own. It is part of the two
        // that remain on the twin once a client has released what it got.
        twin.AddRef();
    }

    CTestRow& Row(LONG number) { return *table.Row(number); }
    // Binds proxy to the twin kTwinCookie behind the fake hardware dispatcher.
    void Bind(CTestProxy& proxy)
    {
        // A request needs both parts: the dispatcher that is called and the cookie that goes along
        // as its first argument.
        proxy.GetHandle().Attach(&hardware, FALSE);
        proxy.GetHandle().SetCookie(kTwinCookie);
    }
    // Marks the table and the document saved.
    void ClearModified()
    {
        // Clearing the table's flag does not clear the document's, so both have to be reset.
        table.SetModified(FALSE);
        document.modified = FALSE;
    }

    // Both fakes stand before the document and the table, so they are destroyed after the objects
    // that point to them.
    RecordingDispatch twin;      // the twin's IDispatch, as ObjectByCookie answers it
    RecordingDispatch hardware;  // the hardware server's centralized dispatcher
    CTestDocument document;
    CTestTable table{&document, 3};
    CComPtr<CRecordingSink> sink = MakeSink();
};

// ---- counts and identity -------------------------------------------------------------------

TEST_F(ObjectTest, ClientReferencesOnRowsAndTablesAlsoHoldTheDocument)
{
    // The casts to the common base give the list one element type, so rows and tables run through
    // the same checks.
    for (CCmdTarget* object : {static_cast<CCmdTarget*>(&Row(2)), static_cast<CCmdTarget*>(&table)}) {
        SCOPED_TRACE(object == &table ? "table" : "row");
        // Borrowed, so the counts still start at 1: the AddRef below takes the object and the
        // document to 2 together, and the Release takes both back.
        LPDISPATCH client = object->GetIDispatch(FALSE);
        EXPECT_EQ(client->AddRef(), 2u) << "the answer is the document's count";
        EXPECT_EQ(object->m_dwRef, 2);
        EXPECT_EQ(document.m_dwRef, 2);
        EXPECT_EQ(client->Release(), 1u);
        EXPECT_EQ(object->m_dwRef, 1);
        EXPECT_EQ(document.m_dwRef, 1);
    }
}

TEST_F(ObjectTest, TheIdentityIsTheControllingUnknownAndIDispatchTheObjectsDispatch)
{
    CTestRow& row = Row(1);
    LPDISPATCH dispatch = row.GetIDispatch(FALSE);
    IUnknown* identity = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, row.GetControllingUnknown());
    // The object has two distinct interface pointers, so a client must compare IUnknown pointers,
    // not IDispatch ones, to tell objects apart.
    EXPECT_NE(static_cast<void*>(identity), static_cast<void*>(dispatch));
    EXPECT_EQ(document.m_dwRef, 2) << "the identity's reference holds the document too";

    LPDISPATCH again = nullptr;
    ASSERT_EQ(identity->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&again)), S_OK);
    // The way back from the identity leads to the same IDispatch pointer, as COM's identity rules
    // require.
    EXPECT_EQ(again, dispatch);
    again->Release();
    identity->Release();
    EXPECT_EQ(row.m_dwRef, 1);
    EXPECT_EQ(document.m_dwRef, 1);
}

TEST_F(ObjectTest, ADetachedRowStopsHoldingTheDocumentAndAnswersWithoutIt)
{
    CTestRow& row = Row(2);
    row.SetTitle("Cam");
    // Fills the advise list, so that finding it empty after the drop proves something.
    row.Advise(sink, 1);
    // TRUE adds a reference and the AddRef below a second one, which with the document's own makes
    // the 3 asserted.
    LPDISPATCH client = row.GetIDispatch(TRUE);
    client->AddRef();
    ASSERT_EQ(document.m_dwRef, 3);

    // Detaching takes both client references off the document at once, 3 to 1, while the row only
    // loses the table's reference, 3 to 2, and lives on for the client.
    table.Drop(2);
    EXPECT_EQ(document.m_dwRef, 1) << "the client's two references no longer count for it";
    EXPECT_EQ(row.m_dwRef, 2) << "the table's own reference went";
    EXPECT_TRUE(row.GetAdviseList().IsEmpty());

    COleDispatchDriver detached(client, FALSE);
    // This and the text below start with values that a detached row must not answer, so a call
    // that stores nothing would be noticed.
    LONG number = -1;
    detached.GetProperty(RowDispid::Number, VT_I4, &number);
    EXPECT_EQ(number, 0);
    CString text = "unread";
    detached.GetProperty(RowDispid::Text, VT_BSTR, &text);
    EXPECT_TRUE(text.IsEmpty()) << static_cast<LPCTSTR>(text);

    auto late = MakeSink();
    LONG twinCookie = -1;
    detached.InvokeHelper(ObjectDispid::Advise, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkParams, late.Get(), 7);
    detached.InvokeHelper(ObjectDispid::LocalAdvise, DISPATCH_METHOD, VT_I4, &twinCookie, kSinkParams, late.Get(), 8);
    detached.InvokeHelper(ObjectDispid::Unadvise, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkParams, late.Get(), 7);
    EXPECT_EQ(twinCookie, 0);
    // Three calls but two notifications: Advise and LocalAdvise each tell the sink that there is
    // no system object, while Unadvise tells it nothing.
    const Calls noSystem{{ObjectDispid::SystemCapacity, {Id(7), Status(S_OK), Object(nullptr)}},
                         {ObjectDispid::SystemCapacity, {Id(8), Status(S_OK), Object(nullptr)}}};
    EXPECT_EQ(late->Take(), noSystem);
    EXPECT_TRUE(row.GetAdviseList().IsEmpty()) << "nothing is recorded without a document";

    // The driver does not own client, so both references are given back by hand. They end the row,
    // and the document's count must stay at 1 because they were already taken off it.
    client->Release();
    client->Release();
    EXPECT_EQ(document.m_dwRef, 1);
}

TEST_F(ObjectTest, TheCommonMembersAnswerFromTheDocumentAndWithoutOne)
{
    // Holds the expected answers as the text Describe gives, so objects, numbers and flags can
    // share one table.
    struct Member {
        const char* name;
        DISPID dispid;
        std::string attached;
        std::string detached;
    };
    // Version, revision and type are expected unchanged after the drop; only the document, the
    // parent and the on-line state depend on being attached.
    const std::string version = fmt::format("I2 {}", kDocumentVersion);
    const std::string revision = fmt::format("I2 {}", kDocumentSoftwareRevision);
    const std::string type = fmt::format("I4 {}", kTestRowType);
    const Member members[] = {
        {"Document", ObjectDispid::Document, Object(document.GetIDispatch(FALSE)), Object(nullptr)},
        {"Parent", ObjectDispid::Parent, Object(table.GetIDispatch(FALSE)), Object(nullptr)},
        {"OnLine", ObjectDispid::OnLine, "BOOL -1", "BOOL 0"},
        {"Version", ObjectDispid::Version, version, version},
        {"SoftwareRevision", ObjectDispid::SoftwareRevision, revision, revision},
        {"ObjectType", ObjectDispid::ObjectType, type, type},
    };
    // On line while attached, so that the 0 expected after the drop is really a different answer.
    document.onLine = TRUE;
    LPDISPATCH client = Row(2).GetIDispatch(TRUE);
    COleDispatchDriver row(client, FALSE);
    auto answer = [&](DISPID dispid) {
        VARIANT value;
        VariantInit(&value);
        // Clears the value once it is described. The Document and Parent answers carry references,
        // and the counts checked at the end rely on their being returned.
        CVariantHolder holder(&value);
        row.GetProperty(dispid, VT_VARIANT, &value);
        return Describe(value);
    };
    for (const Member& member : members)
        EXPECT_EQ(answer(member.dispid), member.attached) << member.name;
    // The cookie can be read but not assigned: a put has to raise this error.
    EXPECT_EQ(ErrorOf([&] { row.SetProperty(ObjectDispid::Cookie, VT_I4, 5); }), CTL_E_SETNOTSUPPORTED);

    // The row survives the drop because client still holds a reference to it.
    table.Drop(2);
    for (const Member& member : members)
        EXPECT_EQ(answer(member.dispid), member.detached) << member.name << " without a document";
    client->Release();
    EXPECT_EQ(document.m_dwRef, 1) << "each object answered came with its own reference";
    EXPECT_EQ(table.m_dwRef, 1);
}

TEST_F(ObjectTest, TheCookieNamesTheObjectThroughTheDispatcherUntilTheObjectEnds)
{
    LPDISPATCH client = Row(3).GetIDispatch(TRUE);
    COleDispatchDriver row(client, FALSE);
    LONG cookie = 0;
    LONG again = 0;
    row.GetProperty(ObjectDispid::Cookie, VT_I4, &cookie);
    row.GetProperty(ObjectDispid::Cookie, VT_I4, &again);
    // Zero means no cookie, so a live object must never get it. Asking again must give the same
    // number and not a second registration.
    EXPECT_NE(cookie, 0);
    EXPECT_EQ(again, cookie);

    // TRUE hands the reference from new to the driver, which releases the dispatcher at the end of
    // the test.
    COleDispatchDriver dispatcher(new CCookieDispatcher(nullptr), TRUE);
    const BYTE kCookieParam[] = VTS_I4;
    LPDISPATCH found = nullptr;
    dispatcher.InvokeHelper(CentralizedDispatcherDispid::ObjectByCookie, DISPATCH_PROPERTYGET, VT_DISPATCH, &found,
                            kCookieParam, cookie);
    EXPECT_EQ(found, client);
    // This reference has to go, or the release further down would not be the last one and the row
    // would stay reachable by its cookie.
    found->Release();

    table.Drop(3);
    client->Release();  // the last reference: the row ends
    // Reset because the old pointer is about a row that no longer exists; a failed lookup must
    // then leave it null.
    found = nullptr;
    // Any error will do; the test does not fix which one a dead cookie raises.
    EXPECT_NE(ErrorOf([&] {
                  dispatcher.InvokeHelper(CentralizedDispatcherDispid::ObjectByCookie, DISPATCH_PROPERTYGET,
                                          VT_DISPATCH, &found, kCookieParam, cookie);
              }),
              S_OK);
    EXPECT_EQ(found, nullptr);
}

// ---- the twin --------------------------------------------------------------------------------

TEST_F(ObjectTest, HardwareIsTheTwinOnlyWhileOnLine)
{
    CTestRow& row = Row(1);
    Bind(row.m_proxy);
    LONG heldDuringCall = 0;
    // Runs inside the fake's Invoke and samples the row's count there: the table's reference plus
    // the one the row takes for the length of the call.
    hardware.onInvoke = [&](DISPPARAMS&) { heldDuringCall = row.m_dwRef; };
    COleDispatchDriver client(row.GetIDispatch(FALSE), FALSE);
    for (BOOL onLine : {FALSE, TRUE}) {
        SCOPED_TRACE(onLine ? "on line" : "off line");
        document.onLine = onLine;
        hardware.calls.clear();
        LPDISPATCH hardwareObject = nullptr;
        client.GetProperty(ObjectDispid::Hardware, VT_DISPATCH, &hardwareObject);
        EXPECT_EQ(hardwareObject, onLine ? &twin : nullptr);
        // Off line the answer is null without asking the server, although the proxy is bound in
        // both passes.
        const Calls asked = onLine ? Calls{{CentralizedDispatcherDispid::ObjectByCookie, {Id(kTwinCookie)}}} : Calls{};
        EXPECT_EQ(Recorded(hardware), asked);
        if (hardwareObject != nullptr)
            hardwareObject->Release();
    }
    EXPECT_EQ(heldDuringCall, 2) << "the row holds itself while it calls out";
    // The two are the fake's own reference and the one in its scripted answer, so the client's
    // Release removed exactly what the call had added.
    EXPECT_EQ(twin.references, 2) << "the caller's reference was its own";
}

TEST_F(ObjectTest, LocalAdviseRecordsHereAloneAndAnswersTheTwinsCookieOnLine)
{
    CTestRow& row = Row(1);
    Bind(row.m_proxy);
    COleDispatchDriver client(row.GetIDispatch(FALSE), FALSE);
    for (BOOL onLine : {FALSE, TRUE}) {
        SCOPED_TRACE(onLine ? "on line" : "off line");
        document.onLine = onLine;
        // Both results start at -1, since 0 is the answer expected off line.
        LONG advised = -1;
        LONG unadvised = -1;
        client.InvokeHelper(ObjectDispid::LocalAdvise, DISPATCH_METHOD, VT_I4, &advised, kSinkParams, sink.Get(),
                            kSinkId);
        EXPECT_FALSE(row.GetAdviseList().IsEmpty());
        client.InvokeHelper(ObjectDispid::LocalUnadvise, DISPATCH_METHOD, VT_I4, &unadvised, kSinkParams, sink.Get(),
                            kSinkId);
        // The list is empty again after each pass, so the second pass starts from the same state
        // as the first.
        EXPECT_TRUE(row.GetAdviseList().IsEmpty());
        EXPECT_EQ(advised, onLine ? kTwinCookie : 0);
        EXPECT_EQ(unadvised, onLine ? kTwinCookie : 0);
    }
    EXPECT_TRUE(hardware.calls.empty()) << "the hardware server is never called";
    EXPECT_TRUE(sink->Take().empty());
}

struct AdviseCase {
    const char* name;
    DISPID member;  // Advise, or Unadvise of a sink advised before
    BOOL onLine;
    BOOL batching;
    bool listedAfter;
    bool toTwin;
    bool queued;
};

// While batching, the list stays as it was: a new sink is not listed yet and an old one still is.
// The request is queued instead, and the twin hears nothing even though the row is on line.
const AdviseCase kAdvises[] = {
    {"AdviseOffLine", ObjectDispid::Advise, FALSE, FALSE, true, false, false},
    {"AdviseOnLine", ObjectDispid::Advise, TRUE, FALSE, true, true, false},
    {"AdviseWhileBatching", ObjectDispid::Advise, TRUE, TRUE, false, false, true},
    {"UnadviseOffLine", ObjectDispid::Unadvise, FALSE, FALSE, false, false, false},
    {"UnadviseOnLine", ObjectDispid::Unadvise, TRUE, FALSE, false, true, false},
    {"UnadviseWhileBatching", ObjectDispid::Unadvise, TRUE, TRUE, true, false, true},
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// testing::Test by way of ObjectTest.
class Advising : public ObjectTest, public testing::WithParamInterface<AdviseCase> {};

TEST_P(Advising, ChangesTheListHereAndOnTheTwinOnLineOrWaitsForTheBatch)
{
    const AdviseCase& c = GetParam();
    CTestRow& row = Row(2);
    Bind(row.m_proxy);
    // Puts the sink into the list directly, so no earlier Advise shows up among the calls the fake
    // recorded.
    if (c.member == ObjectDispid::Unadvise)
        row.GetAdviseList().Add(sink, kSinkId);
    document.onLine = c.onLine;
    document.batching = c.batching;
    LONG heldDuringCall = 0;
    hardware.onInvoke = [&](DISPPARAMS&) { heldDuringCall = row.m_dwRef; };

    COleDispatchDriver client(row.GetIDispatch(FALSE), FALSE);
    client.InvokeHelper(c.member, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkParams, sink.Get(), kSinkId);

    EXPECT_EQ(!row.GetAdviseList().IsEmpty(), c.listedAfter);
    // The request is passed on under the same dispid, with the twin's cookie put in front of the
    // sink and its id.
    const Calls toTwin = c.toTwin ? Calls{{c.member, {Id(kTwinCookie), Object(sink), Id(kSinkId)}}} : Calls{};
    EXPECT_EQ(Recorded(hardware), toTwin);
    if (c.toTwin) {
        EXPECT_EQ(heldDuringCall, 2) << "the row holds itself while it calls out";
    }
    // An assertion and not an expectation, because front() below needs an element.
    ASSERT_EQ(document.queued.size(), c.queued ? 1u : 0u);
    if (c.queued) {
        const QueuedAdvise& queued = document.queued.front();
        EXPECT_EQ(queued.object, &row);
        EXPECT_EQ(queued.sink, static_cast<LPDISPATCH>(sink.Get()));
        EXPECT_EQ(queued.id, kSinkId);
        EXPECT_EQ(queued.advise, c.member == ObjectDispid::Advise ? TRUE : FALSE);
    }
    EXPECT_TRUE(sink->Take().empty());
    // Holds for the queued cases as well: the entry still names the row at this point but adds
    // nothing to its count.
    EXPECT_EQ(row.m_dwRef, 1);
}

INSTANTIATE_TEST_SUITE_P(Requests, Advising, testing::ValuesIn(kAdvises),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectTest, ATwinThatRefusesTheAdviseFailsTheCallAfterTheSinkWasRecordedHere)
{
    CTestRow& row = Row(1);
    Bind(row.m_proxy);
    document.onLine = TRUE;
    // The twin's failure has to reach the client as the same error code.
    hardware.answerHresult = E_FAIL;
    COleDispatchDriver client(row.GetIDispatch(FALSE), FALSE);
    EXPECT_EQ(ErrorOf([&] {
                  client.InvokeHelper(ObjectDispid::Advise, DISPATCH_METHOD, VT_EMPTY, nullptr, kSinkParams, sink.Get(),
                                      kSinkId);
              }),
              E_FAIL);
    // The sink is recorded before the twin is asked, and a refusal does not take it out again. A
    // client that gets the error is therefore still listed here.
    EXPECT_FALSE(row.GetAdviseList().IsEmpty());
    EXPECT_EQ(row.m_dwRef, 1) << "the row's hold on itself went with the failure";
}

TEST_F(ObjectTest, SendAllHardwarePropertyChangeNotificationsReachesTheTwinOnAndOffLine)
{
    CTestRow& row = Row(1);
    Bind(row.m_proxy);
    LONG heldDuringCall = 0;
    hardware.onInvoke = [&](DISPPARAMS&) { heldDuringCall = row.m_dwRef; };
    COleDispatchDriver client(row.GetIDispatch(FALSE), FALSE);
    for (BOOL onLine : {FALSE, TRUE}) {
        SCOPED_TRACE(onLine ? "on line" : "off line");
        document.onLine = onLine;
        hardware.calls.clear();
        // Reset so that each pass proves its own call; otherwise the value from the off-line pass
        // would satisfy the on-line one.
        heldDuringCall = 0;
        client.InvokeHelper(ObjectDispid::SendAllHardwarePropertyChangeNotifications, DISPATCH_METHOD, VT_EMPTY,
                            nullptr, kSinkParams, sink.Get(), kSinkId);
        // Expected in both passes: unlike Advise, this request does not look at the on-line state.
        const Calls sent{
            {ObjectDispid::SendAllHardwarePropertyChangeNotifications, {Id(kTwinCookie), Object(sink), Id(kSinkId)}}};
        EXPECT_EQ(Recorded(hardware), sent);
        EXPECT_EQ(heldDuringCall, 2) << "the row holds itself while it calls out";
    }
    // The sink is only passed on to the twin and is not recorded on the row.
    EXPECT_TRUE(row.GetAdviseList().IsEmpty());
}

// ---- RawData ---------------------------------------------------------------------------------

// The RawData get of object, owned by the caller.
VARIANT RawDataOf(CCmdTarget& object)
{
    VARIANT data;
    VariantInit(&data);
    COleDispatchDriver(object.GetIDispatch(FALSE), FALSE)
        .GetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &data);
    return data;
}

TEST_F(ObjectTest, RawDataIsTheImageAsAByteStringPaddedToWholeCharacters)
{
    Fill(Row(1), "Cam", 0x41, 7, 0x01020304, 0x7F);
    // Row 1 is filled and row 2 is left as created, so images of different content and length are
    // compared.
    for (CTestRow* row : {&Row(1), &Row(2)}) {
        const Bytes image = ImageOf(*row);
        SCOPED_TRACE(image.size() % 2 == 1 ? "odd" : "even");
        VARIANT data = RawDataOf(*row);
        CVariantHolder holder(&data);
        ASSERT_EQ(data.vt, VT_BSTR);
        Bytes padded = image;
        // An odd image gets one zero byte, for example 47 bytes become 48, because a BSTR normally
        // holds two-byte characters. The string then no longer shows the true length.
        if (image.size() % 2 == 1)
            padded.push_back(0);
        EXPECT_EQ(BytesOf(data.bstrVal), padded);
    }
}

TEST_F(ObjectTest, RawDataPutBackRestoresTheRowMarksItAndTellsEachSinkOnce)
{
    CTestRow& row = Row(1);
    Fill(row, "Cam", 0x41, 7, 0x01020304, 0x7F);
    const Bytes image = ImageOf(row);
    ASSERT_EQ(image.size() % 2, 1u) << "the pad byte is to be ignored";
    VARIANT data = RawDataOf(row);
    CVariantHolder holder(&data);

    // Changes all the fields that Fill sets, so the later comparison can only hold if each of them
    // came back from data.
    Fill(row, "Other", 0x42, 9, 0, 0);
    // Follows the setters, so the marks found later come from the put alone. The sinks are advised
    // after them for the same reason.
    ClearModified();
    auto second = MakeSink();
    row.Advise(sink, 1);
    row.Advise(second, 2);
    COleDispatchDriver(row.GetIDispatch(FALSE), FALSE)
        .SetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &data);

    EXPECT_EQ(ImageOf(row), image);
    EXPECT_TRUE(table.IsModified());
    EXPECT_TRUE(document.modified);
    // One general notification per sink, carrying the sink's own id, instead of one for each
    // restored field.
    EXPECT_EQ(sink->Take(), (Calls{{NotificationDispid::NonSpecificPropertyChange, {Id(1)}}}));
    EXPECT_EQ(second->Take(), (Calls{{NotificationDispid::NonSpecificPropertyChange, {Id(2)}}}));
}

class RefusedRawData : public ObjectTest {
protected:
    RefusedRawData()
    {
        Fill(Row(1), "Cam", 0x41, 7, 0x01020304, 0x7F);
        // Row 3 supplies the foreign image. It differs from row 1 in every field that Fill sets,
        // so even one field taken over from it would show.
        Fill(Row(3), "Other", 0x42, 9, 0x0A0B0C0D, 0x11);
        Row(1).Advise(sink, 1);
        // Flags are cleared after the setters have run, so a mark found later can only come from
        // the refused put.
        ClearModified();
        before = ImageOf(Row(1));
    }

    // Puts data into row 1; the error the put raised.
    SCODE Put(const VARIANT& data)
    {
        COleDispatchDriver client(Row(1).GetIDispatch(FALSE), FALSE);
        return ErrorOf([&] { client.SetProperty(ConfigurationObjectDispid::RawData, VT_VARIANT, &data); });
    }
    // A refused put must leave no trace at all: same image, no modified marks and no notification.
    void ExpectRowAsItWas()
    {
        EXPECT_EQ(ImageOf(Row(1)), before);
        EXPECT_FALSE(table.IsModified());
        EXPECT_FALSE(document.modified);
        EXPECT_TRUE(sink->Take().empty());
    }

    Bytes before;
};

TEST_F(RefusedRawData, ANumberIsATypeMismatch)
{
    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 47;
    // A variant that is no string is refused by its type; the number is not converted into one.
    EXPECT_EQ(Put(number), DISP_E_TYPEMISMATCH);
    ExpectRowAsItWas();
}

struct ShortImage {
    const char* name;
    size_t kept;  // bytes of the other row's 47-byte image
};

// The image: title 9 bytes, wide title 4 + 16, number 4, client storage 4 + 1, logical number
// 4, then the row's own 4 + 1.
const ShortImage kShortImages[] = {
    {"Empty", 0},
    {"InsideTheTitle", 5},
    {"InsideTheWideTitle", 20},
    {"InsideTheLogicalNumber", 40},
    {"LastFieldMissing", 46},
};

class ShortRawData : public RefusedRawData, public testing::WithParamInterface<ShortImage> {};

TEST_P(ShortRawData, FailsAndLeavesTheRowAsItWas)
{
    // Taken from row 3 so that the part that is still readable holds values foreign to row 1.
    Bytes image = ImageOf(Row(3));
    // Guards the cut points, which rest on this layout: the wide title spans bytes 9 to 28, the
    // logical number 38 to 41, and the last field is byte 46. A new field in the image means
    // choosing them again.
    ASSERT_EQ(image.size(), 47u);
    image.resize(GetParam().kept);
    VARIANT data;
    data.vt = VT_BSTR;
    // Allocated by byte count, so an odd cut such as 5 keeps its exact length.
    data.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(image.data()), static_cast<UINT>(image.size()));
    CVariantHolder holder(&data);
    // Only failure is required, not a particular code. At 46 bytes everything but the final byte
    // can be read, yet none of it may reach the row.
    EXPECT_NE(Put(data), S_OK);
    ExpectRowAsItWas();
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cuts, ShortRawData, testing::ValuesIn(kShortImages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corv
