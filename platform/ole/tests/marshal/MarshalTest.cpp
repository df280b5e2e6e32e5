/*
 * Checks how single VARIANT values are encoded and decoded. The round-trip tests build a value,
 * encode it in SetUp and then decode the bytes whole and cut short at each length; the writer
 * tests pass types it has to refuse; the hostile tests hand the reader bytes put together from
 * Le16, Le32, Cat, Ref and Nested. One static g_object serves the object cases, so a test that
 * leaves its reference count above zero also fails later tests that check it.
 */
#include "MarshalTestSupport.h"

#include "platform/ole/SafeArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace marshal_test;

namespace {

CountedObject g_object;

Bytes Encode(ole::ObjectRefMapper& mapper, const VARIANT& value)
{
    ole::MarshalWriter writer(mapper);
    writer.Variant(value);
    EXPECT_EQ(writer.Failure(), S_OK);
    return writer.Bytes();
}

// Fills array indexes from lowerBound upwards: Vector(VT_I2, 1, {-1, 2, 32767}) writes elements 1,
// 2 and 3. SafeArrayPutElement reads as many bytes as the element type has, so slot must point to
// a local of exactly that type; types other than I2, UI1 and I4 get the VARIANT, which suits only
// VT_VARIANT arrays.
SAFEARRAY* Vector(VARTYPE vt, LONG lowerBound, std::initializer_list<LONG> values)
{
    SAFEARRAY* array = SafeArrayCreateVector(vt, lowerBound, static_cast<ULONG>(values.size()));
    LONG index = lowerBound;
    for (LONG value : values) {
        SHORT i2 = static_cast<SHORT>(value);
        BYTE ui1 = static_cast<BYTE>(value);
        LONG i4 = value;
        VARIANT element;
        VariantInit(&element);
        element.vt = VT_I4;
        element.lVal = value;
        void* slot = vt == VT_I2    ? static_cast<void*>(&i2)
                     : vt == VT_UI1 ? static_cast<void*>(&ui1)
                     : vt == VT_I4  ? static_cast<void*>(&i4)
                                    : static_cast<void*>(&element);
        SafeArrayPutElement(array, &index, slot);
        ++index;
    }
    return array;
}

// GoogleTest appends name to the test name, so it has to be unique in the table and made of
// letters, digits or underscores. The VARIANT owns whatever make puts in it.
struct ValueCase {
    const char* name;
    void (*make)(VARIANT&);
};

const ValueCase kValues[] = {
    {"Empty", [](VARIANT& v) { v.vt = VT_EMPTY; }},
    {"Null", [](VARIANT& v) { v.vt = VT_NULL; }},
    {"I2", [](VARIANT& v) { v.vt = VT_I2, v.iVal = -12345; }},
    {"I4", [](VARIANT& v) { v.vt = VT_I4, v.lVal = -2000000000; }},
    {"R4", [](VARIANT& v) { v.vt = VT_R4, v.fltVal = -1.5e-7f; }},
    {"R8", [](VARIANT& v) { v.vt = VT_R8, v.dblVal = 6.02214076e23; }},
    {"Bool", [](VARIANT& v) { v.vt = VT_BOOL, v.boolVal = VARIANT_TRUE; }},
    {"Error", [](VARIANT& v) { v.vt = VT_ERROR, v.scode = DISP_E_PARAMNOTFOUND; }},
    {"Date", [](VARIANT& v) { v.vt = VT_DATE, v.date = 45000.75; }},
    {"UI1", [](VARIANT& v) { v.vt = VT_UI1, v.bVal = 0xFE; }},
    {"Bstr", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = BstrFromUtf8("Grüße, Kamera 7"); }},
    {"EmptyBstr", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SysAllocString(u""); }},
    {"NullBstr", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = nullptr; }},
    {"OddByteBstrWithNuls", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SysAllocStringByteLen("a\0b\0\xff", 5); }},
    {"ArrayI2",
     [](VARIANT& v) {
         v.vt = VT_ARRAY | VT_I2, v.parray = Vector(VT_I2, 1, {-1, 2, 32767});
     }},
    {"ArrayI4",
     [](VARIANT& v) {
         v.vt = VT_ARRAY | VT_I4, v.parray = Vector(VT_I4, 0, {7, -70000});
     }},
    {"ArrayUI1",
     [](VARIANT& v) {
         v.vt = VT_ARRAY | VT_UI1, v.parray = Vector(VT_UI1, 0, {0, 255, 3});
     }},
    {"EmptyArray", [](VARIANT& v) { v.vt = VT_ARRAY | VT_I4, v.parray = Vector(VT_I4, 5, {}); }},
    {"NullArray", [](VARIANT& v) { v.vt = VT_ARRAY | VT_UI1, v.parray = nullptr; }},
    {"ArrayOfVariants",
     [](VARIANT& v) {
         v.vt = VT_ARRAY | VT_VARIANT;
         v.parray = Vector(VT_VARIANT, 0, {1, 2});
         VARIANT text;
         text.vt = VT_BSTR;
         text.bstrVal = BstrFromUtf8("third");
         LONG index = 1;
         // Replaces the 2 at index 1. The array stores its own copy of the string, so text still
         // has to be cleared here.
         SafeArrayPutElement(v.parray, &index, &text);
         VariantClear(&text);
     }},
    {"Dispatch", [](VARIANT& v) { v.vt = VT_DISPATCH, v.pdispVal = &g_object, g_object.AddRef(); }},
    {"NullUnknown", [](VARIANT& v) { v.vt = VT_UNKNOWN, v.punkVal = nullptr; }},
};

class ValueRoundTrip : public ::testing::TestWithParam<ValueCase> {
protected:
    void SetUp() override
    {
        VariantInit(&original);
        GetParam().make(original);
        encoded = Encode(mapper, original);
    }
    void TearDown() override
    {
        // The original's reference goes first, so a count other than zero comes from decoding: one
        // left behind by a refused read, or one released twice.
        VariantClear(&original);
        EXPECT_EQ(g_object.references, 0u) << "references leaked or lost";
    }

    FakeMapper mapper;
    VARIANT original;
    Bytes encoded;
};

TEST_P(ValueRoundTrip, ComesBackTheSame)
{
    ole::MarshalReader reader(encoded, mapper);
    VARIANT decoded;
    ASSERT_TRUE(reader.Variant(decoded)) << reader.Why();
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(decoded.vt, original.vt);
    // Encoding again compares payloads of every kind at once, but it can't show a difference that
    // the writer itself drops, hence the direct checks of strings and object pointers below.
    EXPECT_EQ(Encode(mapper, decoded), encoded);
    if (original.vt == VT_BSTR && original.bstrVal != nullptr) {
        ASSERT_NE(decoded.bstrVal, nullptr);
        ASSERT_EQ(SysStringByteLen(decoded.bstrVal), SysStringByteLen(original.bstrVal));
        EXPECT_EQ(std::memcmp(decoded.bstrVal, original.bstrVal, SysStringByteLen(original.bstrVal)), 0);
    }
    if (original.vt == VT_BSTR && original.bstrVal == nullptr) {
        EXPECT_EQ(decoded.bstrVal, nullptr) << "null and empty strings stay apart";
    }
    if (original.vt == VT_DISPATCH) {
        EXPECT_EQ(decoded.pdispVal, &g_object);
    }
    VariantClear(&decoded);
}

TEST_P(ValueRoundTrip, EveryTruncationIsRefusedAndFreesWhatItRead)
{
    // Stops short of the full size, which is valid. An I4 takes 2 bytes of type and 4 of value, so
    // lengths 0 to 5 are tried.
    for (std::size_t length = 0; length < encoded.size(); ++length) {
        ole::MarshalReader reader(std::span<const std::uint8_t>(encoded).first(length), mapper);
        // Not initialised here: a refused read has to set VT_EMPTY itself, which also means there
        // is nothing to clear.
        VARIANT decoded;
        EXPECT_FALSE(reader.Variant(decoded)) << "length " << length;
        EXPECT_EQ(decoded.vt, VT_EMPTY);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ValueRoundTrip, ::testing::ValuesIn(kValues),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what cannot be sent -------------------------------------------------------------------

TEST(MarshalWriter, RefusesTypesThatCannotTravel)
{
    FakeMapper mapper;
    // Only the type is set, so the refusal has to come before any payload is used. VT_VARIANT is
    // valid as an array element type or by reference, not as a value's own type.
    const VARTYPE refused[] = {VT_CY, VT_I8, VT_VARIANT, VT_ARRAY | VT_BSTR, VT_BYREF | VT_EMPTY, 0x0FFF};
    for (VARTYPE vt : refused) {
        VARIANT value;
        VariantInit(&value);
        value.vt = vt;
        ole::MarshalWriter writer(mapper);
        writer.Variant(value);
        EXPECT_EQ(writer.Failure(), DISP_E_BADVARTYPE) << vt;
    }
}

TEST(MarshalWriter, RefusesAnArrayWhoseElementsAreNotItsType)
{
    FakeMapper mapper;
    VARIANT value;
    value.vt = VT_ARRAY | VT_I2;
    value.parray = Vector(VT_I4, 0, {1});
    ole::MarshalWriter writer(mapper);
    writer.Variant(value);
    EXPECT_EQ(writer.Failure(), DISP_E_BADVARTYPE);
    VariantClear(&value);
}

// ---- hostile input -------------------------------------------------------------------------

Bytes Le16(std::uint16_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

Bytes Le32(std::uint32_t v)
{
    Bytes out;
    ole::AppendU32(out, v);
    return out;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Encodes an object reference in 1 + 4 + 8 + 8 + 1 = 22 bytes, starting with the marker 1.
// Ref(4242, 77, 1, 1) would match FakeMapper's owner and the first object it has seen.
Bytes Ref(std::int32_t pid, std::uint64_t startTime, std::uint64_t id, std::uint8_t face)
{
    Bytes out{1};
    ole::AppendU32(out, static_cast<std::uint32_t>(pid));
    ole::AppendU64(out, startTime);
    ole::AppendU64(out, id);
    out.push_back(face);
    return out;
}

// Arrays of VARIANTs, each holding the next, depth deep.
Bytes Nested(int depth)
{
    // Built from the inside out: each round puts 11 bytes (type, marker, lower bound 0, count 1)
    // before what is there, so Nested(7) is 6 + 77 = 83 bytes.
    Bytes out = Cat({Le16(VT_I4), Le32(1)});
    for (int i = 0; i < depth; ++i)
        out = Cat({Le16(VT_ARRAY | VT_VARIANT), {1}, Le32(0), Le32(1), out});
    return out;
}

struct HostileCase {
    const char* name;
    Bytes bytes;
};

// In ArrayCountLargerThanTheMessage, 0x40000000 elements of 4 bytes come to 2^32, which wraps to 0
// in 32 bits, so a size check by plain 32-bit multiplication would let that count through.
// Nested(20) is well formed, so only its depth can get it refused.
const HostileCase kHostile[] = {
    {"UnknownType", Le16(0x0FFF)},
    {"CurrencyIsNotSent", Cat({Le16(VT_CY), Bytes(8, 0)})},
    {"BareVariantType", Cat({Le16(VT_VARIANT), Le16(VT_I2), Le16(1)})},
    {"ByRefWhereAValueStands", Cat({Le16(VT_BYREF | VT_I2), Le16(1)})},
    {"ArrayOfStrings", Cat({Le16(VT_ARRAY | VT_BSTR), {1}, Le32(0), Le32(0)})},
    {"StringLongerThanTheMessage", Cat({Le16(VT_BSTR), Le32(0x7FFFFFF0), Bytes(6, 'x')})},
    {"ArrayCountLargerThanTheMessage", Cat({Le16(VT_ARRAY | VT_I4), {1}, Le32(0), Le32(0x40000000), Le32(1)})},
    {"BadArrayMarker", Cat({Le16(VT_ARRAY | VT_I4), {2}, Le32(0), Le32(0)})},
    {"NestedTooDeeply", Nested(20)},
    {"BadObjectMarker", Cat({Le16(VT_DISPATCH), {7}})},
    {"UnknownInterface", Cat({Le16(VT_UNKNOWN), Ref(4242, 77, 1, 9)})},
    {"ObjectOfAnotherProcess", Cat({Le16(VT_DISPATCH), Ref(1, 2, 1, 1)})},
    {"ObjectNeverHandedOut", Cat({Le16(VT_DISPATCH), Ref(4242, 77, 99, 1)})},
    {"DispatchSentAsUnknownFace", Cat({Le16(VT_DISPATCH), Ref(4242, 77, 1, 0)})},
};

class HostileValue : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileValue, IsRefusedWithAReason)
{
    FakeMapper mapper;
    // Makes g_object object 1 without taking a reference, so the cases that name id 1 with the
    // right owner fail for their interface and not for a missing object.
    mapper.objects.push_back(&g_object);
    ole::MarshalReader reader(GetParam().bytes, mapper);
    VARIANT decoded;
    EXPECT_FALSE(reader.Variant(decoded));
    EXPECT_EQ(decoded.vt, VT_EMPTY);
    EXPECT_STRNE(reader.Why(), "");
    EXPECT_EQ(g_object.references, 0u);
}

INSTANTIATE_TEST_SUITE_P(Values, HostileValue, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarshalReader, AcceptsNestingUpToItsLimit)
{
    FakeMapper mapper;
    const Bytes bytes = Nested(7);
    ole::MarshalReader reader(bytes, mapper);
    VARIANT decoded;
    ASSERT_TRUE(reader.Variant(decoded)) << reader.Why();
    VariantClear(&decoded);
}

}  // namespace
