/*
 * Exercises a dispatcher that takes one Invoke and, when its first argument is an enumeration of
 * cookies, repeats the call on the object of each cookie. The fixture owns a document, a table of
 * 250 rows and the dispatcher; a test fills args in call order, and Call turns them into
 * DISPPARAMS and leaves the outcome in result, info and argErr. CRecordingEnum stands in for the
 * client's enumeration and shows how much of it was fetched. The last group adds recorded dispatch
 * objects that play the hardware server, to see that an advise on all rows reaches their twins as
 * one call.
 */
#include "shared/automation/VectorDispatcher.h"

#include "corv/core/model/HardwareBindingTable.h"
#include "corv/core/model/tests/EnumerationHelpers.h"
#include "corv/core/model/tests/ModelFixture.h"
#include "corv/core/model/tests/RecordingSink.h"

#include "shared/ObjectDispids.h"
#include "shared/RowDispids.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/WinApp.h"
#include "platform/ole/EnumVariant.h"
#include "platform/ole/UnknownImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

using namespace model_test;
using namespace sink_test;

namespace {

// Put in argErr before a call, so a test that finds it afterwards knows that the dispatcher did
// not write there.
constexpr UINT kUntouched = 0xDEAD;
constexpr LONG kId = 7;

// Copies of its values, recording how many elements each Next asked for.
class CRecordingEnum final : public CUnknownImpl<IEnumVARIANT, IID_IEnumVARIANT> {
public:
    explicit CRecordingEnum(std::vector<RecordedVariant> values) : m_values(std::move(values)) {}

    // Hands out at most what is left and answers S_FALSE when that is less than was asked. With
    // 250 values and requests of 100 it gives 100, 100, 50 and then 0, the last two with S_FALSE.
    HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override
    {
        requests.push_back(celt);
        // m_position never passes the size, so the unsigned subtraction cannot wrap.
        const ULONG count = std::min<ULONG>(celt, static_cast<ULONG>(m_values.size()) - m_position);
        for (ULONG i = 0; i < count; ++i) {
            // VariantCopy clears its destination first, so a slot that the caller left
            // uninitialized has to be made empty before it.
            VariantInit(&rgVar[i]);
            VariantCopy(&rgVar[i], &m_values[m_position++].value);
        }
        if (pCeltFetched != nullptr)
            *pCeltFetched = count;
        return count == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT Reset() override
    {
        // Only the position goes back; requests keeps what was asked before.
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

    std::vector<ULONG> requests;

private:
    std::vector<RecordedVariant> m_values;
    ULONG m_position = 0;
};

RecordedVariant ObjectVariant(IDispatch* object)
{
    // The local only borrows the pointer: it is neither counted here nor cleared at the end.
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    return RecordedVariant(v);
}

RecordedVariant UnknownVariant(IUnknown* object)
{
    VARIANT v;
    v.vt = VT_UNKNOWN;
    v.punkVal = object;
    return RecordedVariant(v);
}

RecordedVariant TextVariant(const char16_t* text)
{
    VARIANT v;
    v.vt = VT_BSTR;
    // The local owns this string, so it is cleared once the copy that is returned has been made.
    v.bstrVal = SysAllocString(text);
    RecordedVariant copy(v);
    VariantClear(&v);
    return copy;
}

// Snapshots the records in the order of the walk as plain pairs, which compare with ==. The sinks
// are not counted, so the pairs serve only for comparing.
std::vector<std::pair<IDispatch*, LONG>> Records(CNoRawDataCorvaneObject& object)
{
    std::vector<std::pair<IDispatch*, LONG>> records;
    object.GetAdviseList().Walk([&](CAdviseRecord& record) { records.emplace_back(record.GetSink(), record.GetId()); });
    return records;
}

// A document with a table of 250 rows, its centralized dispatcher, and a client that calls it.
class VectorDispatcherTest : public testing::Test {
protected:
    static constexpr LONG kRows = 250;

    VectorDispatcherTest()
    {
        // Rows count from 1 and cookies from 0: the cookie of row n is cookies[n - 1].
        for (LONG n = 1; n <= kRows; ++n)
            cookies.push_back(table.Row(n)->GetCookie());
    }
    ~VectorDispatcherTest() override
    {
        // This body runs before the members are destroyed, so the dispatcher is released while the
        // document and the table still exist.
        ClearInfo();
        dispatcher->Release();
    }

    // An enumeration argument over values; the test reads its requests while args hold it.
    CRecordingEnum* AddEnum(const std::vector<LONG>& values)
    {
        std::vector<RecordedVariant> elements;
        for (LONG value : values)
            elements.push_back(LongVariant(value));
        return AddEnum(std::move(elements));
    }
    CRecordingEnum* AddEnum(std::vector<RecordedVariant> values)
    {
        auto* enumerator = new CRecordingEnum(std::move(values));
        args.push_back(UnknownVariant(enumerator));
        // Gives back the creation reference; the pointer returned is borrowed and ends with the
        // argument in args.
        enumerator->Release();
        return enumerator;
    }
    std::vector<LONG> FirstCookies(LONG count) const { return {cookies.begin(), cookies.begin() + count}; }

    // Calls the dispatcher with args (in call order; named names the last ones, or only counts
    // them when namesMissing) and checks that the caller's arguments come back as they went.
    HRESULT Call(DISPID dispid, WORD flags, const std::vector<DISPID>& named = {}, bool wantResult = true,
                 bool namesMissing = false)
    {
        // Everything a call can write is reset first, so that a test with several calls never
        // reads an earlier outcome, and the old strings are freed before their pointers are
        // overwritten.
        ClearInfo();
        result = RecordedVariant();
        argErr = kUntouched;
        std::vector<VARIANT> rgvarg(args.size());
        // DISPPARAMS holds the arguments last first: {cookies, sink, id} becomes {id, sink,
        // cookies}. These are bitwise copies whose contents still belong to args, so they are not
        // cleared here.
        std::transform(args.rbegin(), args.rend(), rgvarg.begin(), [](const RecordedVariant& v) { return v.value; });
        const std::vector<VARIANT> before = rgvarg;
        std::vector<DISPID> names = named;
        // With namesMissing the count of named arguments stays and only the pointer to their
        // dispids is null.
        DISPPARAMS params{rgvarg.data(), namesMissing ? nullptr : names.data(), static_cast<UINT>(rgvarg.size()),
                          static_cast<UINT>(names.size())};
        const HRESULT hr = dispatcher->Invoke(dispid, IID_NULL, 0, flags, &params, wantResult ? &result.value : nullptr,
                                              &info, &argErr);
        // Comparing the bytes shows an argument converted, cleared or replaced in place. An empty
        // vector may have a null data pointer, which memcmp must not get.
        EXPECT_TRUE(rgvarg.empty() || std::memcmp(before.data(), rgvarg.data(), sizeof(VARIANT) * rgvarg.size()) == 0)
            << "the caller's arguments are as they came";
        return hr;
    }

    std::vector<RecordedVariant> Results()
    {
        // A result of another type is noted as a failure and read as no elements, so its bits are
        // never used as a pointer.
        EXPECT_EQ(result.value.vt, VT_UNKNOWN);
        return result.value.vt == VT_UNKNOWN ? ReadElements(result.value.punkVal) : std::vector<RecordedVariant>{};
    }

    void ClearInfo()
    {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
        // Zeroing the pointers keeps the next ClearInfo from freeing the strings twice;
        // SysFreeString accepts null.
        info = EXCEPINFO{};
    }

    // Members are built in this order and destroyed in reverse: the table needs the document, and
    // the dispatcher needs the document's dispatch.
    CWinApp app{"VectorTest"};
    CTestDocument document;
    CTestTable table{&document, kRows};
    // Created with a reference that the destructor releases. FALSE asks for the document's
    // dispatch without adding a reference.
    CVectorDispatcher* dispatcher = new CVectorDispatcher(document.GetIDispatch(FALSE));
    CComPtr<CRecordingSink> sink = MakeSink();
    std::vector<LONG> cookies;
    std::vector<RecordedVariant> args;
    RecordedVariant result;
    EXCEPINFO info{};
    UINT argErr = kUntouched;
};

// ---- calls that are refused, or are no vector calls ----------------------------------------------

enum class Arg { Cookies, Text, Sink, NullUnknown };

// One refused call and what it must answer. An argErr left at its default means that the
// dispatcher may not touch it.
struct RefusalCase {
    const char* name;
    std::vector<Arg> args;
    std::vector<DISPID> named = {};
    bool namesMissing = false;
    bool wantResult = true;
    HRESULT hr;
    UINT argErr = kUntouched;
};

// googletest finds this overload by the argument's type and prints the name instead of the bytes
// of the case.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.name;
}

// In EveryArgumentNamed the only argument is the named one, so none is left in first place to say
// which objects are meant. NamedArgumentsWithoutTheirDispids passes a count of 1 with a null
// pointer.
const RefusalCase kRefusals[] = {
    {.name = "NoArguments", .args = {}, .hr = DISP_E_BADPARAMCOUNT},
    {.name = "TextFirst", .args = {Arg::Text}, .hr = DISP_E_TYPEMISMATCH, .argErr = 0},
    {.name = "TextFirstAndAnEnumerationAfterIt",
     .args = {Arg::Text, Arg::Cookies},
     .hr = DISP_E_TYPEMISMATCH,
     .argErr = 0},
    {.name = "AnObjectThatIsNoEnumeration", .args = {Arg::Sink}, .hr = DISP_E_TYPEMISMATCH, .argErr = 0},
    {.name = "ANullUnknown", .args = {Arg::NullUnknown}, .hr = DISP_E_TYPEMISMATCH, .argErr = 0},
    {.name = "NoResultWanted", .args = {Arg::Cookies}, .wantResult = false, .hr = DISP_E_MEMBERNOTFOUND},
    {.name = "EveryArgumentNamed", .args = {Arg::Cookies}, .named = {DISPID_PROPERTYPUT}, .hr = DISP_E_NONAMEDARGS},
    {.name = "NamedArgumentsWithoutTheirDispids",
     .args = {Arg::Cookies, Arg::Text},
     .named = {DISPID_PROPERTYPUT},
     .namesMissing = true,
     .hr = E_INVALIDARG},
};

class VectorDispatcherRefusal : public VectorDispatcherTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(VectorDispatcherRefusal, CallsNoObject)
{
    const RefusalCase& c = GetParam();
    CRecordingEnum* enumeration = nullptr;
    for (Arg arg : c.args) {
        switch (arg) {
        case Arg::Cookies:
            // The cookies are those of existing rows, so a refusal cannot come from an unknown
            // object.
            enumeration = AddEnum(FirstCookies(3));
            break;
        case Arg::Text:
            args.push_back(TextVariant(u"1"));
            break;
        case Arg::Sink:
            args.push_back(UnknownVariant(sink.Get()));
            break;
        case Arg::NullUnknown:
            args.push_back(UnknownVariant(nullptr));
            break;
        }
    }
    EXPECT_EQ(Call(RowDispid::Number, DISPATCH_PROPERTYGET, c.named, c.wantResult, c.namesMissing), c.hr);
    EXPECT_EQ(argErr, c.argErr);
    if (enumeration != nullptr) {
        // A refusal has to come before the first fetch, so the client's enumeration is still at
        // its start.
        EXPECT_TRUE(enumeration->requests.empty());
    }
}

// The names of the cases become parts of test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Calls, VectorDispatcherRefusal, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VectorDispatcherTest, ACookieFirstIsACallOfOneObject)
{
    // cookies[6] belongs to row 7, hence the number 7 below. The answer is the plain value and not
    // an enumeration of one.
    args.push_back(LongVariant(cookies[6]));
    ASSERT_EQ(Call(RowDispid::Number, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(result.value.vt, VT_I4);
    EXPECT_EQ(result.value.lVal, 7);
}

// ---- vector calls --------------------------------------------------------------------------------

TEST_F(VectorDispatcherTest, AVectorGetAnswersEveryObjectInOrderAHundredAtATime)
{
    CRecordingEnum* enumeration = AddEnum(cookies);
    ASSERT_EQ(Call(RowDispid::Number, DISPATCH_PROPERTYGET), S_OK);

    std::vector<LONG> numbers(kRows);
    std::iota(numbers.begin(), numbers.end(), 1);
    EXPECT_EQ(ReadLongs(result.value.punkVal), numbers);
    // The chunks bring 100, 100, 50 and 0 elements: the short third one does not end the fetching,
    // the empty fourth one does.
    EXPECT_EQ(enumeration->requests, (std::vector<ULONG>{100, 100, 100, 100}));
}

TEST_F(VectorDispatcherTest, TheShortestEnumerationDecidesHowManyCallsAreMade)
{
    const struct {
        // Both cases come to 7 calls, once cut short by the ids and once by the objects.
        LONG objects;
        LONG ids;
    } cases[] = {{10, 7}, {7, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.objects) + " objects, " + std::to_string(c.ids) + " ids");
        // The fixture is reused between the cases; without this the second would pass six
        // arguments.
        args.clear();
        // What the objects' enumeration has beyond the ids is fetched and dropped (a text left
        // uncleared would show as a leak).
        std::vector<RecordedVariant> objects;
        // With 10 objects and 7 ids, the elements at 7, 8 and 9 are texts, which are no cookies:
        // calling one of them could not succeed.
        for (LONG n = 0; n < c.objects; ++n)
            objects.push_back(n < c.ids ? LongVariant(cookies[static_cast<size_t>(n)]) : TextVariant(u"surplus"));
        AddEnum(std::move(objects));
        // A plain argument between two enumerations: each call gets the same sink.
        args.push_back(ObjectVariant(sink));
        std::vector<LONG> ids(static_cast<size_t>(c.ids));
        std::iota(ids.begin(), ids.end(), 1);
        AddEnum(ids);
        ASSERT_EQ(Call(ObjectDispid::LocalAdvise, DISPATCH_METHOD), S_OK);

        EXPECT_EQ(Results().size(), 7u);
        for (LONG n = 1; n <= 10; ++n) {
            using Recorded = std::vector<std::pair<IDispatch*, LONG>>;
            // The nth id goes with the nth object, so row n holds the id n, and rows 8 to 10 hold
            // nothing.
            const Recorded expected = n <= 7 ? Recorded{{sink.Get(), n}} : Recorded{};
            EXPECT_EQ(Records(*table.Row(n)), expected) << "row " << n;
            // Leaves the rows without records for the next case.
            table.Row(n)->GetAdviseList().RemoveAll();
        }
    }
}

TEST_F(VectorDispatcherTest, AFailingElementEndsTheCallWithItsFailure)
{
    // More than one chunk of 100, so that a second fetch would be seen if it were made.
    std::vector<LONG> objects = FirstCookies(150);
    // Taken before the drop, so that it stays the row of cookies[50] whatever Drop does to the
    // numbering.
    CTestRow* beyond = table.Row(51);
    table.Drop(50);
    CRecordingEnum* enumeration = AddEnum(objects);
    args.push_back(ObjectVariant(sink));
    args.push_back(LongVariant(kId));

    EXPECT_EQ(Call(ObjectDispid::LocalAdvise, DISPATCH_METHOD), DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_FAIL);
    // The calls made before the failure are not undone: row 49 keeps its record.
    EXPECT_EQ(Records(*table.Row(49)).size(), 1u);
    EXPECT_TRUE(Records(*beyond).empty()) << "no element after the failure is called";
    EXPECT_EQ(enumeration->requests, (std::vector<ULONG>{100})) << "nor the next chunk fetched";
}

TEST_F(VectorDispatcherTest, ANamedValueGoesToEveryObjectOfAVectorPut)
{
    AddEnum(FirstCookies(3));
    args.push_back(LongVariant(20));
    // The put's value is the last argument and carries DISPID_PROPERTYPUT. It is a plain value, so
    // all three objects get 20, while row 4, which is not in the enumeration, stays unconfigured.
    ASSERT_EQ(Call(RowDispid::LogicalNumber, DISPATCH_PROPERTYPUT, {DISPID_PROPERTYPUT}), S_OK);
    EXPECT_EQ(Results().size(), 3u);
    for (LONG n = 1; n <= 4; ++n)
        EXPECT_EQ(table.Row(n)->GetLogicalNumber(), n <= 3 ? 20 : kUnconfigured) << "row " << n;
}

// ---- vector advises, forwarded to the twins in one call ------------------------------------------

constexpr LONG kTableTwin = 4000;
// The twin of row n is 5000 + n: 5001 for row 1, 5250 for row 250.
constexpr LONG kFirstRowTwin = 5001;

// One vector advise or unadvise. The defaults describe the call that succeeds, so a case names
// just what differs from it.
struct AdviseCase {
    const char* name;
    DISPID dispid;  // Advise or Unadvise
    BOOL onLine = TRUE;
    std::optional<LONG> rowWithoutTwin = std::nullopt;
    VARTYPE idType = VT_I4;
    ULONG hardwareResults = 250;       // that the hardware server answers for the vector call
    bool twinNamesItsDocument = true;  // else the hardware server's dispatcher is not found
    HRESULT hr = S_OK;
    UINT argErr = kUntouched;
    LONG rowsChanged = 250;  // from the first row on, the rows whose local record changed
    bool forwarded = true;
};

void PrintTo(const AdviseCase& c, std::ostream* out)
{
    *out << c.name;
}

// The local records come first: when the hardware answers 249 results for 250 twins, or its
// dispatcher is not found, the call fails but all 250 rows have changed. An id of type VT_I2 fails
// after the first row and nothing is forwarded. ARowWithoutTwin sends 249 twins and gets 250
// results, which still succeeds.
const AdviseCase kAdvises[] = {
    {.name = "AdviseOnLine", .dispid = ObjectDispid::Advise},
    {.name = "UnadviseOnLine", .dispid = ObjectDispid::Unadvise},
    {.name = "AdviseOffLine", .dispid = ObjectDispid::Advise, .onLine = FALSE, .forwarded = false},
    {.name = "ARowWithoutTwin", .dispid = ObjectDispid::Advise, .rowWithoutTwin = 5},
    {.name = "TheHardwareAnswersTooFew", .dispid = ObjectDispid::Advise, .hardwareResults = 249, .hr = E_FAIL},
    {.name = "NoHardwareDispatcher",
     .dispid = ObjectDispid::Advise,
     .twinNamesItsDocument = false,
     .hr = E_FAIL,
     .forwarded = false},
    {.name = "AnIdOfAnotherType",
     .dispid = ObjectDispid::Advise,
     .idType = VT_I2,
     .hr = DISP_E_TYPEMISMATCH,
     .argErr = 0,
     .rowsChanged = 1,
     .forwarded = false},
};

// The table's rows are bound to twins; the hardware server's dispatcher answers the twin for
// a cookie, the twin its document, the document the dispatcher.
class VectorAdvise : public VectorDispatcherTest, public testing::WithParamInterface<AdviseCase> {
protected:
    VectorAdvise()
    {
        // googletest sets the parameter before it constructs the fixture, so it can be read here.
        const AdviseCase& c = GetParam();
        document.onLine = c.onLine;
        document.handle.Attach(&hardware, FALSE);
        std::vector<RecordedVariant> twins;
        for (LONG j = 0; j < kRows; ++j)
            twins.push_back(LongVariant(kFirstRowTwin + j));
        // A text in place of a number leaves the row without a twin: for row 5 it is the element
        // at 4.
        if (c.rowWithoutTwin)
            twins[static_cast<size_t>(*c.rowWithoutTwin) - 1] = TextVariant(u"none");
        hardware.answer = UnknownVariant(MakeEnum(twins));
        // The answer holds its own reference, so the one from MakeEnum is given back.
        hardware.answer.value.punkVal->Release();
        // Room for the table and its 250 rows.
        CHardwareBindingTable binding(kRows + 1);
        UINT index = 0;
        table.BindHardware(binding, kTableTwin, index);
        // Forgets what binding asked of the hardware server, so that the tests count only the
        // calls made by the vector call.
        hardware.calls.clear();

        // A null object here breaks the way from a twin to the dispatcher at its first step.
        twin.answer = ObjectVariant(c.twinNamesItsDocument ? &hardwareDocument : nullptr);
        hardwareDocument.answer = ObjectVariant(&hardware);
        // Set only after binding, which needed the enumeration of twins as its answer. The call is
        // already recorded when this runs, so calls.back() is the one to be answered.
        hardware.onInvoke = [this, results = c.hardwareResults](DISPPARAMS&) {
            if (hardware.calls.back().dispid == CentralizedDispatcherDispid::ObjectByCookie) {
                hardware.answer = ObjectVariant(&twin);
                return;
            }
            // As many default elements as the case asks for, whatever the number of twins sent.
            hardware.answer = UnknownVariant(MakeEnum(std::vector<RecordedVariant>(results)));
            hardware.answer.value.punkVal->Release();
        };
    }
    ~VectorAdvise() override
    {
        // The answers form a ring: hardware holds the twin, the twin its document, the document
        // hardware. They are dropped while all three still exist; otherwise an answer could
        // release a member already destroyed.
        hardware.onInvoke = nullptr;
        hardware.answer = RecordedVariant();
        twin.answer = RecordedVariant();
        hardwareDocument.answer = RecordedVariant();
    }

    // The pointers lead into hardware.calls and hold only until another call is recorded.
    std::vector<const RecordedCall*> VectorCalls() const
    {
        std::vector<const RecordedCall*> calls;
        for (const RecordedCall& call : hardware.calls) {
            if (call.dispid == ObjectDispid::Advise || call.dispid == ObjectDispid::Unadvise)
                calls.push_back(&call);
        }
        return calls;
    }

    RecordingDispatch hardware;
    RecordingDispatch twin;
    RecordingDispatch hardwareDocument;
};

TEST_P(VectorAdvise, RecordsTheSinkOnEveryObjectAndSendsItToTheTwinsInOneCall)
{
    const AdviseCase& c = GetParam();
    const bool advise = c.dispid == ObjectDispid::Advise;
    if (!advise) {
        // An unadvise needs something to remove; the records go straight into the lists, past the
        // dispatcher.
        for (LONG n = 1; n <= kRows; ++n)
            table.Row(n)->GetAdviseList().Add(sink, kId);
    }
    AddEnum(cookies);
    args.push_back(ObjectVariant(sink));
    RecordedVariant id = LongVariant(kId);
    // Converts in place; 7 fits both types, so only the type differs between the cases.
    VariantChangeType(&id.value, &id.value, 0, c.idType);
    args.push_back(id);

    EXPECT_EQ(Call(c.dispid, DISPATCH_METHOD), c.hr);
    EXPECT_EQ(argErr, c.argErr);
    for (LONG n = 1; n <= kRows; ++n) {
        const bool changed = n <= c.rowsChanged;
        // A changed row has one record after an advise and none after an unadvise; an unchanged
        // row the reverse. With the VT_I2 id, row 1 has one and row 2 none.
        ASSERT_EQ(Records(*table.Row(n)).size(), changed == advise ? 1u : 0u) << "row " << n;
    }
    if (c.hr == S_OK) {
        const std::vector<RecordedVariant> results = Results();
        EXPECT_EQ(results.size(), static_cast<size_t>(kRows));
        // An advise returns no value, so each object's result is empty.
        EXPECT_TRUE(std::all_of(results.begin(), results.end(),
                                [](const RecordedVariant& r) { return r.value.vt == VT_EMPTY; }));
    }

    const std::vector<const RecordedCall*> calls = VectorCalls();
    // What is left besides the vector calls are the lookups: one for all 250 rows, or none.
    EXPECT_LE(hardware.calls.size() - calls.size(), 1u) << "the hardware server's dispatcher is looked up once";
    ASSERT_EQ(calls.size(), c.forwarded ? 1u : 0u);
    if (!c.forwarded)
        return;
    std::vector<LONG> twins;
    for (LONG n = 1; n <= kRows; ++n) {
        // An empty optional is unequal to any number, so without such a row all 250 twins are
        // expected; with row 5 left out, 5004 is followed by 5006.
        if (n != c.rowWithoutTwin)
            twins.push_back(kFirstRowTwin + n - 1);
    }
    const RecordedCall& call = *calls[0];
    EXPECT_EQ(call.dispid, c.dispid);
    ASSERT_EQ(call.args.size(), 3u);
    EXPECT_EQ(ReadLongs(call.args[0].value.punkVal), twins);
    EXPECT_EQ(call.args[1].value.pdispVal, sink.Get());
    // The sink travels once, but the id as an enumeration with one element for each twin.
    EXPECT_EQ(ReadLongs(call.args[2].value.punkVal), std::vector<LONG>(twins.size(), kId));
}

INSTANTIATE_TEST_SUITE_P(Advises, VectorAdvise, testing::ValuesIn(kAdvises),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corv
