/*
 * Exercises CSystemCapacity in three ways: the data length a specification version implies,
 * equality over just that length, and the copy FromDispatch makes of an automation object. The
 * length table comes first because the other tests lean on it: version 640 means 198 bytes, which
 * decides the byte positions changed in the equality cases. For the copy, a fake IDispatch is
 * filled from simulator values, and the resulting bytes are compared with the block the simulator
 * builds from the same values. The last test varies what the fake lacks or fails to deliver, and
 * checks when no copy is made.
 */
#include "corvhw/link/console/SystemCapacity.h"

#include "shared/SystemCapacityDispids.h"
#include "tools/switchersim/CapacityBlock.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The version is signed, so the table can include -1, which must get the shortest layout, 156
// bytes, like version 119.
struct LengthCase {
    std::int16_t version;
    std::size_t length;
};

class DataLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(DataLengthTest, FollowsTheVersion)
{
    EXPECT_EQ(CSystemCapacity::GetDataLength(GetParam().version), GetParam().length);
}

// Both ends of every range.
INSTANTIATE_TEST_SUITE_P(Versions, DataLengthTest,
                         ::testing::Values(LengthCase{-1, 156}, LengthCase{119, 156}, LengthCase{120, 158},
                                           LengthCase{121, 160}, LengthCase{403, 160}, LengthCase{404, 164},
                                           LengthCase{406, 164}, LengthCase{407, 165}, LengthCase{408, 167},
                                           LengthCase{560, 167}, LengthCase{561, 168}, LengthCase{562, 168},
                                           LengthCase{563, 169}, LengthCase{564, 193}, LengthCase{576, 193},
                                           LengthCase{577, 196}, LengthCase{639, 196}, LengthCase{640, 198},
                                           LengthCase{32767, 198}));

// Blocks of equal length and fill are identical, so one altered byte is the sole difference in a
// case.
std::vector<std::uint8_t> Data(std::size_t length, std::uint8_t fill = 1)
{
    return std::vector<std::uint8_t>(length, fill);
}

TEST(SystemCapacityIsEqual, ComparesTheVersionsDataLengthOnly)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> mine;
        std::vector<std::uint8_t> other;
        BOOL equal;
    } cases[] = {
        {"Same", Data(198), Data(198), TRUE},
        {"BytesPastTheLengthDiffer", Data(200, 1),
         [] {
             auto d = Data(200, 1);
             // Index 199 lies beyond the 198 bytes that version 640 uses, so the change must go
             // unnoticed.
             d[199] = 9;
             return d;
         }(),
         TRUE},
        {"LastByteDiffers", Data(198),
         [] {
             auto d = Data(198);
             // Index 197 is the last of the 198 bytes that count.
             d[197] = 9;
             return d;
         }(),
         FALSE},
        {"OtherTooShort", Data(198), Data(197), FALSE},
        {"MineTooShort", Data(197), Data(198), FALSE},
    };
    for (const auto& c : cases) {
        // Both objects get the same remaining arguments, leaving the data as the one thing that
        // can make them unequal.
        const CSystemCapacity mine(nullptr, c.mine, 1, 640);
        const CSystemCapacity other(nullptr, c.other, 1, 640);
        EXPECT_EQ(mine.IsEqual(other), c.equal) << c.name;
    }
}

namespace D = SystemCapacityDispid;

// A capacity object of the configuration server: answers its properties as I4 values, a
// property it lacks with DISP_E_MEMBERNOTFOUND, and those in `failing` with their failure.
class CFakeCapacity final : public IDispatch {
public:
    CFakeCapacity(const switchersim::CapacityValues& values, std::int16_t version)
    {
        // Ids and values are paired by index, so D::Values must list the ids in the order of
        // CapacityValues.
        for (std::size_t i = 0; i < switchersim::kCapacityValueCount; ++i)
            properties[D::Values[i]] = values[i];
        properties[D::Version] = version;
        properties[D::ObjectType] = 0x1A00000;
    }

    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the fake lives on the test's stack, so releasing it must not delete it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names cannot be resolved here, so a reader has to ask for properties by DISPID.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        if (flags != DISPATCH_PROPERTYGET)
            return DISP_E_MEMBERNOTFOUND;
        // Looked up before the values, so an id present in both maps reports its failure.
        if (const auto failure = failing.find(dispid); failure != failing.end())
            return failure->second;
        const auto property = properties.find(dispid);
        if (property == properties.end())
            return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_I4;
        result->lVal = property->second;
        return S_OK;
    }

    std::map<DISPID, LONG> properties;
    std::map<DISPID, HRESULT> failing;
};

class CapacityFromDispatchTest : public ::testing::TestWithParam<std::int16_t> {};

// What the copy holds is what a switcher of that version would send for the same values.
TEST_P(CapacityFromDispatchTest, TakesTheVersionsLayout)
{
    // One set of values feeds both the fake and the expected block, so a mismatch points to the
    // layout.
    const switchersim::CapacityValues values = switchersim::ModelCapacity(5);
    CFakeCapacity object(values, GetParam());
    const std::unique_ptr<CSystemCapacity> copy = CSystemCapacity::FromDispatch(&object, 5);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSpecificationVersion(), GetParam());
    EXPECT_EQ(copy->GetModel(), 5);
    const auto data = copy->GetData();
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.end()),
              switchersim::CapacityData(values, static_cast<std::uint16_t>(GetParam())));
    EXPECT_EQ(data.size(), CSystemCapacity::GetDataLength(GetParam()));
}

// One version for each of the eleven lengths, from 119 with 156 bytes to 640 with 198.
INSTANTIATE_TEST_SUITE_P(Versions, CapacityFromDispatchTest,
                         ::testing::Values(119, 120, 121, 404, 407, 408, 561, 563, 564, 577, 640));

// AudioGroupLimit shows the rule: at version 500 its absence is forgiven, at 600 it is not. Any
// other failure, such as E_FAIL, prevents the copy even at 500.
TEST(CapacityFromDispatch, YieldsNothingUnlessEveryPropertyItsVersionCarriesIsRead)
{
    struct Case {
        const char* name;
        std::int16_t version;
        LONG objectType;
        DISPID lacking;
        std::map<DISPID, HRESULT> failing;
        bool copied;
    };
    const Case cases[] = {
        {"LacksAPropertyOfALaterVersion", 500, 0x1A00000, D::AudioGroupLimit, {}, true},
        {"LacksAPropertyItsVersionCarries", 600, 0x1A00000, D::AudioGroupLimit, {}, false},
        {"PropertyOfALaterVersionFails", 500, 0x1A00000, 0, {{D::AudioGroupLimit, E_FAIL}}, false},
        {"PropertyItsVersionCarriesFails", 640, 0x1A00000, 0, {{D::CharacterSetSize, E_ACCESSDENIED}}, false},
        {"VersionUnreadable", 640, 0x1A00000, 0, {{D::Version, E_FAIL}}, false},
        {"HardwareServersCapacity", 640, 0x1A01000, 0, {}, true},
        {"CommunicationPortSetUp", 640, 0x1910000, 0, {}, false},
    };
    for (const Case& c : cases) {
        CFakeCapacity object(switchersim::ModelCapacity(2), c.version);
        object.properties[D::ObjectType] = c.objectType;
        // Erasing an id the map does not hold changes nothing, so rows with 0 can share this step.
        object.properties.erase(c.lacking);
        object.failing = c.failing;
        EXPECT_EQ(CSystemCapacity::FromDispatch(&object, 2) != nullptr, c.copied) << c.name;
    }
    EXPECT_EQ(CSystemCapacity::FromDispatch(nullptr, 2), nullptr);
}

}  // namespace
