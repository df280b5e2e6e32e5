// Calls between this process and the helper process, through the apartments of both.
#include "platform/ole/Apartment.h"
#include "platform/ole/ClassFactory.h"
#include "platform/ole/MarshalCall.h"
#include "platform/ole/testhelper/MarshalTestObjects.h"
#include "platform/ole/tests/marshal/MarshalHelperProcess.h"
#include "platform/ole/tests/transport/TransportTestSupport.h"
#include "platform/ole/testsupport/VariantMakers.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using marshal_test::MarshalHelper;
using marshal_test::ServeUntil;
using ole_test::Long;
using transport_test::PrivateRoot;

namespace {

// The caller owns the new BSTR and frees it with SysFreeString, or with VariantClear once it sits
// in a VARIANT.
BSTR Text(const char* text)
{
    return BstrFromUtf8(text);
}

// Records the notifications it gets; may read the server's name while it is being notified.
class Sink final : public marshal_test::SimpleDispatch {
public:
    // Id 1 in this table has to match the only id that Invoke accepts.
    Sink() : SimpleDispatch({{"OnEvent", 1}}) {}

    // Takes the event text from the first argument, records it and answers "sink saw" plus the
    // text. The answer travels back through the server, so a test can tell from the outer call's
    // result that the sink ran inside that call. Any other id, or an argument that is not a BSTR
    // by value, is refused and nothing is recorded.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        VARIANT* text = marshal_test::FirstArgument(params);
        if (id != 1 || text == nullptr || text->vt != VT_BSTR)
            return DISP_E_MEMBERNOTFOUND;
        std::string seen = Utf8FromBstr(text->bstrVal);
        // The server is still waiting for this very Invoke when its property 2 is read, so this
        // covers a call into a process that is itself in the middle of a call to us.
        if (reenter) {
            VARIANT name;
            VariantInit(&name);
            DISPPARAMS none{};
            if (SUCCEEDED(reenter->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &name, nullptr, nullptr)))
                seen += " while the server is " + Utf8FromBstr(name.bstrVal);
            VariantClear(&name);
        }
        events.push_back(seen);
        // A caller that wants no answer passes null. Otherwise the new string belongs to the
        // caller, who clears it.
        if (result != nullptr) {
            result->vt = VT_BSTR;
            result->bstrVal = BstrFromUtf8("sink saw " + seen);
        }
        return S_OK;
    }

    std::vector<std::string> events;
    // Holds a counted reference to the server's proxy, so a test has to release it before it can
    // expect the connection's references to settle.
    CComPtr<IDispatch> reenter;
};

// A call in call order; args are borrowed (and by-reference ones written back).
HRESULT Call(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
             EXCEPINFO* info = nullptr, UINT* argErr = nullptr)
{
    // DISPPARAMS wants the last argument first: {2, 40} is passed as {40, 2}. The VARIANTs are
    // copied bit for bit, so strings and objects stay the caller's to free, and by-reference
    // pointers still lead to the caller's own variables.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    // Automation requires the new value of a property put to be a named argument with the id
    // DISPID_PROPERTYPUT. Without that name the value would count as an ordinary positional
    // argument.
    const bool isPut = (flags & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    // Overwrites whatever the VARIANT held without freeing it, so a caller that reuses a result
    // has to clear it between calls.
    if (result != nullptr)
        VariantInit(result);
    return object->Invoke(id, IID_NULL, 0, flags, &params, result, info, argErr);
}

// Takes no reference, so the result must not go to VariantClear, and the object has to outlive the
// call it is passed to.
VARIANT Borrowed(IDispatch* object)
{
    VARIANT v;
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    return v;
}

// Each test gets a new helper process, so it may rename the server, kill it or get itself cut off
// without disturbing the others. Ids the tests use on the server: 1 adds, 2 is the name, 3 has
// by-reference arguments, 4 raises, 5 takes a sink, 6 fires to it, 7 returns the server, 8 echoes
// an object, 9 counts holders, 10 makes an enumerator, 11 drops the sink.
class ServerInOtherProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root may be asked for only after the helper has reported that it is ready.
        ASSERT_EQ(helper.NextLine(apartment), "ready");
        ASSERT_EQ(apartment.GetRootObject(helper.id(), IID_IDispatch, reinterpret_cast<void**>(&server)), S_OK);
    }

    // Asks the server for its own count, so it shows what has really arrived there. The root alone
    // gives 1, and each live enumerator adds one. The question is itself a call to the server, so
    // it needs a working connection.
    LONG Holders()
    {
        VARIANT count;
        EXPECT_EQ(Call(server, 9, DISPATCH_METHOD, {}, &count), S_OK);
        return count.lVal;
    }

    std::string Name()
    {
        VARIANT name;
        EXPECT_EQ(Call(server, 2, DISPATCH_PROPERTYGET, {}, &name), S_OK);
        std::string text = Utf8FromBstr(name.bstrVal);
        VariantClear(&name);
        return text;
    }

    // Members are destroyed in reverse order: the proxy is released first, then the helper goes,
    // and the apartment and its root outlast both.
    PrivateRoot root;
    ole::Apartment apartment;
    MarshalHelper helper{"server"};
    CComPtr<IDispatch> server;
};

TEST_F(ServerInOtherProcess, MethodsAndPropertiesWork)
{
    VARIANT sum;
    ASSERT_EQ(Call(server, 1, DISPATCH_METHOD, {Long(2), Long(40)}, &sum), S_OK);
    EXPECT_EQ(sum.vt, VT_I4);
    EXPECT_EQ(sum.lVal, 42);

    EXPECT_EQ(Name(), "server");
    VARIANT name;
    name.vt = VT_BSTR;
    name.bstrVal = Text("renamed");
    // The argument is only lent to the call, so the test still has to clear its string afterwards.
    EXPECT_EQ(Call(server, 2, DISPATCH_PROPERTYPUT, {name}, nullptr), S_OK);
    VariantClear(&name);
    EXPECT_EQ(Name(), "renamed");

    // The server's own failure code has to come out of the proxy's Invoke unchanged.
    EXPECT_EQ(Call(server, 99, DISPATCH_METHOD, {}, nullptr), DISP_E_MEMBERNOTFOUND);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(server->GetTypeInfo(0, 0, &info), E_NOTIMPL);
}

TEST_F(ServerInOtherProcess, NamesAreLookedUpThere)
{
    BSTR names[] = {Text("Fire"), Text("Nope")};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(server->GetIDsOfNames(IID_NULL, &names[0], 1, 0, &ids[0]), S_OK);
    EXPECT_EQ(ids[0], 6);
    EXPECT_EQ(server->GetIDsOfNames(IID_NULL, &names[1], 1, 0, &ids[1]), DISP_E_UNKNOWNNAME);
    // The id started as 0, so this proves that the failed lookup wrote the out parameter too.
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    for (BSTR name : names)
        SysFreeString(name);
}

TEST_F(ServerInOtherProcess, ByReferenceArgumentsAreWrittenBack)
{
    // The call replaces this string: the variable comes back holding a different BSTR, which the
    // test now owns and frees at the end.
    BSTR user = Text("anna");
    SHORT level = 0;
    VARIANT userArg;
    userArg.vt = VT_BYREF | VT_BSTR;
    userArg.pbstrVal = &user;
    VARIANT levelArg;
    levelArg.vt = VT_BYREF | VT_I2;
    levelArg.piVal = &level;
    VARIANT ok;
    ASSERT_EQ(Call(server, 3, DISPATCH_METHOD, {userArg, levelArg}, &ok), S_OK);
    EXPECT_EQ(ok.boolVal, VARIANT_TRUE);
    EXPECT_EQ(Utf8FromBstr(user), "operator:anna");
    EXPECT_EQ(level, 7);

    VARIANT byValue;
    byValue.vt = VT_BSTR;
    byValue.bstrVal = user;
    UINT argErr = 99;
    EXPECT_EQ(Call(server, 3, DISPATCH_METHOD, {byValue, levelArg}, &ok, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    // The index counts in the reversed array. The arguments {byValue, levelArg} travel as
    // {levelArg, byValue}, so the first argument, the one with the wrong type, has index 1. The
    // starting value 99 shows that the index was really written.
    EXPECT_EQ(argErr, 1u);
    SysFreeString(user);
}

TEST_F(ServerInOtherProcess, ExceptionComesBackWithItsDetails)
{
    // Zeroed first because the strings are freed below whether or not the server filled them;
    // SysFreeString accepts null. The caller of Invoke owns all three.
    EXCEPINFO info{};
    EXPECT_EQ(Call(server, 4, DISPATCH_METHOD, {}, nullptr, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(Utf8FromBstr(info.bstrSource), "Server");
    EXPECT_EQ(Utf8FromBstr(info.bstrDescription), "refused");
    EXPECT_EQ(info.scode, E_ACCESSDENIED);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
}

TEST_F(ServerInOtherProcess, SinkIsCalledInsideTheCallAndLater)
{
    // A new Sink starts with one reference, which belongs to the test. The last lines rely on this
    // when they expect the count to be back at 1.
    Sink* sink = new Sink;
    VARIANT answer;
    // The server notifies the sink before it returns from this call, and the answer is what the
    // sink replied.
    ASSERT_EQ(Call(server, 5, DISPATCH_METHOD, {Borrowed(sink)}, &answer), S_OK);
    EXPECT_EQ(Utf8FromBstr(answer.bstrVal), "sink saw advised");
    VariantClear(&answer);

    VARIANT alarm;
    alarm.vt = VT_BSTR;
    alarm.bstrVal = Text("alarm 3");
    ASSERT_EQ(Call(server, 6, DISPATCH_METHOD, {alarm}, nullptr), S_OK);
    EXPECT_EQ(sink->events, (std::vector<std::string>{"advised", "alarm 3"}));

    // The next call nests three deep: we call the server, it calls the sink, and the sink reads
    // the server's name, all before the first call returns.
    sink->reenter = server;
    ASSERT_EQ(Call(server, 6, DISPATCH_METHOD, {alarm}, &answer), S_OK);
    EXPECT_EQ(sink->events.back(), "alarm 3 while the server is server");
    EXPECT_EQ(Utf8FromBstr(answer.bstrVal), "sink saw alarm 3 while the server is server");
    VariantClear(&answer);
    VariantClear(&alarm);

    sink->reenter.Release();
    EXPECT_GT(apartment.Exports().Size(), 0u);
    ASSERT_EQ(Call(server, 11, DISPATCH_METHOD, {}, nullptr), S_OK);
    // Call 11 may return before the release of the sink has been handled here, so the apartment
    // has to keep serving until its export is gone.
    EXPECT_TRUE(ServeUntil(apartment, [&] { return apartment.Exports().Size() == 0; }))
        << "the server's proxy gave its references back";
    EXPECT_EQ(sink->References(), 1u);
    sink->Release();
}

TEST_F(ServerInOtherProcess, ReferencesToOneObjectShareOneProxy)
{
    VARIANT self;
    ASSERT_EQ(Call(server, 7, DISPATCH_METHOD, {}, &self), S_OK);
    ASSERT_EQ(self.vt, VT_DISPATCH);
    CComPtr<IUnknown> first;
    CComPtr<IUnknown> second;
    // COM compares objects by their IUnknown pointers; pointers to other interfaces may differ for
    // the same object.
    ASSERT_EQ(server.QueryInterface(IID_IUnknown, first), S_OK);
    ASSERT_EQ(self.pdispVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&second)), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(apartment.ProxiesOf(helper.id()), 1u);
    VariantClear(&self);

    // An object of ours that went there and back is ours again, not a proxy.
    Sink* sink = new Sink;
    VARIANT echo;
    ASSERT_EQ(Call(server, 8, DISPATCH_METHOD, {Borrowed(sink)}, &echo), S_OK);
    EXPECT_EQ(echo.pdispVal, static_cast<IDispatch*>(sink));
    // Drops the reference that came with the result; the one from new is released separately
    // below.
    VariantClear(&echo);
    sink->Release();
}

TEST_F(ServerInOtherProcess, EnumeratorWorksAndItsReferencesAreGivenBack)
{
    EXPECT_EQ(Holders(), 1);
    VARIANT items;
    ASSERT_EQ(Call(server, 10, DISPATCH_METHOD, {}, &items), S_OK);
    ASSERT_EQ(items.vt, VT_UNKNOWN);
    CComPtr<IEnumVARIANT> enumerator;
    ASSERT_EQ(items.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)), S_OK);
    // From here on only the enumerator pointer keeps the server's object alive, so the count of 2
    // is the root plus this one.
    VariantClear(&items);
    EXPECT_EQ(Holders(), 2);

    VARIANT got[5];
    ULONG fetched = 0;
    ASSERT_EQ(enumerator->Next(2, got, &fetched), S_OK);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].lVal, 1);
    EXPECT_EQ(got[1].lVal, 2);
    CComPtr<IEnumVARIANT> clone;
    // The clone starts where the original stands. The server has three items and two were read, so
    // asking the clone for five gives just the 3, with S_FALSE and a count of 1.
    ASSERT_EQ(enumerator->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(5, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].lVal, 3);
    EXPECT_EQ(enumerator->Reset(), S_OK);
    // S_FALSE says the end came first: after Reset there are three items to skip, not four.
    EXPECT_EQ(enumerator->Skip(4), S_FALSE);
    // The clone is an object of its own in the server: root, enumerator and clone.
    EXPECT_EQ(Holders(), 3);

    enumerator.Release();
    clone.Release();
    EXPECT_EQ(Holders(), 1);
}

TEST_F(ServerInOtherProcess, OtherThreadsMayNotCall)
{
    Sink* sink = new Sink;
    HRESULT answer = S_OK;
    // Passes an object on purpose: the thread has to be refused before the arguments are
    // marshaled, or the sink would be left among the exports. The join makes it correct to read
    // the answer afterwards.
    std::thread other([&] { answer = Call(server, 5, DISPATCH_METHOD, {Borrowed(sink)}, nullptr); });
    other.join();
    EXPECT_EQ(answer, RPC_E_WRONG_THREAD);
    EXPECT_EQ(apartment.Exports().Size(), 0u) << "nothing was marshaled on the other thread";
    sink->Release();
}

TEST_F(ServerInOtherProcess, ProxyReleasedOnAnotherThreadIsGivenBackByTheMainThread)
{
    VARIANT items;
    ASSERT_EQ(Call(server, 10, DISPATCH_METHOD, {}, &items), S_OK);
    EXPECT_EQ(Holders(), 2);
    // Drops the last reference to the enumerator's proxy on a thread that may not call the server.
    std::thread other([&] { VariantClear(&items); });
    other.join();
    // There is no waiting in between, so the release has to reach the server ahead of this very
    // call for the count to be 1 already.
    EXPECT_EQ(Holders(), 1);
    EXPECT_EQ(apartment.ProxiesOf(helper.id()), 1u);
}

TEST_F(ServerInOtherProcess, KilledServerFailsTheNextCallsCleanly)
{
    helper.Kill();
    const HRESULT first = Call(server, 1, DISPATCH_METHOD, {Long(1), Long(2)}, nullptr);
    // Either code is right: it depends on whether the loss is noticed during this call or before
    // it. Once the proxies are gone, only CO_E_OBJNOTCONNECTED is left.
    EXPECT_TRUE(first == RPC_E_DISCONNECTED || first == CO_E_OBJNOTCONNECTED) << std::hex << first;
    ASSERT_TRUE(ServeUntil(apartment, [&] { return apartment.ProxiesOf(helper.id()) == 0; }));
    EXPECT_EQ(Call(server, 1, DISPATCH_METHOD, {Long(1), Long(2)}, nullptr), CO_E_OBJNOTCONNECTED);
    CComPtr<IDispatch> again;
    EXPECT_EQ(server.QueryInterface(IID_IDispatch, again), S_OK) << "a known interface needs no call";
    CComPtr<IEnumVARIANT> other;
    // Whether the object has this interface is only known to the server, so the answer is the lost
    // connection and not E_NOINTERFACE.
    EXPECT_EQ(server.QueryInterface(IID_IEnumVARIANT, other), CO_E_OBJNOTCONNECTED);
}

struct OtherInterface {
    const char* name;
    IID iid;
    HRESULT answer;
};

const OtherInterface kOtherInterfaces[] = {
    {"DispatchInterface", marshal_test::kEventsIid, S_OK},
    {"InterfaceThatCannotTravel", marshal_test::kCustomIid, E_NOINTERFACE},
    {"InterfaceItLacks", IID_IClassFactory, E_NOINTERFACE},
};

class OtherInterfaceTest : public ServerInOtherProcess, public ::testing::WithParamInterface<OtherInterface> {};

TEST_P(OtherInterfaceTest, IsAnsweredAsTheObjectAnswers)
{
    // Asks twice so that a repeated question, which the proxy might answer from memory, gets the
    // same result as the first.
    for (int asked = 0; asked < 2; ++asked) {
        // Starts as a non-null value to prove that a failing QueryInterface sets the pointer to
        // null.
        void* found = reinterpret_cast<void*>(1);
        EXPECT_EQ(server->QueryInterface(GetParam().iid, &found), GetParam().answer) << "asked " << asked;
        if (FAILED(GetParam().answer)) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        CComPtr<IDispatch> events;
        // Takes over the reference QueryInterface returned, without adding another.
        events.Attach(static_cast<IDispatch*>(found));
        EXPECT_EQ(events.Get(), server.Get()) << "the proxy's IDispatch stands for the dispatch interface";
        EXPECT_EQ(Name(), "server");
    }
}

INSTANTIATE_TEST_SUITE_P(Interfaces, OtherInterfaceTest, ::testing::ValuesIn(kOtherInterfaces),
                         [](const auto& info) { return std::string(info.param.name); });

// This process (A) holds the owner's (C) root object; the relay (B) holds C's root and an
// enumerator of C's, and hands them on to A.
class ThreeProcesses : public ServerInOtherProcess {
protected:
    void SetUp() override
    {
        ServerInOtherProcess::SetUp();
        // The relay gets the owner's process id as its argument, so the owner has to be running
        // and ready first.
        relay.emplace("relay", std::to_string(helper.id().pid));
        ASSERT_EQ(relay->NextLine(apartment), "relaying");
        ASSERT_EQ(apartment.GetRootObject(relay->id(), IID_IDispatch, reinterpret_cast<void**>(&relayed)), S_OK);
    }

    // An object of C's that B holds: 1 C's root, 2 the enumerator.
    CComPtr<IUnknown> Passed(DISPID which)
    {
        VARIANT object;
        EXPECT_EQ(Call(relayed, which, DISPATCH_METHOD, {}, &object), S_OK);
        CComPtr<IUnknown> held;
        // Both kinds keep their pointer in the same place in the union, so one Attach serves both
        // and takes over the result's reference. After a failed call the VARIANT is empty and the
        // returned pointer is null.
        if (object.vt == VT_DISPATCH || object.vt == VT_UNKNOWN)
            held.Attach(object.punkVal);
        return held;
    }

    std::optional<MarshalHelper> relay;  // started once the owner's id is known
    CComPtr<IDispatch> relayed;
};

TEST_F(ThreeProcesses, APassedOnReferenceIsTheOwnersOwn)
{
    CComPtr<IUnknown> passed = Passed(1);
    ASSERT_TRUE(passed);
    CComPtr<IUnknown> direct;
    CComPtr<IUnknown> identity;
    ASSERT_EQ(server.QueryInterface(IID_IUnknown, direct), S_OK);
    ASSERT_EQ(passed.QueryInterface(IID_IUnknown, identity), S_OK);
    // A reference that came by way of B has to end at the same proxy as the one fetched from C
    // directly, not at a proxy of a proxy.
    EXPECT_EQ(identity.Get(), direct.Get());
    EXPECT_EQ(apartment.ProxiesOf(helper.id()), 1u);
    EXPECT_EQ(apartment.ProxiesOf(relay->id()), 1u) << "only the relay's own root is the relay's";
}

TEST_F(ThreeProcesses, AReferencePassedToTheRelayIsTheOwnersOwnThere)
{
    VARIANT same;
    ASSERT_EQ(Call(relayed, 4, DISPATCH_METHOD, {Borrowed(server)}, &same), S_OK);
    EXPECT_EQ(same.boolVal, VARIANT_TRUE);
    // A proxy passed as an argument travels as a reference to C's object. Had it been exported as
    // an object of ours, B's calls to C would run through this process.
    EXPECT_EQ(apartment.Exports().Size(), 0u) << "nothing of ours went to the relay";
    EXPECT_EQ(Holders(), 2) << "the root and the relay's enumerator";
}

TEST_F(ThreeProcesses, TheRelayEndingLeavesWhatItPassedOnWorking)
{
    CComPtr<IEnumVARIANT> items;
    // The pointer from Passed lives only until the end of this statement; items holds its own
    // reference from then on.
    ASSERT_EQ(Passed(2).QueryInterface(IID_IEnumVARIANT, items), S_OK);
    EXPECT_EQ(apartment.ProxiesOf(helper.id()), 2u) << "the root and the enumerator, both the owner's";
    relay->Kill();
    VARIANT got[2];
    ULONG fetched = 0;
    // With B gone, this can only succeed if the proxy talks to C directly.
    ASSERT_EQ(items->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(got[1].lVal, 2);
    EXPECT_EQ(Holders(), 2) << "the owner still keeps the enumerator for us";
    items.Release();
    EXPECT_EQ(Holders(), 1);
}

TEST_F(ThreeProcesses, TheOwnerFreesTheObjectWhenBothHoldersLetGo)
{
    EXPECT_EQ(Holders(), 2);
    CComPtr<IUnknown> items = Passed(2);
    ASSERT_TRUE(items);
    items.Release();
    EXPECT_EQ(Holders(), 2) << "the relay still holds the enumerator";
    ASSERT_EQ(Call(relayed, 3, DISPATCH_METHOD, {}, nullptr), S_OK);
    // B's release goes to C without passing through us, so its arrival can't be waited for
    // directly. Each check asks C again until the count has dropped.
    EXPECT_TRUE(ServeUntil(apartment, [&] { return Holders() == 1; })) << "only our root is left";
}

struct DamagedRequest {
    const char* name;
    ole::MessageKind kind;
    std::vector<std::uint8_t> payload;
};

// Puts the 64-bit object id in front of the rest, the way a request names its object: Target(1,
// {77}) is nine bytes.
std::vector<std::uint8_t> Target(std::uint64_t id, std::vector<std::uint8_t> rest)
{
    std::vector<std::uint8_t> payload;
    ole::AppendU64(payload, id);
    payload.insert(payload.end(), rest.begin(), rest.end());
    return payload;
}

// The root object is the helper's first export, id 1.
const DamagedRequest kDamagedRequests[] = {
    {"Empty", ole::MessageKind::Call, {}},
    {"ObjectNotHeld", ole::MessageKind::Call, Target(999, {1})},
    {"UnknownOperation", ole::MessageKind::Call, Target(1, {77})},
    {"TruncatedInvoke", ole::MessageKind::Call, Target(1, {1, 1, 0})},
    {"HugeArgumentCount", ole::MessageKind::Call,
     Target(1, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0})},
    {"QueryInterfaceTooShort", ole::MessageKind::QueryInterface, Target(1, {})},
    {"QueryInterfaceOfObjectNotHeld", ole::MessageKind::QueryInterface, Target(5, std::vector<std::uint8_t>(16, 0))},
    {"SharingAnObjectNotHeld", ole::MessageKind::AddReference, Target(5, std::vector<std::uint8_t>(12, 0))},
};

// Every case ends with the client cut off, so each needs the fresh helper that the base fixture
// starts.
class DamagedRequestTest : public ServerInOtherProcess, public ::testing::WithParamInterface<DamagedRequest> {};

TEST_P(DamagedRequestTest, CutsOffItsSenderAndTheServerGoesOn)
{
    ole::Reply reply;
    // Goes straight to the endpoint, since a proxy would only build well-formed requests. The
    // helper drops the connection instead of answering with an error.
    EXPECT_EQ(apartment.GetEndpoint().Request(helper.id(), GetParam().kind, GetParam().payload, {}, reply),
              RPC_E_DISCONNECTED);
    // The cut takes all proxies of that process with it, so even a correct call on the root fails
    // afterwards.
    EXPECT_EQ(apartment.ProxiesOf(helper.id()), 0u);
    EXPECT_EQ(Call(server, 1, DISPATCH_METHOD, {Long(2), Long(3)}, nullptr), CO_E_OBJNOTCONNECTED);

    // The server still lives and serves a client it has not seen.
    MarshalHelper fresh{"client", std::to_string(helper.id().pid)};
    EXPECT_EQ(fresh.NextLine(apartment), "holding");
}

INSTANTIATE_TEST_SUITE_P(Requests, DamagedRequestTest, ::testing::ValuesIn(kDamagedRequests),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedRelease {
    const char* name;
    std::vector<std::uint8_t> payload;
};

// Lays out a release of one object: a 32-bit 1, the 64-bit id and the 32-bit number of references,
// 16 bytes in all. Releasing(1, 99) gives back far more references to the root than this process
// was handed.
std::vector<std::uint8_t> Releasing(std::uint64_t id, std::uint32_t references)
{
    std::vector<std::uint8_t> payload;
    ole::AppendU32(payload, 1);
    ole::AppendU64(payload, id);
    ole::AppendU32(payload, references);
    return payload;
}

const DamagedRelease kDamagedReleases[] = {
    {"WrongLength", {1, 0, 0, 0}},
    {"MoreReferencesThanHeld", Releasing(1, 99)},
};

class DamagedReleaseTest : public ServerInOtherProcess, public ::testing::WithParamInterface<DamagedRelease> {};

TEST_P(DamagedReleaseTest, CutsOffItsSender)
{
    // A notification has no reply, so S_OK says nothing about how the helper took it. The cut only
    // shows later, while the apartment is serving.
    ASSERT_EQ(apartment.GetEndpoint().Notify(helper.id(), ole::MessageKind::Release, GetParam().payload), S_OK);
    ASSERT_TRUE(ServeUntil(apartment, [&] { return apartment.ProxiesOf(helper.id()) == 0; }));
    EXPECT_EQ(Call(server, 1, DISPATCH_METHOD, {Long(2), Long(3)}, nullptr), CO_E_OBJNOTCONNECTED);
    MarshalHelper fresh{"client", std::to_string(helper.id().pid)};
    EXPECT_EQ(fresh.NextLine(apartment), "holding");
}

INSTANTIATE_TEST_SUITE_P(Releases, DamagedReleaseTest, ::testing::ValuesIn(kDamagedReleases),
                         [](const auto& info) { return std::string(info.param.name); });

// The transport's helper echoes requests whose first byte is 'e': a peer whose replies are
// the bytes of the calls, which no proxy may take for answers.
struct DamagedReply {
    const char* name;
    // One call through the proxy of the echo's object; checks that the caller got nothing.
    void (*call)(IDispatch* object, IEnumVARIANT* enumerator);
};

const DamagedReply kDamagedReplies[] = {
    {"Invoke",
     [](IDispatch* object, IEnumVARIANT*) {
         // Has to be still 3 after the call: by-reference arguments may be written back only from
         // a reply that proved valid.
         SHORT level = 3;
         VARIANT levelArg;
         levelArg.vt = VT_BYREF | VT_I2;
         levelArg.piVal = &level;
         VARIANT result;
         EXPECT_EQ(Call(object, 1, DISPATCH_METHOD, {levelArg}, &result), RPC_E_INVALID_DATA);
         EXPECT_EQ(result.vt, VT_EMPTY);
         EXPECT_EQ(level, 3);
     }},
    {"GetIDsOfNames",
     [](IDispatch* object, IEnumVARIANT*) {
         BSTR name = Text("Name");
         DISPID id = 0;
         EXPECT_EQ(object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), RPC_E_INVALID_DATA);
         SysFreeString(name);
     }},
    {"Next",
     [](IDispatch*, IEnumVARIANT* enumerator) {
         VARIANT items[2];
         // Starts at 9 to prove that a refused reply sets the count to 0, so a caller doesn't read
         // items that never came.
         ULONG fetched = 9;
         EXPECT_EQ(enumerator->Next(2, items, &fetched), RPC_E_INVALID_DATA);
         EXPECT_EQ(fetched, 0u);
     }},
    {"Clone",
     [](IDispatch*, IEnumVARIANT* enumerator) {
         IEnumVARIANT* clone = nullptr;
         EXPECT_EQ(enumerator->Clone(&clone), RPC_E_INVALID_DATA);
         EXPECT_EQ(clone, nullptr);
     }},
};

class MisbehavingPeer : public ::testing::TestWithParam<DamagedReply> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(echo.NextLine(), "ready");
        ole::PeerMapper mapper(apartment, echo.id());
        // The peer exported nothing; the mapper builds proxies from references made up here. The
        // object id is 'e' because a request starts with the id, and that first byte is what makes
        // the helper echo it.
        object.Attach(static_cast<IDispatch*>(mapper.FromReference({echo.id(), 'e', ole::InterfaceKind::Dispatch})));
        enumerator.Attach(
            static_cast<IEnumVARIANT*>(mapper.FromReference({echo.id(), 'e', ole::InterfaceKind::EnumVariant})));
        ASSERT_TRUE(object && enumerator);
    }

    PrivateRoot root;
    ole::Apartment apartment;
    transport_test::HelperProcess echo;
    CComPtr<IDispatch> object;
    CComPtr<IEnumVARIANT> enumerator;
};

TEST_P(MisbehavingPeer, DamagedReplyIsRefusedAndCutsThePeerOff)
{
    GetParam().call(object, enumerator);
    // Each case uses only one of the two proxies, yet a single bad reply has to disconnect both,
    // as they belong to the same peer.
    EXPECT_EQ(apartment.ProxiesOf(echo.id()), 0u);
    EXPECT_EQ(Call(object, 1, DISPATCH_METHOD, {}, nullptr), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(enumerator->Reset(), CO_E_OBJNOTCONNECTED);
}

INSTANTIATE_TEST_SUITE_P(Replies, MisbehavingPeer, ::testing::ValuesIn(kDamagedReplies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientInOtherProcess, KilledClientReleasesItsReferences)
{
    PrivateRoot root;
    ole::Apartment apartment;
    Sink* published = new Sink;
    apartment.PublishRoot(published);
    MarshalHelper client{"client"};
    // The client reports this once it has its reference to the root; counting earlier could miss
    // it.
    ASSERT_EQ(client.NextLine(apartment), "holding");
    EXPECT_EQ(apartment.Exports().Size(), 1u);
    EXPECT_EQ(published->References(), 3u) << "ours, the root's and the client's";
    client.Kill();
    // The killed client can't send a release, so the apartment has to notice the loss and drop the
    // export by itself.
    EXPECT_TRUE(ServeUntil(apartment, [&] { return apartment.Exports().Size() == 0; }));
    EXPECT_EQ(published->References(), 2u);
    // Withdraws the root's reference first, so the release below is the last one and frees the
    // sink.
    apartment.PublishRoot(nullptr);
    published->Release();
}

}  // namespace
