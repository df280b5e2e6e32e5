// The capacity object as clients see it: its values as read-only properties of their types.
#include "corvhw/core/objects/SystemCapacity.h"
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/server/tests/RecordingSink.h"

#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"

#include <string>
#include <vector>

namespace corvane::corvhw {

namespace {

using namespace object_test;
namespace D = SystemCapacityDispid;

// A version 640 block of zeros but for the values the cases read.
CSystemCapacityRecord Record()
{
    // The vector starts as zeros, and the cases rely on it: MonitorTitleLength and
    // Comm1PortAvailable are never set here and have to come back as 0 and FALSE.
    std::vector<std::uint8_t> block(CSystemCapacityRecord::GetDataLength(640));
    block[7] = 0x01;                 // Comm2PortAvailable
    // Values lie high byte first. 0x18 is the byte above the lowest, so it counts 0x18 x 256 =
    // 6144.
    block[43] = 0x18;                // CameraLimit 6144
    block[90] = block[91] = 0xFF;    // MonitorOverlayXPositionLimit -1
    // The first and last of four bytes are set, so the value 0x01000001 = 16777217 comes out right
    // only if all four are read, in the right order.
    block[150] = block[153] = 0x01;  // LogicalAlarmNumberLimit 0x01000001
    const auto record = CSystemCapacityRecord::Parse(block, 1, 640);
    EXPECT_TRUE(record);
    return *record;
}

// The capacity is built over the document's address, so m_document has to stay declared before
// m_capacity.
class SystemCapacityTest : public ::testing::Test {
protected:
    // Gives the property as its type and value in one text, such as "I2 -1", so that a case checks
    // both at once. A failed call gives its HRESULT instead, which matches no expected text.
    std::string Get(DISPID dispid)
    {
        VARIANT result;
        const HRESULT hr = Call(m_capacity, dispid, DISPATCH_PROPERTYGET, {}, result);
        if (hr != S_OK)
            return "failed " + Hex(static_cast<std::uint32_t>(hr));
        std::string text = Describe(result);
        // A pointer's value differs from run to run, so an object is described by whether it is
        // the document. The comparison uses the document's own dispatch pointer, and Release gives
        // back the reference that came with the result.
        if (result.vt == VT_DISPATCH && result.pdispVal != nullptr) {
            text = result.pdispVal == m_document.GetIDispatch(FALSE) ? "DISPATCH document" : "DISPATCH other";
            result.pdispVal->Release();
        }
        return text;
    }

    CFakeDocument m_document;
    CSystemCapacity m_capacity{&m_document, Record()};
};

TEST_F(SystemCapacityTest, AnswersItsValuesInTheirTypes)
{
    // The expected texts follow from the block in Record(). ObjectType and Parent do not come from
    // the block: they are the object's own answers.
    const std::pair<DISPID, std::string> cases[] = {
        {D::CameraLimit, "I4 6144"},
        {D::LogicalAlarmNumberLimit, "I4 16777217"},
        {D::MonitorOverlayXPositionLimit, "I2 -1"},
        {D::MonitorTitleLength, "I2 0"},
        {D::Comm2PortAvailable, "BOOL -1"},
        {D::Comm1PortAvailable, "BOOL 0"},
        {D::ObjectType, "I4 " + std::to_string(ObjectTypeCode::HardwareCapacity)},
        {D::Parent, "DISPATCH document"},
    };
    for (const auto& [dispid, expected] : cases)
        EXPECT_EQ(Get(dispid), expected) << Hex(static_cast<std::uint32_t>(dispid));
}

// Answers each capacity value as its position in the block plus one.
class CNumberedCapacity final : public IDispatch {
public:
    // Refuses every interface, so the record has to be read through the very pointer handed to
    // FromDispatch.
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because the object lives on the test's stack and must not delete
    // itself.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        // The answer is an I4 whatever the member's own type, which leaves the conversion to I2 or
        // BOOL to the code under test. Numbering from 1 keeps every value other than 0, so each
        // BOOL member has to read as TRUE.
        result->vt = VT_I4;
        result->lVal = dispid == D::ObjectType ? ObjectTypeCode::Capacity
                                               : static_cast<LONG>(CSystemCapacityRecord::IndexOf(dispid) + 1);
        return S_OK;
    }
};

// With a different number at each position, a property wired to another value's position answers
// the wrong number: index 4 must answer 5. BOOL members all answer -1, so a mix-up between two of
// them does not show here.
TEST(SystemCapacityMembers, EveryValueIsAReadOnlyPropertyOfItsOwn)
{
    CNumberedCapacity source;
    const auto record = CSystemCapacityRecord::FromDispatch(&source, 1);
    ASSERT_NE(record, nullptr);
    CFakeDocument document;
    CSystemCapacity capacity(&document, *record);
    for (std::size_t index = 0; index < CSystemCapacityRecord::kValueCount; ++index) {
        const DISPID dispid = D::Values[index];
        VARIANT result;
        ASSERT_EQ(Call(capacity, dispid, DISPATCH_PROPERTYGET, {}, result), S_OK) << Hex(dispid);
        const std::string number = std::to_string(index + 1);
        // The expected text takes its type from the result, so this test checks the number alone.
        // The types are checked against the member table in the test below.
        const std::string expected = result.vt == VT_BOOL ? "BOOL -1"
                                     : result.vt == VT_I2 ? "I2 " + number
                                                          : "I4 " + number;
        EXPECT_EQ(Describe(result), expected) << Hex(dispid);
        // A put has to be refused with an exception. Call overwrites result, which held a plain
        // number and needs no clearing first.
        EXPECT_EQ(Call(capacity, dispid, DISPATCH_PROPERTYPUT, {Long(1)}, result), DISP_E_EXCEPTION) << Hex(dispid);
    }
}

TEST(SystemCapacityMembers, EachDescribedValueIsFoundByItsNameAndAnswersInItsType)
{
    CNumberedCapacity source;
    const auto record = CSystemCapacityRecord::FromDispatch(&source, 1);
    ASSERT_NE(record, nullptr);
    CFakeDocument document;
    CSystemCapacity capacity(&document, *record);
    LPDISPATCH dispatch = capacity.GetIDispatch(FALSE);
    for (const SystemCapacityMembers::Member& member : SystemCapacityMembers::kAll) {
        // Widens the name one char at a time, which is right for plain ASCII member names. The
        // string also supplies the terminating null that GetIDsOfNames needs.
        std::u16string name(member.name, member.name + std::char_traits<char>::length(member.name));
        LPOLESTR names[] = {name.data()};
        // Starts as DISPID_UNKNOWN, so that a lookup that leaves it alone is reported as a
        // mismatch as well.
        DISPID found = DISPID_UNKNOWN;
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &found), S_OK) << member.name;
        EXPECT_EQ(found, member.dispid) << member.name;
        VARIANT result;
        ASSERT_EQ(Call(capacity, member.dispid, DISPATCH_PROPERTYGET, {}, result), S_OK) << member.name;
        EXPECT_EQ(result.vt, member.type) << member.name;
    }
}

}  // namespace

}  // namespace corvane::corvhw
