// Calls to objects of two helper processes that overlap: the helpers' servers, told to Fire, call
// back a sink of this process with the text they were given.
#include "platform/ole/OverlappedCalls.h"

#include "platform/ole/Apartment.h"
#include "platform/ole/testhelper/MarshalTestObjects.h"
#include "platform/ole/tests/marshal/MarshalHelperProcess.h"
#include "platform/ole/tests/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr DISPID kAdvise = 5;
constexpr DISPID kFire = 6;

// What this process saw: a sink heard a text, or a call answered.
struct Seen {
    char server;
    std::string what;

    bool operator==(const Seen&) const = default;
};

// The sink of one server: notes each text it hears, then runs heard(text).
class Sink final : public marshal_test::SimpleDispatch {
public:
    Sink(char server, std::vector<Seen>& log) : SimpleDispatch({{"OnEvent", 1}}), m_server(server), m_log(log) {}

    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        const VARIANT* text = marshal_test::FirstArgument(params);
        if (text == nullptr || text->vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        const std::string heard = Utf8FromBstr(text->bstrVal);
        m_log.push_back({m_server, "heard " + heard});
        if (this->heard)
            this->heard(heard);
        return S_OK;
    }

    std::function<void(const std::string&)> heard;

private:
    char m_server;
    std::vector<Seen>& m_log;
};

class OverlappedCallsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Connect(helperA, serverA, sinkA);
        Connect(helperB, serverB, sinkB);
        log.clear();
    }
    void TearDown() override
    {
        sinkA->Release();
        sinkB->Release();
    }

    // Has server of helper call sink back from now on.
    void Connect(marshal_test::MarshalHelper& helper, CComPtr<IDispatch>& server, Sink* sink)
    {
        ASSERT_EQ(helper.NextLine(apartment), "ready");
        ASSERT_EQ(apartment.GetRootObject(helper.id(), IID_IDispatch, reinterpret_cast<void**>(&server)), S_OK);
        VARIANT argument;
        argument.vt = VT_DISPATCH;
        argument.pdispVal = sink;
        DISPPARAMS params{&argument, nullptr, 1, 0};
        ASSERT_EQ(server->Invoke(kAdvise, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    }

    // Takes up Fire(text) on the server that text names by its first letter; the answer is logged and kept
    // in answers.
    void Fire(const std::string& text)
    {
        const char server = text.front();
        VARIANT argument;
        argument.vt = VT_BSTR;
        argument.bstrVal = BstrFromUtf8(text);
        const DISPPARAMS params{&argument, nullptr, 1, 0};
        const bool taken = calls.Invoke(server == 'a' ? serverA : serverB, kFire, params,
                                        [this, server, text](HRESULT r) {
                                            log.push_back({server, "answered " + text});
                                            answers[text] = r;
                                        });
        VariantClear(&argument);
        EXPECT_TRUE(taken) << text;
    }

    // What the log holds of server, in order.
    std::vector<std::string> SeenOf(char server) const
    {
        std::vector<std::string> seen;
        for (const Seen& entry : log) {
            if (entry.server == server)
                seen.push_back(entry.what);
        }
        return seen;
    }

    transport_test::PrivateRoot root;
    ole::Apartment apartment;
    marshal_test::MarshalHelper helperA{"server"};
    marshal_test::MarshalHelper helperB{"server"};
    std::vector<Seen> log;
    std::map<std::string, HRESULT> answers;
    Sink* sinkA = new Sink('a', log);
    Sink* sinkB = new Sink('b', log);
    CComPtr<IDispatch> serverA;
    CComPtr<IDispatch> serverB;
    ole::OverlappedCalls calls;
};

TEST_F(OverlappedCallsTest, EachProcessGetsItsCallsInOrderEachAfterItAnsweredTheOneBefore)
{
    for (const char* text : {"a1", "b1", "a2", "b2", "a3"})
        Fire(text);
    calls.Finish();

    EXPECT_EQ(SeenOf('a'), (std::vector<std::string>{"heard a1", "answered a1", "heard a2", "answered a2", "heard a3",
                                                     "answered a3"}));
    EXPECT_EQ(SeenOf('b'), (std::vector<std::string>{"heard b1", "answered b1", "heard b2", "answered b2"}));
    EXPECT_EQ(answers,
              (std::map<std::string, HRESULT>{{"a1", S_OK}, {"a2", S_OK}, {"a3", S_OK}, {"b1", S_OK}, {"b2", S_OK}}));
}

TEST_F(OverlappedCallsTest, TheOtherProcessHasItsCallWhileOneHandlesItsOwn)
{
    bool heardTogether = false;
    sinkA->heard = [&](const std::string&) {
        heardTogether = marshal_test::ServeUntil(apartment, [&] { return !SeenOf('b').empty(); });
    };
    Fire("a1");
    Fire("b1");
    calls.Finish();

    EXPECT_TRUE(heardTogether) << "b1 waited for a1 to be answered";
    EXPECT_EQ(answers, (std::map<std::string, HRESULT>{{"a1", S_OK}, {"b1", S_OK}}));
}

TEST_F(OverlappedCallsTest, AnEndedProcessesCallsAnswerThatItIsGoneAndTheOthersGoOn)
{
    Fire("b1");
    Fire("b2");
    Fire("a1");
    helperB.Kill();
    calls.Finish();

    // b1 was under way when its process ended (its sink may have heard it first); b2 was still waiting
    // and is never sent.
    EXPECT_EQ(answers,
              (std::map<std::string, HRESULT>{{"a1", S_OK}, {"b1", RPC_E_DISCONNECTED}, {"b2", CO_E_OBJNOTCONNECTED}}));
    const std::vector<std::string> seenOfB = SeenOf('b');
    EXPECT_EQ(std::count(seenOfB.begin(), seenOfB.end(), "heard b2"), 0);
    EXPECT_EQ(SeenOf('a'), (std::vector<std::string>{"heard a1", "answered a1"}));
}

TEST_F(OverlappedCallsTest, ObjectsOfThisProcessAndArgumentsByReferenceAreLeftToTheCaller)
{
    LONG cell = 7;
    VARIANT byReference;
    byReference.vt = VT_BYREF | VT_I4;
    byReference.plVal = &cell;
    const DISPPARAMS withReference{&byReference, nullptr, 1, 0};
    const DISPPARAMS none{};
    bool completed = false;
    const auto complete = [&](HRESULT) { completed = true; };

    EXPECT_FALSE(calls.Invoke(sinkA, kFire, none, complete));
    EXPECT_FALSE(calls.Invoke(serverA, kFire, withReference, complete));
    calls.Finish();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(log.empty());
}

}  // namespace
