/*
 * Drives CCookieDispatcher through its IDispatch methods: a table of Invoke cases first, then
 * single tests for name lookup, incomplete frames, the owner's lifetime, enumerations of cookies
 * and exception information. Each case gets a fresh fixture with a small tree of nodes and a
 * recording object; the test turns the case's target into a cookie, passes it as the first
 * argument and compares the answer. The fixture's destructor then counts references, so a leak in
 * a case shows up there and not in the case's own check. Cookies come from one process-wide table,
 * so what is registered by hand has to be revoked again.
 */
#include "shared/automation/tests/RecordingDispatch.h"
#include "shared/automation/tests/TestObjects.h"

#include "shared/ObjectDispids.h"
#include "shared/automation/AutomationErrors.h"
#include "shared/automation/CookieDispatcher.h"
#include "shared/automation/CookieEnum.h"
#include "shared/automation/CookieTable.h"

#include "platform/mfc/OleLock.h"
#include "platform/mfc/WinApp.h"
#include "platform/ole/EnumVariant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace corvane {

namespace {

constexpr LONG kTwinReports = 0x5EED;
constexpr LONG kNeverIssued = 0x7FFFFFFF;

// A table with two rows; the first row has a hardware twin, the table has none.
struct World {
    // Plain pointers: the fixture owns the one reference each node is created with and gives it
    // back in its destructor.
    CTestNode* table;
    CTestNode* row;
    CTestNode* sibling;
    CTestNode* twin;
    RecordingDispatch* recorder;  // answers VT_I4 1
};

struct Outcome {
    HRESULT hr;
    VARIANT result;
    EXCEPINFO info;
    UINT argErr;
};

using Check = void (*)(const Outcome&, const World&);

// Nothing and Zero differ: Nothing sends no cookie argument at all, while Zero sends a VT_I4 of 0.
enum class Target { Nothing, Row, Table, Recorder, Zero, Revoked, NeverIssued };

// The defaults describe a property get on the row that succeeds, so a case states only what
// differs. Designated initializers must follow the order of declaration, so a field moved here
// breaks the cases that name it.
struct InvokeCase {
    const char* name;
    DISPID dispid;
    WORD flags = DISPATCH_PROPERTYGET;
    Target target = Target::Row;
    VARTYPE cookieType = VT_I4;
    std::vector<LONG> extra = {};    // VT_I4 arguments after the cookie, in call order
    // Positions are counted as the caller sees them, with the cookie as 0: for extra {5, 6}, the
    // name 2 belongs to the 6.
    std::vector<DISPID> named = {};  // naming the last arguments in call order
    bool wantResult = true;
    bool foreignIid = false;
    HRESULT hr = S_OK;
    // When null, only the HRESULT is compared.
    Check check = nullptr;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// bytes of the struct.
void PrintTo(const InvokeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Proves something only for cases aimed at the recorder, since a call that reached another target
// would leave this list empty too.
void NotCalled(const Outcome&, const World& world)
{
    EXPECT_TRUE(world.recorder->calls.empty());
}

void FailedInside(const Outcome& outcome, const World&)
{
    EXPECT_EQ(outcome.info.scode, E_FAIL);
    EXPECT_EQ(outcome.info.wCode, kServerExceptionCode);
    // The source is the name of the running application, here the one the fixture gives to m_app.
    EXPECT_EQ(Utf8FromBstr(outcome.info.bstrSource), "CookieTest");
}

LONG CookieResult(const Outcome& outcome)
{
    // An EXPECT because the ASSERT macros return without a value and so need a void function. On a
    // wrong type the test goes on with whatever lVal holds, already marked as failed.
    EXPECT_EQ(outcome.result.vt, VT_I4);
    return outcome.result.lVal;
}

class InvokeMatrix : public testing::TestWithParam<InvokeCase> {
protected:
    InvokeMatrix()
    {
        m_world.table->m_children = {m_world.row, m_world.sibling};
        m_world.row->m_pParent = m_world.table;
        m_world.row->m_pTwin = m_world.twin;
        m_world.twin->m_nReportedCookie = kTwinReports;
        m_recorder.answer.value = Long(1);
        // The recorder is a member of the fixture, not a heap node, so its entry is made here by
        // hand and must be revoked before the fixture goes.
        CCookieTable::Process().Register(&m_recorder);
        CTestNode* gone = new CTestNode;
        // Read before the release below, which ends the node. The cookie was therefore issued once
        // and is dead by the time a case uses it, unlike kNeverIssued.
        m_revoked = gone->TableCookie();
        gone->ReleaseNode();
    }

    ~InvokeMatrix() override
    {
        // Goes first, so that a reference the dispatcher might still hold is given back before the
        // counts are compared.
        m_dispatcher->Release();
        CCookieTable::Process().Revoke(&m_recorder);
        EXPECT_EQ(m_recorder.references, 1);
        for (CTestNode* node : {m_world.table, m_world.row, m_world.sibling, m_world.twin}) {
            // Read before ReleaseNode, which drops the last reference and with it the node.
            EXPECT_EQ(node->m_dwRef, 1) << "a reference leaked or went missing";
            node->ReleaseNode();
        }
    }

    LONG Cookie(Target target) const
    {
        switch (target) {
        case Target::Row:
            return m_world.row->TableCookie();
        case Target::Table:
            return m_world.table->TableCookie();
        case Target::Recorder:
            // The recorder is looked up by its pointer, under which the constructor registered it.
            return CCookieTable::Process().Find(m_world.recorder);
        case Target::Revoked:
            return m_revoked;
        case Target::NeverIssued:
            return kNeverIssued;
        case Target::Zero:
        case Target::Nothing:
            break;
        }
        return 0;
    }

    // Lives only as long as the fixture. The FillExceptionInfo test relies on there being no
    // application once the cases are done.
    CWinApp m_app{"CookieTest"};
    RecordingDispatch m_recorder;
    // Filled in the order of World's fields: table, row, sibling, twin, recorder.
    World m_world{new CTestNode, new CTestNode, new CTestNode, new CTestNode, &m_recorder};
    LONG m_revoked = 0;
    CCookieDispatcher* m_dispatcher = new CCookieDispatcher(nullptr);
};

TEST_P(InvokeMatrix, AnswersAsTheCallDeserves)
{
    const InvokeCase& c = GetParam();
    std::vector<VARIANT> arguments;  // in DISPPARAMS order: the last in call order first
    // DISPPARAMS holds arguments last to first, so the extras go in backwards and the cookie at
    // the end. For extra {5, 6} the array is {6, 5, cookie}, which puts the cookie at index 2.
    for (auto value = c.extra.rbegin(); value != c.extra.rend(); ++value)
        arguments.push_back(Long(*value));
    if (c.target != Target::Nothing) {
        const LONG cookie = Cookie(c.target);
        // Cutting the cookie to a SHORT does no harm to the VT_I2 case, which expects a refusal on
        // the type alone.
        arguments.push_back(c.cookieType == VT_I2 ? Short(static_cast<SHORT>(cookie)) : Long(cookie));
    }
    // Copied because the parameter is const and DISPPARAMS wants a pointer to writable names.
    std::vector<DISPID> named = c.named;
    DISPPARAMS params{arguments.empty() ? nullptr : arguments.data(), named.empty() ? nullptr : named.data(),
                      static_cast<UINT>(arguments.size()), static_cast<UINT>(named.size())};

    // Zeroed so that the strings freed at the end are null when Invoke fills none of them;
    // SysFreeString accepts null.
    Outcome outcome{};
    VariantInit(&outcome.result);
    // No argument index here comes near this value, so a check that finds an index proves that
    // Invoke wrote it.
    outcome.argErr = 0xFFFF;
    outcome.hr = m_dispatcher->Invoke(c.dispid, c.foreignIid ? IID_IDispatch : IID_NULL, 0, c.flags, &params,
                                      c.wantResult ? &outcome.result : nullptr, &outcome.info, &outcome.argErr);

    EXPECT_EQ(outcome.hr, c.hr);
    // Runs before the result is cleared, because a check may look at the object the result still
    // holds and at its reference count.
    if (c.check != nullptr)
        c.check(outcome, m_world);
    // Gives back the reference an object or enumeration result carries; without it the fixture's
    // destructor would find a count above 1.
    VariantClear(&outcome.result);
    SysFreeString(outcome.info.bstrSource);
    SysFreeString(outcome.info.bstrDescription);
    SysFreeString(outcome.info.bstrHelpFile);
}

constexpr DISPID kObjectByCookie = CentralizedDispatcherDispid::ObjectByCookie;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;

INSTANTIATE_TEST_SUITE_P(
    Calls, InvokeMatrix,
    testing::Values(
        InvokeCase{.name = "ForeignInterface",
                   .dispid = kDispidNumber,
                   .target = Target::Recorder,
                   .foreignIid = true,
                   .hr = DISP_E_UNKNOWNINTERFACE,
                   .check = NotCalled},
        InvokeCase{
            .name = "NoArguments", .dispid = kDispidNumber, .target = Target::Nothing, .hr = DISP_E_BADPARAMCOUNT},
        InvokeCase{.name = "EveryArgumentNamed",
                   .dispid = kDispidNumber,
                   .target = Target::Recorder,
                   .named = {1},
                   .hr = DISP_E_NONAMEDARGS,
                   .check = NotCalled},
        InvokeCase{.name = "NamedCookie",
                   .dispid = kDispidNumber,
                   .target = Target::Recorder,
                   .extra = {5},
                   .named = {0},
                   .hr = DISP_E_NONAMEDARGS,
                   .check = NotCalled},
        InvokeCase{.name = "NamedArgumentsLoseTheCookie",
                   .dispid = kDispidNumber,
                   .flags = DISPATCH_METHOD,
                   .target = Target::Recorder,
                   .extra = {5, 6},
                   .named = {2},
                   .check =
                       [](const Outcome& outcome, const World& world) {
                           // An ASSERT, since the lines below index into the list.
                           ASSERT_EQ(world.recorder->calls.size(), 1u);
                           const RecordedCall& call = world.recorder->calls[0];
                           EXPECT_EQ(call.dispid, kDispidNumber);
                           EXPECT_EQ(call.flags, DISPATCH_METHOD);
                           ASSERT_EQ(call.args.size(), 2u);
                           // The recorder lists arguments in call order, the reverse of
                           // DISPPARAMS, so 5 comes first, and the cookie is no longer among them.
                           EXPECT_EQ(call.args[0].value.lVal, 5);
                           EXPECT_EQ(call.args[1].value.lVal, 6);
                           // The caller named the 6 as position 2, counting the cookie as 0. With
                           // the cookie taken away every position moves down by one, so the object
                           // must see 1.
                           EXPECT_EQ(call.named, (std::vector<DISPID>{1}));
                           EXPECT_EQ(CookieResult(outcome), 1);
                       }},
        InvokeCase{.name = "PutKeepsItsName",
                   .dispid = kDispidNumber,
                   .flags = kPut,
                   .extra = {42},
                   .named = {DISPID_PROPERTYPUT},
                   .wantResult = false,
                   .check = [](const Outcome&, const World& world) { EXPECT_EQ(world.row->m_nNumber, 42); }},
        InvokeCase{.name = "CookieAsShort",
                   .dispid = kDispidNumber,
                   .target = Target::Recorder,
                   .cookieType = VT_I2,
                   .extra = {5, 6},
                   .hr = DISP_E_TYPEMISMATCH,
                   .check =
                       [](const Outcome& outcome, const World& world) {
                           // The index counts in DISPPARAMS order: the array is {6, 5, cookie}, so
                           // the offending cookie is at 2 although it is the first argument of the
                           // call.
                           EXPECT_EQ(outcome.argErr, 2u);
                           NotCalled(outcome, world);
                       }},
        InvokeCase{.name = "ObjectByCookie",
                   .dispid = kObjectByCookie,
                   .check =
                       [](const Outcome& outcome, const World& world) {
                           ASSERT_EQ(outcome.result.vt, VT_DISPATCH);
                           // This member hands out the object itself, where the Parent case below
                           // gets a cookie for its object result.
                           EXPECT_EQ(outcome.result.pdispVal, world.row->Dispatch());
                           // One reference from the node's creation and one held by the result,
                           // which is cleared only after this check.
                           EXPECT_EQ(world.row->m_dwRef, 2) << "the result carries a reference";
                       }},
        InvokeCase{.name = "ObjectByCookieWithSecondArgument",
                   .dispid = kObjectByCookie,
                   .extra = {1},
                   .hr = DISP_E_BADPARAMCOUNT},
        InvokeCase{.name = "ObjectByCookieAsPut",
                   .dispid = kObjectByCookie,
                   .flags = kPut,
                   .extra = {1},
                   .named = {DISPID_PROPERTYPUT},
                   .hr = DISP_E_MEMBERNOTFOUND},
        InvokeCase{.name = "ObjectByCookieWithoutResult",
                   .dispid = kObjectByCookie,
                   .wantResult = false,
                   .hr = DISP_E_MEMBERNOTFOUND},
        InvokeCase{.name = "ObjectByZeroCookie",
                   .dispid = kObjectByCookie,
                   .target = Target::Zero,
                   .check =
                       [](const Outcome& outcome, const World&) {
                           EXPECT_EQ(outcome.result.vt, VT_DISPATCH);
                           // Cookie 0 succeeds here with a null object, whereas the ZeroCookie
                           // case expects a member call on 0 to fail with an exception.
                           EXPECT_EQ(outcome.result.pdispVal, nullptr);
                       }},
        InvokeCase{.name = "ObjectByRevokedCookie",
                   .dispid = kObjectByCookie,
                   .target = Target::Revoked,
                   .hr = DISP_E_EXCEPTION,
                   .check = FailedInside},
        InvokeCase{.name = "ZeroCookie",
                   .dispid = ObjectDispid::Parent,
                   .target = Target::Zero,
                   .hr = DISP_E_EXCEPTION,
                   .check = FailedInside},
        InvokeCase{.name = "RevokedCookie",
                   .dispid = ObjectDispid::Parent,
                   .target = Target::Revoked,
                   .hr = DISP_E_EXCEPTION,
                   .check = FailedInside},
        InvokeCase{.name = "NeverIssuedCookie",
                   .dispid = ObjectDispid::Parent,
                   .target = Target::NeverIssued,
                   .hr = DISP_E_EXCEPTION,
                   .check = FailedInside},
        InvokeCase{.name = "ObjectResultAsCookie",
                   .dispid = ObjectDispid::Parent,
                   .check = [](const Outcome& outcome,
                               const World& world) { EXPECT_EQ(CookieResult(outcome), world.table->TableCookie()); }},
        InvokeCase{.name = "ObjectGoneWithTheResult",
                   .dispid = kDispidSpawn,
                   .flags = DISPATCH_METHOD,
                   .check = [](const Outcome& outcome, const World&) { EXPECT_EQ(CookieResult(outcome), 0); }},
        InvokeCase{
            .name = "HardwareAsTheTwinsCookie",
            .dispid = ObjectDispid::Hardware,
            .check = [](const Outcome& outcome, const World&) { EXPECT_EQ(CookieResult(outcome), kTwinReports); }},
        InvokeCase{.name = "HardwareOffLine",
                   .dispid = ObjectDispid::Hardware,
                   .target = Target::Table,
                   .check = [](const Outcome& outcome, const World&) { EXPECT_EQ(CookieResult(outcome), 0); }},
        InvokeCase{.name = "EnumerationOfCookies",
                   .dispid = DISPID_NEWENUM,
                   .target = Target::Table,
                   .check =
                       [](const Outcome& outcome, const World& world) {
                           ASSERT_EQ(outcome.result.vt, VT_UNKNOWN);
                           CComPtr<IEnumVARIANT> rows;
                           // The query adds a reference of its own, which rows gives back when the
                           // lambda ends; the result keeps its own until the test clears it.
                           ASSERT_EQ(outcome.result.punkVal->QueryInterface(IID_IEnumVARIANT,
                                                                            reinterpret_cast<void**>(&rows)),
                                     S_OK);
                           // The cookies must come in the order of the table's children: row, then
                           // sibling.
                           EXPECT_EQ(ReadCookies(rows),
                                     (std::vector<LONG>{world.row->TableCookie(), world.sibling->TableCookie()}));
                       }},
        InvokeCase{.name = "ExceptionInTheObject",
                   .dispid = kDispidFail,
                   .flags = DISPATCH_METHOD,
                   .hr = DISP_E_EXCEPTION,
                   .check = FailedInside},
        InvokeCase{.name = "ObjectsOwnFailure", .dispid = kDispidMissing, .hr = DISP_E_MEMBERNOTFOUND}),
    [](const testing::TestParamInfo<InvokeCase>& info) { return info.param.name; });

TEST(CookieDispatcher, AnswersNoNames)
{
    CCookieDispatcher* dispatcher = new CCookieDispatcher(nullptr);
    OLECHAR name[] = u"Parent";
    LPOLESTR names[2] = {name, name};
    // Preset to a value other than DISPID_UNKNOWN, so that the last two checks prove both entries
    // were written, not just the first.
    DISPID ids[2] = {7, 7};
    EXPECT_EQ(dispatcher->GetIDsOfNames(IID_IDispatch, names, 2, 0, ids), DISP_E_UNKNOWNINTERFACE);
    EXPECT_EQ(dispatcher->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    dispatcher->Release();
}

// A caller in the same process may hand over a frame without its arrays; nothing is read
// from them.
TEST(CookieDispatcher, RefusesAFrameWithoutItsArrays)
{
    CCookieDispatcher* dispatcher = new CCookieDispatcher(nullptr);
    // Claims one argument but has no array to read it from.
    DISPPARAMS noArguments{nullptr, nullptr, 1, 0};
    DISPID put = DISPID_PROPERTYPUT;
    VARIANT arguments[2] = {Long(1), Long(2)};
    // The arguments are there, but one name is claimed without an array of names.
    DISPPARAMS noNames{arguments, nullptr, 2, 1};
    VARIANT result;
    VariantInit(&result);
    // A null frame gets the same answer as a frame without arguments.
    EXPECT_EQ(
        dispatcher->Invoke(ObjectDispid::Parent, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &result, nullptr, nullptr),
        DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(dispatcher->Invoke(ObjectDispid::Parent, IID_NULL, 0, DISPATCH_PROPERTYGET, &noArguments, &result,
                                 nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(dispatcher->Invoke(kDispidNumber, IID_NULL, 0, DISPATCH_PROPERTYPUT, &noNames, nullptr, nullptr, nullptr),
              E_INVALIDARG);
    // Only the missing names are supplied now. The cookie is arguments[1], that is 1, and the
    // value to put is 2; the cookie names no object here, so the failure moves from the frame to
    // the lookup.
    noNames.rgdispidNamedArgs = &put;
    EXPECT_EQ(dispatcher->Invoke(kDispidNumber, IID_NULL, 0, DISPATCH_PROPERTYPUT, &noNames, nullptr, nullptr, nullptr),
              DISP_E_EXCEPTION)
        << "the same frame with its names reaches the cookie check";
    dispatcher->Release();
}

// Releases its dispatcher when it ends, as the document does.
class CDocumentLike : public CTestNode {
public:
    // Dispatch() can be called here because the CTestNode base is complete before the members are
    // initialized.
    explicit CDocumentLike(bool* destroyed) : CTestNode(destroyed), m_pDispatcher(new CCookieDispatcher(Dispatch())) {}
    ~CDocumentLike() override { m_pDispatcher->Release(); }

    CCookieDispatcher* m_pDispatcher;
};

TEST(CookieDispatcher, EveryClientReferenceHoldsTheOwner)
{
    // The exit checks further down mean something only if no object from an earlier test still
    // keeps the application alive.
    ASSERT_TRUE(AfxOleCanExitApp());
    bool ownerGone = false;
    CDocumentLike* owner = new CDocumentLike(&ownerGone);
    CCookieDispatcher* dispatcher = owner->m_pDispatcher;
    // The dispatcher's first reference, held by the owner, does not count on the owner. If it did,
    // the two would keep each other alive for good.
    EXPECT_EQ(owner->m_dwRef, 1);

    void* client = nullptr;
    ASSERT_EQ(dispatcher->QueryInterface(IID_IDispatch, &client), S_OK);
    EXPECT_EQ(client, static_cast<IDispatch*>(dispatcher));
    EXPECT_EQ(dispatcher->AddRef(), 3u);
    // The owner's own reference plus one for each of the two client references, from
    // QueryInterface and AddRef.
    EXPECT_EQ(owner->m_dwRef, 3);
    EXPECT_EQ(dispatcher->QueryInterface(IID_IEnumVARIANT, &client), E_NOINTERFACE);
    // A refused query must also null the pointer, which still held the dispatcher from the query
    // before.
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(dispatcher->QueryInterface(IID_IDispatch, nullptr), E_INVALIDARG);
    // Drops one of the two client references, on the dispatcher and on the owner alike, leaving
    // both at 2.
    EXPECT_EQ(dispatcher->Release(), 2u);

    // The document's creator lets go first; the client's last release then ends the
    // document, which releases the dispatcher from inside that release.
    owner->ReleaseNode();
    // The owner's count has gone from 2 to 1, and that one belongs to the remaining client.
    EXPECT_FALSE(ownerGone);
    EXPECT_FALSE(AfxOleCanExitApp());
    // The client's release takes the dispatcher from 2 to 1 and the owner from 1 to 0; the owner's
    // destructor then releases the dispatcher's last reference. The answer is the count before
    // that nested release, so it is 1 although both objects are gone when the call returns.
    // Neither pointer may be used after this line.
    EXPECT_EQ(dispatcher->Release(), 1u);
    EXPECT_TRUE(ownerGone);
    EXPECT_TRUE(AfxOleCanExitApp());
}

TEST(CookieEnum, ClonesSkipsAndResetsThroughTheInnerEnumeration)
{
    CTestNode* rows[3] = {new CTestNode, new CTestNode, new CTestNode};
    CTestNode* table = new CTestNode;
    table->m_children.assign(rows, rows + 3);
    VARIANT result;
    result.vt = VT_UNKNOWN;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(
        table->Dispatch()->Invoke(DISPID_NEWENUM, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
        S_OK);
    // Replaces the enumeration in the VARIANT itself: the objects go in and an enumeration of
    // their cookies comes out in the same place.
    ASSERT_EQ(ObjectResultToCookie(&result, nullptr), S_OK);
    CComPtr<IEnumVARIANT> cookies;
    ASSERT_EQ(result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&cookies)), S_OK);
    // The query above gave cookies a reference of its own, so the result can be let go here.
    VariantClear(&result);

    EXPECT_EQ(cookies->Skip(1), S_OK);
    CComPtr<IEnumVARIANT> clone;
    // Taken after one element was skipped; the clone must start at the same place, so its first
    // element is rows[1].
    ASSERT_EQ(cookies->Clone(&clone), S_OK);
    VARIANT item;
    ASSERT_EQ(clone->Next(1, &item, nullptr), S_OK);
    EXPECT_EQ(item.vt, VT_I4);
    EXPECT_EQ(item.lVal, rows[1]->TableCookie());
    // The enumeration had already moved past rows[0], yet all three cookies are expected, so this
    // covers going back to the start. Reading from the clone must not have moved the original
    // either.
    EXPECT_EQ(ReadCookies(cookies),
              (std::vector<LONG>{rows[0]->TableCookie(), rows[1]->TableCookie(), rows[2]->TableCookie()}));
    // There are only three elements, so skipping four runs out wherever the enumeration stands.
    EXPECT_EQ(cookies->Skip(4), S_FALSE);

    // Both enumerations go before the counts are compared, so that nothing they hold of the nodes
    // is still counted.
    cookies.Release();
    clone.Release();
    for (CTestNode* node : {rows[0], rows[1], rows[2], table}) {
        EXPECT_EQ(node->m_dwRef, 1);
        node->ReleaseNode();
    }
}

TEST(FillExceptionInfo, WithoutAnApplicationTheSourceIsEmpty)
{
    // The empty source below depends on this: with an application alive, its name would be filled
    // in.
    ASSERT_EQ(AfxGetApp(), nullptr);
    EXCEPINFO info;
    // Filled with rubbish, as a caller's uninitialized structure may be, so that the null checks
    // below prove those fields were written.
    std::memset(&info, 0xAB, sizeof info);
    EXPECT_EQ(FillExceptionInfo(&info, E_OUTOFMEMORY), DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_OUTOFMEMORY);
    EXPECT_EQ(info.wCode, kServerExceptionCode);
    EXPECT_EQ(info.bstrSource, nullptr);
    EXPECT_EQ(info.bstrDescription, nullptr);
    EXPECT_EQ(info.pfnDeferredFillIn, nullptr);
    // A caller that wants no details may pass null and still gets the same answer.
    EXPECT_EQ(FillExceptionInfo(nullptr, E_FAIL), DISP_E_EXCEPTION);
}

}  // namespace

}  // namespace corvane
