// The command script's start script name: the status records that set, clear or leave it,
// the get, the put's command and its end on the requester's sink, its refusals, the re-send
// and the live state.
#include "corvhw/tables/QSLScript.h"
#include "corvhw/tables/tests/DeviceFixture.h"

#include "shared/ScriptDispids.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane::corvhw {

namespace {

using namespace device_test;
namespace D = SystemCapacityDispid;
using Calls = std::vector<std::string>;

constexpr LONG kRequesterId = 5;
// Differs from kRequesterId, so a recorded call shows which of the two roles the sink was told in.
constexpr LONG kOtherId = 3;
constexpr DISPID kName = ScriptDispid::StarScriptName;

// The form in which a recorded call shows a string value. A cleared name is heard as empty text,
// so Named("") also stands for no name.
std::string Named(const char* text)
{
    return std::string("BSTR ") + text;
}

// Two sinks separate an answer from a broadcast: requester is never registered and hears something
// only because a call names it, while other is registered through Advise and hears changes made
// for somebody else. The members are public because the failure cases' prepare functions reach
// into the fixture from outside.
class QSLScriptTest : public ::testing::Test {
public:
    QSLScriptTest() : capacity(CapacityWith({{D::QSLScriptDataLengthLimit, 4096}})), script(&document, site, *capacity)
    {
        EXPECT_EQ(Method(script, ObjectDispid::Advise, {Dispatch(&other), Long(kOtherId)}), S_OK);
    }

    // The name as the get answers it: none for a null BSTR.
    std::optional<std::string> Name()
    {
        VARIANT result;
        EXPECT_EQ(Call(script, kName, DISPATCH_PROPERTYGET, {Dispatch(&requester), Long(kRequesterId)}, result), S_OK);
        EXPECT_EQ(result.vt, VT_BSTR);
        std::optional<std::string> name;
        // A null BSTR stays apart from an empty one here, which the sinks' text cannot show.
        if (result.bstrVal != nullptr)
            name = Utf8FromBstr(result.bstrVal);
        VariantClear(&result);
        return name;
    }
    // A status record of type (after its type byte) as the switcher's answer to the requester.
    std::size_t Record(BYTE type, const Bytes& record)
    {
        return script.OnEntryMessage(type, record, &requester, kRequesterId);
    }
    // The put of value, which it frees.
    HRESULT Put(VARIANT value) { return PutWith(script, kName, {Dispatch(&requester), Long(kRequesterId)}, value); }

    // The sinks come first and the script last, so the script is destroyed while everything it was
    // given still exists.
    RecordingSink requester;
    RecordingSink other;
    CFakeDocument document;
    CFakeDeviceSite site;
    std::unique_ptr<CSystemCapacityRecord> capacity;
    CQSLScript script;
};

struct RecordCase {
    const char* name;
    Bytes record;
    // The bytes the script reports as used, counted after the type byte; a smaller number than the
    // record's size leaves the rest for whoever reads on.
    std::size_t used;
    std::optional<std::string> after;  // the name, which was "XY"
};

class StarScriptNameRecords : public QSLScriptTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(StarScriptNameRecords, SetClearOrKeepTheNameAndTellEverySink)
{
    const RecordCase& c = GetParam();
    // Seeding a name first makes a kept name distinguishable from a cleared one; the calls this
    // causes are then dropped.
    ASSERT_EQ(Record(1, {0x00, 0x03, 'X', 'Y', 0x00}), 5u);
    requester.calls.clear();
    other.calls.clear();

    EXPECT_EQ(Record(1, c.record), c.used);
    EXPECT_EQ(Name(), c.after);
    // Both sinks are told the resulting name even when a malformed record left it unchanged, and a
    // cleared name arrives as empty text.
    const std::string told = Named(c.after.value_or("").c_str());
    EXPECT_EQ(requester.calls, Calls{Heard(kName, kRequesterId, S_OK, told)});
    EXPECT_EQ(other.calls, Calls{Heard(kName, kOtherId, kPropertyChanged, told)});
}

// The two-byte count, high byte first, includes the closing NUL: 0x0004 with "ABC" and NUL uses 2
// + 4 = 6 bytes and leaves the 0x61. A record that fails the checks is used up whole, as with the
// count of 9 that has only two bytes behind it, so all 4 bytes go.
INSTANTIATE_TEST_SUITE_P(
    Records, StarScriptNameRecords,
    ::testing::Values(RecordCase{"CountZeroClears", {0x00, 0x00, 0x61}, 2, std::nullopt},
                      RecordCase{"WholeRecordSets", {0x00, 0x04, 'A', 'B', 'C', 0x00, 0x61}, 6, "ABC"},
                      RecordCase{"FirstNulEndsTheName", {0x00, 0x04, 'A', 0x00, 'C', 0x00}, 6, "A"},
                      RecordCase{"LastByteNotNulKeeps", {0x00, 0x04, 'A', 'B', 'C', 'D', 0x61}, 7, "XY"},
                      RecordCase{"CountBeyondTheRecordKeeps", {0x00, 0x09, 'A', 0x00}, 4, "XY"},
                      RecordCase{"NoCountKeeps", {0x00}, 1, "XY"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes are those that would set "XY" as type 1, so only the type can be the reason that
// nothing changes and nobody is told.
TEST_F(QSLScriptTest, RecordsOfOtherTypesAreUsedUpUnread)
{
    EXPECT_EQ(Record(2, {0x00, 0x03, 'X', 'Y', 0x00}), 5u);
    EXPECT_EQ(Name(), std::nullopt);
    EXPECT_TRUE(requester.calls.empty());
    EXPECT_TRUE(other.calls.empty());
}

struct PutCase {
    const char* name;
    const char16_t* text;  // null: a null BSTR
    Bytes command;
};

class StarScriptNamePuts : public QSLScriptTest, public ::testing::WithParamInterface<PutCase> {};

// A successful put does not store the name itself. Until the switcher sends a record the name
// stays as it was, so the requester hears S_OK with empty text and the other sink hears nothing.
TEST_P(StarScriptNamePuts, SendTheLowBytesAndEndOnTheRequesterAlone)
{
    const PutCase& c = GetParam();
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = c.text == nullptr ? nullptr : SysAllocString(reinterpret_cast<LPCOLESTR>(c.text));
    EXPECT_EQ(Put(value), S_OK);
    ASSERT_EQ(site.owner.sent.size(), 1u);
    EXPECT_EQ(SentMessage(site.owner), c.command);

    site.owner.CompleteSent(S_OK);
    EXPECT_EQ(requester.calls, Calls{Heard(kName, kRequesterId, S_OK, Named(""))});
    EXPECT_TRUE(other.calls.empty());
    EXPECT_EQ(Name(), std::nullopt);
}

// After 0xB1 comes the same two-byte count as in the records. A null BSTR sends count 0 and no
// text, while an empty name sends count 1 and a lone NUL. Each character gives its low byte:
// U+0141 becomes 0x41 and U+00E9 becomes 0xE9.
INSTANTIATE_TEST_SUITE_P(
    Names, StarScriptNamePuts,
    ::testing::Values(PutCase{"TwoCharacters", u"AB", {0xB1, 0x00, 0x03, 'A', 'B', 0x00}},
                      PutCase{"NullBstr", nullptr, {0xB1, 0x00, 0x00}},
                      PutCase{"EmptyName", u"", {0xB1, 0x00, 0x01, 0x00}},
                      PutCase{"WideCharacters", u"\u0141\u00E9", {0xB1, 0x00, 0x03, 0x41, 0xE9, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QSLScriptTest, TheSwitchersRecordAnsweringThePutTellsTheRequesterOnce)
{
    ASSERT_EQ(Put(Bstr("AB")), S_OK);
    // Passing on the sink and id received here marks the record as the requester's answer. It
    // hears S_OK, the registered sink hears a change, and no second report for the same put may
    // follow.
    AnswerWithMessage(site.owner, [&](IDispatch* sink, LONG id) {
        script.OnEntryMessage(1, Bytes{0x00, 0x03, 'A', 'B', 0x00}, sink, id);
    });
    EXPECT_EQ(requester.calls, Calls{Heard(kName, kRequesterId, S_OK, Named("AB"))});
    EXPECT_EQ(other.calls, Calls{Heard(kName, kOtherId, kPropertyChanged, Named("AB"))});
    EXPECT_EQ(Name(), "AB");
}

struct FailureCase {
    const char* name;
    // Runs after the name "Q" is in place and before the put.
    std::function<void(QSLScriptTest&)> prepare;
    HRESULT answer;  // the switcher's, when the command went out
    HRESULT heard;
};

class StarScriptNameFailures : public QSLScriptTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StarScriptNameFailures, ReachTheRequesterAloneWithTheCurrentName)
{
    const FailureCase& c = GetParam();
    ASSERT_EQ(Record(1, {0x00, 0x02, 'Q', 0x00}), 4u);
    requester.calls.clear();
    other.calls.clear();
    c.prepare(*this);
    // The put itself returns S_OK even when it fails; the failure reaches the caller only through
    // the sink, with the name still held ("Q") and not the one attempted.
    EXPECT_EQ(Put(Bstr("AB")), S_OK);
    // When nothing was sent there is no command to complete, so the report must already have come
    // from the put.
    if (!site.owner.sent.empty())
        site.owner.CompleteSent(c.answer);
    EXPECT_EQ(requester.calls, Calls{Heard(kName, kRequesterId, c.heard, Named("Q"))});
    EXPECT_TRUE(other.calls.empty());
}

// The first two cases carry S_OK as the switcher's answer but expect E_FAIL, so the status heard
// must be the script's own. The last expects the switcher's code to be passed on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Failures, StarScriptNameFailures,
    ::testing::Values(FailureCase{"NoLink", [](QSLScriptTest& t) { t.site.owner.onLine = FALSE; }, S_OK, E_FAIL},
                      FailureCase{"Detached", [](QSLScriptTest& t) { t.script.Detach(nullptr); }, S_OK, E_FAIL},
                      FailureCase{"Refused", [](QSLScriptTest&) {}, static_cast<HRESULT>(0xA0000181),
                                  static_cast<HRESULT>(0xA0000181)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QSLScriptTest, APutOfAnythingButAStringIsATypeMismatchAndSendsNothing)
{
    VARIANT result;
    DISPID named = DISPID_PROPERTYPUT;
    // DISPPARAMS holds arguments last to first, so the new value stands at index 0, where a
    // property put expects the argument named DISPID_PROPERTYPUT.
    VARIANT args[] = {Long(7), Long(kRequesterId), Dispatch(&requester)};
    DISPPARAMS params{args, &named, 3, 1};
    EXCEPINFO error{};
    // Invoke is called directly because the type mismatch is raised as an exception: the return
    // value says only that, and the actual code is in the EXCEPINFO, whose strings the caller must
    // free.
    EXPECT_EQ(
        script.GetIDispatch(FALSE)->Invoke(kName, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, &result, &error, nullptr),
        DISP_E_EXCEPTION);
    EXPECT_EQ(error.scode, DISP_E_TYPEMISMATCH);
    SysFreeString(error.bstrSource);
    SysFreeString(error.bstrDescription);
    for (VARIANT& arg : args)
        VariantClear(&arg);
    EXPECT_TRUE(site.owner.sent.empty());
    EXPECT_TRUE(requester.calls.empty());
}

TEST_F(QSLScriptTest, ANameTooLongForTheCommandsCountIsRefusedUnsent)
{
    VARIANT value;
    value.vt = VT_BSTR;
    // 0xFFFF characters and the closing NUL make 0x10000 bytes, one more than a two-byte count can
    // express. Unlike a wrong type, this is reported on the sink while the put returns S_OK.
    const std::u16string name(0xFFFF, u'N');
    value.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(name.data()), static_cast<UINT>(name.size()));
    EXPECT_EQ(Put(value), S_OK);
    EXPECT_TRUE(site.owner.sent.empty());
    EXPECT_EQ(requester.calls, Calls{Heard(kName, kRequesterId, E_INVALIDARG, Named(""))});
}

TEST_F(QSLScriptTest, TheResendAndTheLiveStateCarryTheName)
{
    const auto liveState = [&] {
        CString block("x");
        script.AppendLiveState(block);
        return Bytes(block.GetString(), block.GetString() + block.GetLength());
    };
    // A name never set is still written, as count 0. After the 0x07 the bytes match those of the
    // put's command for the same name.
    EXPECT_EQ(liveState(), (Bytes{'x', 0x07, 0xB1, 0x00, 0x00}));
    ASSERT_EQ(Record(1, {0x00, 0x03, 'A', 'B', 0x00}), 5u);
    EXPECT_EQ(liveState(), (Bytes{'x', 0x07, 0xB1, 0x00, 0x03, 'A', 'B', 0x00}));

    requester.calls.clear();
    other.calls.clear();
    script.SendAllHardwarePropertyChangeNotifications(&requester, kRequesterId);
    // A re-send reaches the requester as an answer carrying the name.
    EXPECT_EQ(requester.calls, Calls{Heard(kName, kRequesterId, S_OK, Named("AB"))});
    EXPECT_TRUE(other.calls.empty());
}

}  // namespace

}  // namespace corvane::corvhw
