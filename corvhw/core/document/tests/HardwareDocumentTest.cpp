// The client document: its connection settings and members, what counts as this PC, which
// documents serve the same connection, and the notifications-released event.
#include "corvhw/core/document/HardwareDocument.h"
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/core/server/tests/ServerFixture.h"

#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectTypes.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/testsupport/VariantMakers.h"
#include "platform/win32/Kernel.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace corvane::corvhw {

namespace {

using object_test::Call;
using object_test::Describe;
using object_test::Hex;
using object_test::Put;
using ole_test::Bstr;
using ole_test::Short;
namespace D = HardwareDocumentDispid;

std::string ComputerName()
{
    char name[32] = {};
    DWORD size = sizeof(name);
    EXPECT_TRUE(GetComputerName(name, &size));
    return name;
}

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF, which a plain char above 0x7F may become.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Documents end on the main thread once released: the fixture serves until they are gone.
class DocumentFixture : public ServerFixture {
protected:
    // A base destructor runs after that of the derived fixture, so the derived one has released
    // its document by the time this waits for it.
    ~DocumentFixture() override { EXPECT_TRUE(ServeUntilReleased()); }
};

class HardwareDocumentTest : public DocumentFixture {
protected:
    // The document is counted, not deleted: the fixture owns the reference it was created with and
    // gives it up through GetIDispatch in the destructor.
    HardwareDocumentTest() : m_document(*new CCorvaneHardwareDocument) {}
    ~HardwareDocumentTest() override { m_document.GetIDispatch(FALSE)->Release(); }

    std::string Get(DISPID dispid)
    {
        VARIANT result;
        const HRESULT hr = Call(m_document, dispid, DISPATCH_PROPERTYGET, {}, result);
        // A failure becomes text too, so a comparison with an expected value shows the code
        // instead of passing over it.
        if (hr != S_OK)
            return "failed " + Hex(static_cast<std::uint32_t>(hr));
        std::string text = Describe(result);
        VariantClear(&result);
        return text;
    }
    // Reaches the back-up controller as a client would, through the document's property and then
    // Invoke on the object it returns, and not through GetBackUpControllerObject.
    std::string BackUpMember(DISPID dispid)
    {
        VARIANT backUp;
        EXPECT_EQ(Call(m_document, D::BackUpController, DISPATCH_PROPERTYGET, {}, backUp), S_OK);
        EXPECT_EQ(backUp.vt, VT_DISPATCH);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(backUp.pdispVal->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
                  S_OK);
        // Releases the controller's reference, so the pointer must not be used below; the result
        // is a VARIANT of its own and is cleared separately.
        VariantClear(&backUp);
        std::string text = Describe(result);
        VariantClear(&result);
        return text;
    }

    CCorvaneHardwareDocument& m_document;
};

TEST_F(HardwareDocumentTest, TheClientDocumentIsAnOffLineControllerWithoutCapacity)
{
    const std::pair<DISPID, std::string> values[] = {
        {D::ObjectType, "I4 " + std::to_string(ObjectTypeCode::HardwareDocument)},
        {D::SystemModel, "I2 0"},
        {D::OnLine, "BOOL 0"},
        {D::SystemCapacity, "DISPATCH null"},
        {D::DiagnosticInformation, "DISPATCH null"},
        {D::Host, "BSTR "},
        {D::CorvaneID, "BSTR "},
    };
    for (const auto& [dispid, value] : values)
        EXPECT_EQ(Get(dispid), value) << Hex(dispid);
    // The back-up reports the type of a controller, whereas the document itself reports that of a
    // document.
    EXPECT_EQ(BackUpMember(D::ObjectType), "I4 " + std::to_string(ObjectTypeCode::HardwareController));
    // Only the name within the text is checked, so the rest may change. The put after it must
    // fail, as the member is read-only.
    EXPECT_NE(Get(D::Copyright).find("Corvane"), std::string::npos);
    EXPECT_NE(Put(m_document, D::Copyright, Bstr("mine")), S_OK);
}

TEST_F(HardwareDocumentTest, KeepsTheConnectionSettingsAClientPuts)
{
    ASSERT_EQ(Put(m_document, D::Host, Bstr("\\\\switchroom")), S_OK);
    ASSERT_EQ(Put(m_document, D::CorvaneID, Bstr("Site 7")), S_OK);
    ASSERT_EQ(Put(m_document, D::ComPort, Short(3)), S_OK);
    ASSERT_EQ(Put(m_document, D::DataBits, Short(7)), S_OK);

    // Host reads back with its leading backslashes: what the client put is kept as it was, and
    // normalizing does not alter it.
    EXPECT_EQ(Get(D::Host), "BSTR \\\\switchroom");
    EXPECT_EQ(Get(D::CorvaneID), "BSTR Site 7");
    EXPECT_EQ(Get(D::ComPort), "I2 3");
    EXPECT_EQ(Get(D::DataBits), "I2 7");
    EXPECT_FALSE(m_document.IsLocalHost());
}

TEST(HardwareDocumentHost, NamesOfThisPcNormalizeToEmpty)
{
    const std::string name = ComputerName();
    // This PC may be given as nothing, a dot or its name in either case, with or without leading
    // backslashes. Another host only loses the backslashes. The last row adds a letter to this
    // PC's name, so a match on the beginning alone would fail here.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {".", ""},
        {"\\\\.", ""},
        {"\\\\", ""},
        {name, ""},
        {Lower(name), ""},
        {"\\\\" + Lower(name), ""},
        {"\\\\switchroom", "switchroom"},
        {"switchroom", "switchroom"},
        {name + "x", name + "x"},
    };
    for (const auto& [host, normalized] : cases)
        EXPECT_EQ(static_cast<LPCTSTR>(CCorvaneHardwareDocument::NormalizeHostName(host.c_str())), normalized) << host;
}

TEST_F(DocumentFixture, ConnectionsMatchOnHostAndBothPorts)
{
    struct SSide {
        const char* host;
        SHORT port;
        SHORT backUpPort;
    };
    struct SCase {
        SSide a;
        SSide b;
        BOOL matches;
    };
    // The first two rows match: case and backslashes do not count, a dot equals an empty host, and
    // back-up ports 0 and -1 are taken as equal. Each other row differs in one thing only: the
    // back-up port, the port, then the host.
    const SCase cases[] = {
        {{"\\\\Room", 1, 2}, {"room", 1, 2}, TRUE}, {{".", 1, 0}, {"", 1, -1}, TRUE},
        {{"room", 1, 2}, {"room", 1, 3}, FALSE},    {{"room", 1, 2}, {"room", 4, 2}, FALSE},
        {{"room", 1, 2}, {"hall", 1, 2}, FALSE},
    };
    // Returns a document whose creation reference passes to the caller; the loop below releases
    // both. The back-up port is put on the back-up controller, which has a ComPort of its own.
    auto make = [](const SSide& side) {
        auto* document = new CCorvaneHardwareDocument;
        EXPECT_EQ(Put(*document, D::Host, Bstr(side.host)), S_OK);
        EXPECT_EQ(Put(*document, D::ComPort, Short(side.port)), S_OK);
        EXPECT_EQ(Put(*document->GetBackUpControllerObject(), D::ComPort, Short(side.backUpPort)), S_OK);
        return document;
    };
    for (const SCase& c : cases) {
        CCorvaneHardwareDocument* a = make(c.a);
        CCorvaneHardwareDocument* b = make(c.b);
        EXPECT_EQ(a->MatchesConnection(*b), c.matches) << c.a.host << " " << c.b.host;
        a->GetIDispatch(FALSE)->Release();
        b->GetIDispatch(FALSE)->Release();
    }
}

TEST_F(DocumentFixture, PortsOfThisPcInUseByAListedDocument)
{
    struct SCase {
        const char* host;
        SHORT port;
        SHORT backUpPort;
        BOOL inUse;
    };
    // The listed document is on this PC with ports 2 and 5.
    const SCase cases[] = {
        {"", 2, 0, TRUE}, {".", 7, 5, TRUE}, {"", 5, 0, TRUE}, {"", 7, 0, FALSE}, {"\\room", 2, 5, FALSE},
    };
    CCorvaneHardwareDocument& listed = *new CCorvaneHardwareDocument;
    ASSERT_EQ(Put(listed, D::ComPort, Short(2)), S_OK);
    ASSERT_EQ(Put(*listed.GetBackUpControllerObject(), D::ComPort, Short(5)), S_OK);
    // Only the listed document goes into the list; those that ask below are not added, so they
    // cannot affect one another.
    ASSERT_TRUE(COnLineDocuments::Instance().Add(listed.OnLineView()));
    // Either port of the asking document may clash with either port of the listed one: port 5 is
    // in use although it is the listed document's back-up port. Ports 7 and 0 are free, and equal
    // ports on another host do not count.
    for (const SCase& c : cases) {
        CCorvaneHardwareDocument& asked = *new CCorvaneHardwareDocument;
        EXPECT_EQ(Put(asked, D::Host, Bstr(c.host)), S_OK);
        EXPECT_EQ(Put(asked, D::ComPort, Short(c.port)), S_OK);
        EXPECT_EQ(Put(*asked.GetBackUpControllerObject(), D::ComPort, Short(c.backUpPort)), S_OK);
        EXPECT_EQ(asked.ControllerPortsInUse(), c.inUse) << c.host << " " << c.port << " " << c.backUpPort;
        asked.GetIDispatch(FALSE)->Release();
    }
    // Its own entry does not count against a document, although both ports are in the list.
    EXPECT_FALSE(listed.ControllerPortsInUse());
    // Taken out while the document is sure to be alive, and so that later tests do not find it in
    // the list.
    COnLineDocuments::Instance().Remove(listed.OnLineView());
    listed.GetIDispatch(FALSE)->Release();
}

TEST_F(HardwareDocumentTest, TheReleasedEventIsClearWhileNotificationsAreHeld)
{
    const HANDLE released = m_document.GetNotificationsReleasedEvent();
    m_document.HoldNotifications();
    // A timeout of 0 only polls, so the test reads the event's state without blocking.
    EXPECT_EQ(WaitForSingleObject(released, 0), WAIT_TIMEOUT);
    // Holding the document also holds the sink list of its back-up controller, and the release
    // below must free both lists.
    EXPECT_TRUE(m_document.GetBackUpControllerObject()->GetSinkList().IsHeld());
    m_document.ReleaseNotifications();
    EXPECT_EQ(WaitForSingleObject(released, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(m_document.GetBackUpControllerObject()->GetSinkList().IsHeld());
    EXPECT_FALSE(m_document.GetSinkList().IsHeld());
}

}  // namespace

}  // namespace corvane::corvhw
