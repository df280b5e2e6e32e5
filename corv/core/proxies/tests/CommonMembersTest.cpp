// The members that every proxy has, checked on every proxy class; the virtual members are
// called through the base, as the document's binding and the objects' advising call them.
#include "corv/core/proxies/HardwareAlarmProxies.h"
#include "corv/core/proxies/HardwareCameraProxies.h"
#include "corv/core/proxies/HardwareCapacityProxy.h"
#include "corv/core/proxies/HardwareDiagnosticInformationProxy.h"
#include "corv/core/proxies/HardwareDocumentProxy.h"
#include "corv/core/proxies/HardwareKeyboardProxies.h"
#include "corv/core/proxies/HardwareMonitorProxies.h"
#include "corv/core/proxies/HardwarePlainTableProxies.h"
#include "corv/core/proxies/HardwareSequencesProxy.h"
#include "corv/core/proxies/HardwareSetupProxies.h"
#include "corv/core/proxies/HardwareTimeEventProxies.h"
#include "corv/core/proxies/tests/ProxyCalls.h"
#include "corv/core/proxies/tests/PublishedDispids.h"

namespace corvane::corv {

namespace {

using namespace proxy_test;
namespace O = published::Object;

// Builds the cases for the members that CHardwareTwinProxy gives to its derived proxies. A row
// holds the member's name, the call, the expected DISPID and invoke flag, the arguments expected
// after the cookie, and the answer that the call has to return. None() stands where a member
// returns nothing.
template <class Proxy>
std::vector<Case<Proxy>> TwinCases()
{
    // The written return type matters: without it the lambda would return a copy of the proxy, not
    // a reference to its base, and the calls below would miss the virtual path.
    auto base = [](Proxy& proxy) -> CHardwareObjectProxy& { return proxy; };
    return {
        {"GetCookie",
         [=](Proxy& p) { return Returned(base(p).GetCookie()); },
         O::Cookie,
         DISPATCH_PROPERTYGET,
         {},
         I4(0x17001)},
        {"Advise",
         [=](Proxy& p) {
             // Advise, Unadvise and the notification request have the same signature, so each gets
             // its own id (11, 12, 13).
             base(p).Advise(Sink(), 11);
             return None();
         },
         O::Advise,
         DISPATCH_METHOD,
         {Object(Sink()), I4(11)},
         None()},
        {"Unadvise",
         [=](Proxy& p) {
             base(p).Unadvise(Sink(), 12);
             return None();
         },
         O::Unadvise,
         DISPATCH_METHOD,
         {Object(Sink()), I4(12)},
         None()},
        {"SendAllHardwarePropertyChangeNotifications",
         [=](Proxy& p) {
             base(p).SendAllHardwarePropertyChangeNotifications(Sink(), 13);
             return None();
         },
         O::SendAllHardwarePropertyChangeNotifications,
         DISPATCH_METHOD,
         {Object(Sink()), I4(13)},
         None()},
        {"GetSoftwareRevision",
         [](Proxy& p) { return Returned(p.GetSoftwareRevision()); },
         O::SoftwareRevision,
         DISPATCH_PROPERTYGET,
         {},
         I2(12)},
        {"GetVersion",
         [](Proxy& p) { return Returned(p.GetVersion()); },
         O::Version,
         DISPATCH_PROPERTYGET,
         {},
         I2(643)},
        {"GetSystemCapacity",
         [](Proxy& p) { return Returned(p.GetSystemCapacity()); },
         O::SystemCapacity,
         DISPATCH_PROPERTYGET,
         {},
         I4(0x17002)},
        {"GetHardware",
         [](Proxy& p) { return Returned(p.GetHardware()); },
         O::Hardware,
         DISPATCH_PROPERTYGET,
         {},
         I4(0x17003)},
        {"GetOnLine",
         [](Proxy& p) { return Returned(p.GetOnLine()); },
         O::OnLine,
         DISPATCH_PROPERTYGET,
         {},
         Bool(TRUE)},
    };
}

// Kept apart from TwinCases because the capacity object has no parent, type or document, so its
// proxy can run the first list alone.
template <class Proxy>
std::vector<Case<Proxy>> PlacedCases()
{
    // The two object getters expect their cookies as plain LONGs, and each cookie differs from
    // those in TwinCases.
    return {
        {"GetParent",
         [](Proxy& p) { return Returned(p.GetParent()); },
         O::Parent,
         DISPATCH_PROPERTYGET,
         {},
         I4(0x17004)},
        {"GetObjectType",
         [](Proxy& p) { return Returned(p.GetObjectType()); },
         O::ObjectType,
         DISPATCH_PROPERTYGET,
         {},
         I4(0x1940000)},
        {"GetDocument",
         [](Proxy& p) { return Returned(p.GetDocument()); },
         O::Document,
         DISPATCH_PROPERTYGET,
         {},
         I4(0x17005)},
    };
}

using ProxiesWithParents = testing::Types<
    CHardwareDocumentProxy, CHardwareSystemControllerInterfaceProxy, CHardwareBackUpControllerProxy,
    CHardwareCommunicationPortSetupProxy, CHardwareMiscellaneousSetupProxy, CHardwareScriptProxy,
    CHardwareDiagnosticInformationProxy, CHardwareCamerasProxy, CHardwareMonitorsProxy, CHardwareKeyboardsProxy,
    CHardwareAlarmsProxy, CHardwareTimeEventsProxy, CHardwareSequencesProxy, CHardwareUsersProxy,
    CHardwareMonitorGroupsProxy, CHardwareAudioGroupsProxy, CHardwareServiceRequestsProxy, CHardwareCameraProxy,
    CHardwareMonitorProxy, CHardwareKeyboardProxy, CHardwareAlarmProxy, CHardwareTimeEventProxy>;

// An empty fixture: it only carries the type parameter, since ExpectCalls is handed nothing but
// the cases.
template <class Proxy>
class EveryProxy : public testing::Test {
};
// Has to stand before the first TYPED_TEST of the suite. The test body is then instantiated once
// for each of the 22 listed proxies, so a new proxy class is covered only once it is added to the
// list.
TYPED_TEST_SUITE(EveryProxy, ProxiesWithParents);

TYPED_TEST(EveryProxy, CallsItsTwinForTheMembersOfEveryObject)
{
    ExpectCalls(TwinCases<TypeParam>());
    ExpectCalls(PlacedCases<TypeParam>());
}

// The capacity proxy is missing from ProxiesWithParents and gets the shared members checked here
// instead.
TEST(CapacityProxy, CallsItsTwinForTheMembersOfEveryObjectButItsPlace)
{
    ExpectCalls(TwinCases<CHardwareCapacityProxy>());
}

using ProxiesWithoutEnumerations = testing::Types<
    CHardwareDocumentProxy, CHardwareSystemControllerInterfaceProxy, CHardwareBackUpControllerProxy,
    CHardwareCapacityProxy, CHardwareCommunicationPortSetupProxy, CHardwareMiscellaneousSetupProxy,
    CHardwareScriptProxy, CHardwareDiagnosticInformationProxy, CHardwareSequencesProxy, CHardwareUsersProxy,
    CHardwareMonitorGroupsProxy, CHardwareAudioGroupsProxy, CHardwareServiceRequestsProxy, CHardwareCameraProxy,
    CHardwareMonitorProxy, CHardwareKeyboardProxy, CHardwareAlarmProxy, CHardwareTimeEventProxy>;

// Covers the 18 proxies that are not collections: the 22 with parents less the five collection
// proxies, plus the capacity proxy.
template <class Proxy>
class ProxyWithoutEnumeration : public testing::Test {
};
TYPED_TEST_SUITE(ProxyWithoutEnumeration, ProxiesWithoutEnumerations);

TYPED_TEST(ProxyWithoutEnumeration, HasNoRowsToEnumerate)
{
    // Declared before the proxy so that it is destroyed after it and outlives the handle attached
    // to it.
    RecordingDispatch dispatcher;
    TypeParam proxy;
    proxy.GetHandle().Attach(&dispatcher, FALSE);
    proxy.GetHandle().SetCookie(kCookie);
    // _NewEnum is called through the base, so the virtual member is what runs.
    CHardwareObjectProxy& base = proxy;
    EXPECT_EQ(base._NewEnum(), nullptr);
    // A null result alone could also come from a call that answered nothing; the empty record
    // shows that the twin was not asked at all.
    EXPECT_TRUE(dispatcher.calls.empty());
}

using CollectionProxies = testing::Types<CHardwareCamerasProxy, CHardwareMonitorsProxy, CHardwareKeyboardsProxy,
                                         CHardwareAlarmsProxy, CHardwareTimeEventsProxy>;

template <class Proxy>
class CollectionProxy : public testing::Test {
};
TYPED_TEST_SUITE(CollectionProxy, CollectionProxies);

// Follows one enumeration object through the call and counts its references, because the caller of
// _NewEnum receives one that it has to release.
TYPED_TEST(CollectionProxy, EnumeratesTheTwinsRows)
{
    RecordingDispatch enumeration;
    RecordingDispatch dispatcher;
    TypeParam proxy;
    proxy.GetHandle().Attach(&dispatcher, FALSE);
    proxy.GetHandle().SetCookie(kCookie);
    dispatcher.answer.value.vt = VT_UNKNOWN;
    dispatcher.answer.value.punkVal = &enumeration;
    // This reference belongs to the prepared answer, which gives it up when it is replaced at the
    // end of the test.
    enumeration.AddRef();

    CHardwareObjectProxy& base = proxy;
    LPUNKNOWN rows = base._NewEnum();

    EXPECT_EQ(rows, static_cast<LPUNKNOWN>(&enumeration));
    // One reference from the start, one held by the prepared answer and one handed to the caller
    // make three.
    EXPECT_EQ(enumeration.references, 3);
    // ASSERT and not EXPECT, because the next lines index calls[0].
    ASSERT_EQ(dispatcher.calls.size(), 1u);
    EXPECT_EQ(dispatcher.calls[0].dispid, published::Table::NewEnum);
    EXPECT_EQ(dispatcher.calls[0].flags, DISPATCH_METHOD);
    ASSERT_EQ(dispatcher.calls[0].args.size(), 1u);
    // Even a method without parameters carries the cookie as its first argument; that is how the
    // twin is identified.
    EXPECT_EQ(dispatcher.calls[0].args[0].value.lVal, kCookie);
    // The EXPECT_EQ above does not stop the test, so rows can still be null here.
    if (rows != nullptr)
        rows->Release();
    // Replacing the answer drops its reference: three less the caller's release less this one
    // leaves the initial one.
    dispatcher.answer = RecordedVariant();
    EXPECT_EQ(enumeration.references, 1);
}

TYPED_TEST(CollectionProxy, CountsAndFindsTheTwinsRows)
{
    // Count is a property get without arguments, Item a method that takes the row number. Item(3)
    // has to return the row's cookie 0x17010 as a LONG.
    ExpectCalls(std::vector<Case<TypeParam>>{
        {"GetCount",
         [](TypeParam& p) { return Returned(p.GetCount()); },
         published::Table::Count,
         DISPATCH_PROPERTYGET,
         {},
         I4(16)},
        {"Item",
         [](TypeParam& p) { return Returned(p.Item(3)); },
         published::Table::Item,
         DISPATCH_METHOD,
         {I4(3)},
         I4(0x17010)},
    });
}

// Checks one member of each kind of call, since gets, puts and methods reach the handle by
// different helpers.
TEST(Proxies, RaiseWhatTheirCallsRaise)
{
    RecordingDispatch dispatcher;
    dispatcher.answerHresult = DISP_E_MEMBERNOTFOUND;
    CHardwareDocumentProxy document;
    CHardwareMonitorProxy monitor;
    CHardwareCamerasProxy cameras;
    // The list type is written out because three different pointer types in braces give no common
    // type to deduce.
    for (CHardwareObjectProxy* proxy : std::initializer_list<CHardwareObjectProxy*>{&document, &monitor, &cameras}) {
        proxy->GetHandle().Attach(&dispatcher, FALSE);
        proxy->GetHandle().SetCookie(kCookie);
    }
    // The lambdas hold the proxies by reference and run in the loop below, while the proxies are
    // still alive.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"a get", [&] { document.GetCameras(); }},
        {"a put", [&] { monitor.SetCamera(1, Sink(), 2, 3); }},
        {"a method", [&] { cameras.Download(Table(), Sink(), 4); }},
        {"a member of every twin", [&] { static_cast<CHardwareObjectProxy&>(monitor).Advise(Sink(), 5); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        // Reset for every call, so a member that raises nothing leaves S_OK and fails the
        // comparison.
        SCODE raised = S_OK;
        try {
            call();
        } catch (COleException* e) {
            // The code has to be read before Delete, which ends the life of the exception object.
            // MFC exceptions are caught by pointer, and the handler that keeps one from going
            // further deletes it.
            raised = e->m_sc;
            e->Delete();
        }
        EXPECT_EQ(raised, DISP_E_MEMBERNOTFOUND);
    }
}

}  // namespace

}  // namespace corvane::corv
