/*
 * Checks the encoding of call arguments, by-reference results and exception records by sending
 * each through a MarshalWriter into bytes and back through a MarshalReader. Both ends run in one
 * process and share one FakeMapper. The ByReference fixture plays caller and callee in turn:
 * CalleeResults decodes the arguments, changes the decoded copies and encodes the results, which
 * the tests then read back into the caller's own params. A table of hand-built messages covers
 * input that ReceivedArguments must refuse with a reason.
 */
#include "MarshalTestSupport.h"

#include "platform/ole/MarshalCall.h"

#include <gtest/gtest.h>

#include <string>

using namespace marshal_test;

namespace {

Bytes EncodeArguments(ole::ObjectRefMapper& mapper, const DISPPARAMS& params)
{
    ole::MarshalWriter writer(mapper);
    ole::WriteArguments(writer, params);
    EXPECT_EQ(writer.Failure(), S_OK);
    return writer.Bytes();
}

Bytes EncodeValue(ole::ObjectRefMapper& mapper, const VARIANT& value)
{
    ole::MarshalWriter writer(mapper);
    writer.Variant(value);
    return writer.Bytes();
}

// DISPPARAMS stores arguments last first, with the named ones at the front, so DISPID_PROPERTYPUT
// names args[0], the I4 5. The elements are compared by encoding both sides, which checks type and
// payload in one step.
TEST(Arguments, KeepTheirReverseOrderAndNames)
{
    FakeMapper mapper;
    VARIANT args[3];
    args[0].vt = VT_I4;
    args[0].lVal = 5;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = BstrFromUtf8("second");
    args[2].vt = VT_I2;
    args[2].iVal = 1;
    DISPID named[] = {DISPID_PROPERTYPUT};
    const DISPPARAMS params{args, named, 3, 1};
    const Bytes bytes = EncodeArguments(mapper, params);

    ole::MarshalReader reader(bytes, mapper);
    ole::ReceivedArguments received;
    ASSERT_TRUE(received.Read(reader)) << reader.Why();
    EXPECT_TRUE(reader.AtEnd());
    const DISPPARAMS& got = *received.Params();
    ASSERT_EQ(got.cArgs, 3u);
    ASSERT_EQ(got.cNamedArgs, 1u);
    EXPECT_EQ(got.rgdispidNamedArgs[0], DISPID_PROPERTYPUT);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(EncodeValue(mapper, got.rgvarg[i]), EncodeValue(mapper, args[i])) << i;
    VariantClear(&args[1]);
}

// The caller's by-reference arguments and what the callee makes of them.
class ByReference : public ::testing::Test {
protected:
    ByReference()
    {
        text = BstrFromUtf8("old");
        VariantInit(&variant);
        variant.vt = VT_I4;
        variant.lVal = 1;
        args[0].vt = VT_BYREF | VT_I2;
        args[0].piVal = &number;
        args[1].vt = VT_BYREF | VT_BSTR;
        args[1].pbstrVal = &text;
        args[2].vt = VT_BYREF | VT_VARIANT;
        args[2].pvarVal = &variant;
        args[3].vt = VT_I4;
        args[3].lVal = 9;
    }
    ~ByReference() override
    {
        SysFreeString(text);
        VariantClear(&variant);
    }

    // What the callee sends back after changing every by-reference value.
    Bytes CalleeResults()
    {
        // The callee works on decoded copies, so the changes below don't reach number, text or
        // variant until ReadByRefResults runs.
        const Bytes bytes = EncodeArguments(mapper, params);
        ole::MarshalReader reader(bytes, mapper);
        ole::ReceivedArguments received;
        EXPECT_TRUE(received.Read(reader)) << reader.Why();
        DISPPARAMS& got = *received.Params();
        EXPECT_EQ(*got.rgvarg[0].piVal, 3);
        EXPECT_EQ(Utf8FromBstr(*got.rgvarg[1].pbstrVal), "old");
        EXPECT_EQ(got.rgvarg[2].pvarVal->lVal, 1);
        *got.rgvarg[0].piVal = 42;
        // A callee that replaces a by-reference string has to free the old one first, by the COM
        // rule for in-out parameters; the same goes for the variant cleared below.
        SysFreeString(*got.rgvarg[1].pbstrVal);
        *got.rgvarg[1].pbstrVal = BstrFromUtf8("new");
        VariantClear(got.rgvarg[2].pvarVal);
        got.rgvarg[2].pvarVal->vt = VT_BSTR;
        got.rgvarg[2].pvarVal->bstrVal = BstrFromUtf8("became text");
        ole::MarshalWriter writer(mapper);
        ole::WriteByRefResults(writer, got);
        EXPECT_EQ(writer.Failure(), S_OK);
        return writer.Bytes();
    }

    FakeMapper mapper;
    SHORT number = 3;
    BSTR text;
    VARIANT variant;
    VARIANT args[4];
    DISPPARAMS params{args, nullptr, 4, 0};
};

TEST_F(ByReference, ValuesAreWrittenBackToTheCaller)
{
    const Bytes results = CalleeResults();
    ole::MarshalReader reader(results, mapper);
    ASSERT_TRUE(ole::ReadByRefResults(reader, params)) << reader.Why();
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(number, 42);
    EXPECT_EQ(Utf8FromBstr(text), "new");
    ASSERT_EQ(variant.vt, VT_BSTR);
    EXPECT_EQ(Utf8FromBstr(variant.bstrVal), "became text");
}

TEST_F(ByReference, DamagedResultsChangeNothing)
{
    const Bytes results = CalleeResults();
    // Three arguments are by reference, so a first byte of 2 disagrees with params. The second
    // case lacks only its last byte, so the earlier values are still whole; since none of them may
    // be stored, ReadByRefResults has to decode everything before it writes anything to the
    // caller.
    Bytes wrongCount = results;
    wrongCount[0] = 2;
    const Bytes cases[] = {wrongCount, Bytes(results.begin(), results.end() - 1)};
    for (const Bytes& damaged : cases) {
        ole::MarshalReader reader(damaged, mapper);
        EXPECT_FALSE(ole::ReadByRefResults(reader, params));
        EXPECT_EQ(number, 3);
        EXPECT_EQ(Utf8FromBstr(text), "old");
        EXPECT_EQ(variant.vt, VT_I4);
    }
}

struct HostileArguments {
    const char* name;
    Bytes bytes;
};

Bytes Words(std::initializer_list<std::uint32_t> words)
{
    Bytes out;
    for (std::uint32_t word : words)
        ole::AppendU32(out, word);
    return out;
}

Bytes Append(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Each message starts with the argument count, then the named count and the DISPIDs, then each
// argument as a little-endian type and its payload: {2, 0, 1, 0} is VT_I2 with value 1. In
// ByReferenceToNothing, 0x00, 0x40 reads as 0x4000, VT_BYREF with VT_EMPTY. TruncatedArgument
// announces two arguments but ends after the type of the second, a VT_I4 without its four bytes.
const HostileArguments kHostileArguments[] = {
    {"MoreNamedThanArguments", Append(Words({1, 2, 0, 0}), {2, 0, 1, 0})},
    {"CountLargerThanTheMessage", Append(Words({0x10000000, 0}), {2, 0, 1, 0})},
    {"UnknownArgumentType", Append(Words({1, 0}), {0xFF, 0x0F})},
    {"ByReferenceToNothing", Append(Words({1, 0}), {0x00, 0x40})},
    {"ByReferenceToByReference", Append(Words({1, 0}), {0x0C, 0x40, 0x02, 0x40, 1, 0})},
    {"TruncatedArgument", Append(Words({2, 0}), {2, 0, 1, 0, 3, 0})},
};

class HostileArgumentsTest : public ::testing::TestWithParam<HostileArguments> {};

TEST_P(HostileArgumentsTest, AreRefused)
{
    FakeMapper mapper;
    ole::MarshalReader reader(GetParam().bytes, mapper);
    ole::ReceivedArguments received;
    EXPECT_FALSE(received.Read(reader));
    EXPECT_STRNE(reader.Why(), "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, HostileArgumentsTest, ::testing::ValuesIn(kHostileArguments),
                         [](const auto& info) { return std::string(info.param.name); });

HRESULT FillIn(EXCEPINFO* info)
{
    info->bstrDescription = BstrFromUtf8("filled in late");
    return S_OK;
}

TEST(ExcepInfo, TravelsWholeAndDeferredTextIsFilledInFirst)
{
    FakeMapper mapper;
    EXCEPINFO sent{};
    sent.wCode = 0;
    sent.scode = E_ACCESSDENIED;
    sent.bstrSource = BstrFromUtf8("Camera.Server");
    sent.dwHelpContext = 17;
    // A function pointer means nothing in another process, so WriteExcepInfo has to call it before
    // encoding. The description is left null here, so its text can come only from FillIn.
    sent.pfnDeferredFillIn = FillIn;
    ole::MarshalWriter writer(mapper);
    ole::WriteExcepInfo(writer, sent);

    ole::MarshalReader reader(writer.Bytes(), mapper);
    EXCEPINFO got{};
    ASSERT_TRUE(ole::ReadExcepInfo(reader, got)) << reader.Why();
    EXPECT_EQ(got.scode, E_ACCESSDENIED);
    EXPECT_EQ(got.dwHelpContext, 17u);
    EXPECT_EQ(Utf8FromBstr(got.bstrSource), "Camera.Server");
    EXPECT_EQ(Utf8FromBstr(got.bstrDescription), "filled in late");
    EXPECT_EQ(got.bstrHelpFile, nullptr);
    // sent and got own separate strings, so both are freed; SysFreeString accepts the null ones.
    for (EXCEPINFO* info : {&sent, &got}) {
        SysFreeString(info->bstrSource);
        SysFreeString(info->bstrDescription);
        SysFreeString(info->bstrHelpFile);
    }
}

}  // namespace
