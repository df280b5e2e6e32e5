// The members every hardware object answers, its reference counting on its document, and
// what Detach changes.
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/server/tests/RecordingSink.h"

#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/automation/CookieTable.h"

#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"

#include <functional>
#include <string>

namespace corvane::corvhw {

namespace {

using namespace object_test;

// Members of the direct-access cases that the common map lacks.
constexpr DISPID kReadWriteLong = 0x19E9001;
constexpr DISPID kReadWriteText = 0x19E9002;
constexpr DISPID kReadWriteObject = 0x19E9003;
constexpr DISPID kTextMethod = 0x19E9004;
constexpr DISPID kVariantMethod = 0x19E9005;
constexpr DISPID kNumbersMethod = 0x19E9006;
// No map entry has this id, so asking for it exercises the path where the lookup finds nothing.
constexpr DISPID kUnknownMember = 0x19E90FF;

// The handlers are stubs whose return values no case looks at. What counts is the types in the map
// below, because the direct-access cases ask whether a member could be called, and do not call it.
class CDirectAccessObject final : public CTestObject {
public:
    using CTestObject::CTestObject;

protected:
    LONG GetLong() { return 0; }
    void SetLong(LONG) {}
    BSTR GetText() { return nullptr; }
    void SetText(LPCTSTR) {}
    LPDISPATCH GetObject() { return nullptr; }
    void SetObject(LPDISPATCH) {}
    void TakeText(LPCTSTR) {}
    void TakeVariant(const VARIANT&) {}
    BOOL TakeNumbers(SHORT, DOUBLE, LPDISPATCH) { return FALSE; }

    DECLARE_DISPATCH_MAP()
};

// The VT_ and VTS_ arguments must agree with the handlers' C++ signatures, since MFC pushes
// arguments and reads results by them. Naming CTestObject as the base chains its map, so the
// common members still answer on this class.
BEGIN_DISPATCH_MAP(CDirectAccessObject, CTestObject)
    DISP_PROPERTY_EX_ID(CDirectAccessObject, "Long", kReadWriteLong, GetLong, SetLong, VT_I4)
    DISP_PROPERTY_EX_ID(CDirectAccessObject, "Text", kReadWriteText, GetText, SetText, VT_BSTR)
    DISP_PROPERTY_EX_ID(CDirectAccessObject, "Object", kReadWriteObject, GetObject, SetObject, VT_DISPATCH)
    DISP_FUNCTION_ID(CDirectAccessObject, "TakeText", kTextMethod, TakeText, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION_ID(CDirectAccessObject, "TakeVariant", kVariantMethod, TakeVariant, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION_ID(CDirectAccessObject, "TakeNumbers", kNumbersMethod, TakeNumbers, VT_BOOL,
                     VTS_I2 VTS_R8 VTS_DISPATCH)
END_DISPATCH_MAP()

// A document with a table (the parent) and an entry of it, and a capacity object.
class CorvaneObjectTest : public ::testing::Test {
protected:
    CorvaneObjectTest() { m_document.capacity = &m_capacity; }

    // A get of dispid on the entry, described; an object result by its name in the fixture.
    std::string Get(DISPID dispid)
    {
        VARIANT result;
        const HRESULT hr = Call(m_entry, dispid, DISPATCH_PROPERTYGET, {}, result);
        // A failed get becomes text instead of a separate assertion, so a mismatch in a
        // table-driven case shows the HRESULT next to the expected answer.
        if (hr != S_OK)
            return "failed " + Hex(static_cast<std::uint32_t>(hr));
        std::string text = Describe(result);
        // A getter hands its caller a reference. The object is named first and released
        // afterwards; without the Release the document's count would stay raised and the check for
        // 1 at the end of the common-member test would fail. A null result keeps the text Describe
        // gave it.
        if (result.vt == VT_DISPATCH && result.pdispVal != nullptr) {
            text = "DISPATCH " + NameOf(result.pdispVal);
            result.pdispVal->Release();
        }
        return text;
    }

    // Compares IDispatch pointers obtained with GetIDispatch(FALSE), which adds no reference, so
    // looking up a name leaves the counts under test alone.
    std::string NameOf(LPDISPATCH object)
    {
        const std::pair<CCmdTarget*, const char*> names[] = {
            {&m_document, "document"}, {&m_table, "table"}, {&m_entry, "entry"}, {&m_capacity, "capacity"}};
        for (const auto& [target, name] : names) {
            if (target->GetIDispatch(FALSE) == object)
                return name;
        }
        return "unknown";
    }

    // Cookies are assigned at run time, so the expected text cannot be a constant. It is read from
    // the process-wide table by the entry's dispatch pointer, not by asking the entry, which keeps
    // it independent of what Get returns.
    std::string CookieText()
    {
        return "I4 " + std::to_string(CCookieTable::Process().Find(m_entry.GetIDispatch(FALSE)));
    }

    // The order of these members matters: the document is built first and destroyed last because
    // the other three hold its address, and the table precedes the entry that names it as parent.
    CFakeDocument m_document;
    CTestObject m_capacity{&m_document, &m_document};
    CTestObject m_table{&m_document, &m_document};
    CDirectAccessObject m_entry{&m_document, &m_table};
};

struct MemberCase {
    DISPID dispid;
    // What the entry answers on line, and once detached ("cookie": its own cookie).
    const char* enabled;
    const char* detached;
};

// Detaching clears the links to other objects, the on-line flag and the Cookie member, while
// DirectAccessCookie and the two revision members answer as before. BOOL -1 is VARIANT_TRUE.
const MemberCase kMembers[] = {
    {ObjectDispid::Parent, "DISPATCH table", "DISPATCH null"},
    {ObjectDispid::Document, "DISPATCH document", "DISPATCH null"},
    {ObjectDispid::SystemCapacity, "DISPATCH capacity", "DISPATCH null"},
    {ObjectDispid::Hardware, "DISPATCH entry", "DISPATCH null"},
    {ObjectDispid::OnLine, "BOOL -1", "BOOL 0"},
    {ObjectDispid::Cookie, "cookie", "I4 0"},
    {HardwareObjectDispid::DirectAccessCookie, "cookie", "cookie"},
    {ObjectDispid::Version, "I2 640", "I2 640"},
    {ObjectDispid::SoftwareRevision, "I2 640", "I2 640"},
};

TEST_F(CorvaneObjectTest, CommonMembersAnswerForAnEnabledAndADetachedObject)
{
    // The enabled pass has to run first, since the second detaches the same entry and nothing
    // attaches it again.
    for (const bool detached : {false, true}) {
        if (detached)
            m_entry.Detach(nullptr);
        for (const MemberCase& c : kMembers) {
            const std::string expected = detached ? c.detached : c.enabled;
            EXPECT_EQ(Get(c.dispid), expected == "cookie" ? CookieText() : expected)
                << Hex(static_cast<std::uint32_t>(c.dispid)) << (detached ? " detached" : " enabled");
        }
        // The type has one expectation for both passes, so it is checked outside the table:
        // detaching must not change it.
        EXPECT_EQ(Get(ObjectDispid::ObjectType), "I4 " + std::to_string(kTestRowType));
    }
    // The remaining 1 is the creator's reference. Objects count on the document, so a leaked
    // reference to the entry, the table or the capacity object would show up here as well.
    EXPECT_EQ(m_document.m_dwRef, 1) << "every reference a get handed out was given back";
}

TEST_F(CorvaneObjectTest, DocumentStateDecidesOnLineHardwareAndCookie)
{
    // The document is still enabled at this point, so being off line is by itself enough to hide
    // the hardware.
    m_document.offLine = TRUE;
    EXPECT_EQ(Get(ObjectDispid::OnLine), "BOOL 0");
    EXPECT_EQ(Get(ObjectDispid::Hardware), "DISPATCH null");
    m_document.enabled = FALSE;
    EXPECT_EQ(Get(ObjectDispid::Cookie), "I4 0");
    // The 0 above comes from the document's state. The cookie is still registered in the process
    // table for this object.
    EXPECT_NE(CookieText(), "I4 0") << "the object keeps its cookie";

    // Without a document or a parent the queries still have to answer: off line, state check
    // failed, no capacity object.
    CTestObject alone(nullptr, nullptr);
    EXPECT_TRUE(alone.IsOffLine());
    EXPECT_FALSE(alone.CheckDocumentState());
    EXPECT_EQ(alone.GetSystemCapacity(), nullptr);
}

TEST_F(CorvaneObjectTest, ReferencesToAnyObjectAreTheDocuments)
{
    LPDISPATCH entry = m_entry.GetIDispatch(TRUE);
    LPUNKNOWN identity = nullptr;
    ASSERT_EQ(entry->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    // One reference from the creator, one from GetIDispatch(TRUE) and one from QueryInterface make
    // 3. The entry's own count stays at its initial 1 because both additions were passed to the
    // document.
    EXPECT_EQ(m_document.m_dwRef, 3);
    EXPECT_EQ(m_entry.m_dwRef, 1);

    entry->Release();
    identity->Release();
    EXPECT_FALSE(m_document.finalReleased) << "the document's creator still holds it";

    // The table's reference replaces the creator's: 1 + 1 - 1 leaves 1, so the document survives
    // InternalRelease. The Release two lines on goes through the table's pointer, brings the count
    // to 0 and triggers the document's final release.
    m_table.GetIDispatch(TRUE);
    m_document.InternalRelease();
    EXPECT_FALSE(m_document.finalReleased);
    m_table.GetIDispatch(FALSE)->Release();
    EXPECT_TRUE(m_document.finalReleased) << "the last reference anywhere ends the document";
}

TEST_F(CorvaneObjectTest, DetachDropsTheSinksOfEveryObjectButTheDocument)
{
    RecordingSink sink;
    // A second object that differs in its type code, HardwareDocument. That code is what makes
    // Detach keep its sinks, whereas the entry's list is emptied.
    CTestObject document(&m_document, nullptr, ObjectTypeCode::HardwareDocument);
    for (CCorvaneObject* object : {static_cast<CCorvaneObject*>(&m_entry), static_cast<CCorvaneObject*>(&document)}) {
        VARIANT result;
        ASSERT_EQ(Call(*object, ObjectDispid::Advise, DISPATCH_METHOD, {Dispatch(&sink), Long(1)}, result), S_OK);
        object->Detach(nullptr);
    }
    EXPECT_TRUE(m_entry.GetSinkList().IsEmpty());
    EXPECT_FALSE(document.GetSinkList().IsEmpty());
    EXPECT_TRUE(sink.calls.empty());
    // Detach left this sink in the list, so it is removed here to give back the list's reference
    // while the sink still exists.
    document.GetSinkList().RemoveAll();
}

TEST_F(CorvaneObjectTest, AdviseOnADetachedObjectAnswersNoHardwareAndRecordsNothing)
{
    RecordingSink sink;
    m_entry.Detach(nullptr);
    for (const DISPID member : {ObjectDispid::Advise, ObjectDispid::LocalAdvise, ObjectDispid::Unadvise}) {
        VARIANT result;
        EXPECT_EQ(Call(m_entry, member, DISPATCH_METHOD, {Dispatch(&sink), Long(6)}, result), S_OK);
    }
    // Three calls leave two notices, so one of the members stays silent. Each notice carries the
    // id passed in (6), a success status and a null object in place of the hardware.
    const std::string noHardware = Hex(ObjectDispid::Hardware) + "(I4 6, ERROR 0x0, DISPATCH null)";
    EXPECT_EQ(sink.calls, (std::vector<std::string>{noHardware, noHardware}));
    EXPECT_TRUE(m_entry.GetSinkList().IsEmpty());
    // The 1 is the sink's own initial reference, which shows that none of the three calls kept the
    // sink.
    EXPECT_EQ(sink.references, 1);
}

TEST_F(CorvaneObjectTest, AdviseAndUnadviseThroughTheMap)
{
    RecordingSink sink;
    VARIANT result;
    ASSERT_EQ(Call(m_entry, ObjectDispid::LocalAdvise, DISPATCH_METHOD, {Dispatch(&sink), Long(1)}, result), S_OK);
    EXPECT_EQ(Describe(result), "I4 0");
    ASSERT_EQ(Call(m_entry, ObjectDispid::Advise, DISPATCH_METHOD, {Dispatch(&sink), Long(2)}, result), S_OK);
    EXPECT_EQ(m_entry.GetSinkList().GetInvokeCount(), 2);
    // The removals are crossed on purpose: id 1 came in through LocalAdvise and leaves through
    // Unadvise, id 2 the other way round. That works because both pairs of members act on the same
    // sink list.
    ASSERT_EQ(Call(m_entry, ObjectDispid::Unadvise, DISPATCH_METHOD, {Dispatch(&sink), Long(1)}, result), S_OK);
    ASSERT_EQ(Call(m_entry, ObjectDispid::LocalUnadvise, DISPATCH_METHOD, {Dispatch(&sink), Long(2)}, result), S_OK);
    EXPECT_TRUE(m_entry.GetSinkList().IsEmpty());
    EXPECT_EQ(sink.references, 1);
}

TEST_F(CorvaneObjectTest, OnlyMembersWithPlainValuesCanBeCalledDirectly)
{
    const std::pair<DISPID, bool> cases[] = {
        {ObjectDispid::Cookie, false},  // read-only
        {kReadWriteText, false},        // a string
        {kReadWriteObject, false},      // an interface result
        {kTextMethod, false},           // a string parameter
        {kVariantMethod, false},        // a VARIANT parameter
        {kUnknownMember, false},        //
        {kReadWriteLong, true},         // a writable long
        {kNumbersMethod, true},         // numbers and an interface in, a BOOL out
        {ObjectDispid::Advise, true},   // no result
    };
    for (const auto& [dispid, callable] : cases) {
        VARIANT result;
        // The call succeeds for a refused member too; the refusal is in the result. A callable id
        // comes back unchanged, so 0x19E9001 gives "I4 27168769", and one that is not callable
        // gives "I4 0".
        ASSERT_EQ(
            Call(m_entry, HardwareObjectDispid::ConvertDirectAccessDispid, DISPATCH_METHOD, {Long(dispid)}, result),
            S_OK);
        EXPECT_EQ(Describe(result), "I4 " + std::to_string(callable ? dispid : 0)) << Hex(dispid);
    }
}

TEST_F(CorvaneObjectTest, AnEndedObjectsCookieNamesNothing)
{
    LONG cookie = 0;
    {
        // The inner scope ends the object while its cookie number lives on, as it would with a
        // client that stored it. Lookup must then answer null, not a pointer to the ended object.
        CTestObject object(&m_document, &m_table);
        cookie = CCookieTable::Process().Find(object.GetIDispatch(FALSE));
        ASSERT_NE(cookie, 0);
    }
    EXPECT_EQ(CCookieTable::Process().Lookup(cookie), nullptr);
}

TEST_F(CorvaneObjectTest, AnEndedObjectIsTakenFromTheProcessesThatHeldIt)
{
    // The apartment must exist before CurrentApartment is dereferenced, and it is shut down only
    // after its export table has been checked.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ole::Apartment& apartment = *ole::CurrentApartment();
    ole::PeerMapper peer(apartment, ole::EndpointId{100, 1});
    // Taken before the export, so the later comparisons measure just the reference the peer
    // causes.
    const DWORD references = m_document.m_dwRef;
    {
        CTestObject object(&m_document, &m_table);
        ole::ObjectRef reference;
        ASSERT_TRUE(peer.ToReference(object.GetIDispatch(FALSE), ole::InterfaceKind::Dispatch, reference));
        EXPECT_EQ(apartment.Exports().HeldBy(reference.object, ole::EndpointId{100, 1}), 1u);
        EXPECT_EQ(m_document.m_dwRef, references + 1);
    }
    // The peer has released nothing itself. The end of the object removed the export and returned
    // its reference, taking the count from references + 1 back to references.
    EXPECT_EQ(apartment.Exports().Size(), 0u);
    EXPECT_EQ(m_document.m_dwRef, references) << "the peer's reference went back to the document";
    CoUninitialize();
}

}  // namespace

}  // namespace corvane::corvhw
