// A client process of the hardware server against the simulated switcher: the server and the
// simulator run as programs of their own under the test's private root, the simulator's line
// is the server's COM3, and the test's thread is the client's apartment, served while it
// waits. Sinks record what the server tells them.
#pragma once

#include "shared/HardwareDocumentDispids.h"
#include "shared/StatusCodes.h"

#include "platform/mfc/DispatchDriver.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/ole/testsupport/DispatchCall.h"
#include "platform/ole/testsupport/VariantMakers.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"
#include "tests/kit/Process.h"
#include "tests/kit/RecordingSink.h"
#include "tests/kit/SimulatedSwitcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace switcher_client {

using testkit::CRecordingSink;
using testkit::CSimulatedSwitcher;
using testkit::Hex;
using testkit::SCall;
using testkit::WaitFor;

inline constexpr const char* kProgID = "CorvaneHardware.Document.1";
inline constexpr SHORT kPrimaryPort = 3;
inline constexpr SHORT kBackUpPort = 4;
// The line rate of the simulator and of the documents' controllers.
inline constexpr LONG kRate = testkit::kSwitcherRate;

using ole_test::Bool;
using ole_test::Bstr;
using ole_test::Dispatch;
using ole_test::Long;
using ole_test::Short;

// Invokes dispid on object with args in call order, and clears them; the answer, the result
// in result.
inline HRESULT Invoke(LPDISPATCH object, DISPID dispid, WORD flags, std::vector<VARIANT> args, VARIANT& result)
{
    const ole_test::CallResult answer = ole_test::Call(object, dispid, flags, std::move(args));
    result = answer.value;
    return answer.hr;
}

// A property of object described ("I4 5"), or the failure.
inline std::string Get(LPDISPATCH object, DISPID dispid, std::vector<VARIANT> args = {})
{
    VARIANT result;
    const HRESULT hr = Invoke(object, dispid, DISPATCH_PROPERTYGET, std::move(args), result);
    if (hr != S_OK)
        return "failed " + Hex(static_cast<std::uint32_t>(hr));
    std::string text = testkit::Describe(result);
    if (result.vt == VT_DATE)
        text = "DATE " + std::to_string(result.date);
    VariantClear(&result);
    return text;
}

// An object property of object with a reference; null when there is none.
inline LPDISPATCH GetObject(LPDISPATCH object, DISPID dispid)
{
    VARIANT result;
    if (Invoke(object, dispid, DISPATCH_PROPERTYGET, {}, result) != S_OK || result.vt != VT_DISPATCH)
        return nullptr;
    return result.pdispVal;
}

inline HRESULT Put(LPDISPATCH object, DISPID dispid, VARIANT value)
{
    VARIANT result;
    return Invoke(object, dispid, DISPATCH_PROPERTYPUT, {value}, result);
}

class SwitcherClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(testkit::RunProgram(testkit::kHardwareServer, {"/RegServer"}), 0);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }
    void TearDown() override
    {
        for (CRecordingSink& sink : m_sinks)
            sink.ReleaseObjects();
        CoUninitialize();
        if (HasFailure())
            std::cerr << "corvhw logged:\n" << testkit::LogOf(testkit::kHardwareServer, m_root.Path());
        // A server that failed to end would otherwise outlive the test run.
        testkit::KillAll(testkit::kHardwareServer, m_root.Path());
    }

    // A client document with the simulator's line settings on port (and a back-up
    // controller on backUpPort, 0 for none) and the identity id.
    static LPDISPATCH NewDocument(SHORT port = kPrimaryPort, SHORT backUpPort = 0, const char* id = "Site 7")
    {
        COleDispatchDriver driver;
        COleException error;
        EXPECT_TRUE(driver.CreateDispatch(kProgID, &error)) << Hex(static_cast<std::uint32_t>(error.m_sc));
        LPDISPATCH document = driver.DetachDispatch();
        if (!document)
            return nullptr;
        namespace D = HardwareDocumentDispid;
        EXPECT_EQ(Put(document, D::CorvaneID, Bstr(id)), S_OK);
        SetLine(document, port);
        if (backUpPort != 0) {
            LPDISPATCH backUp = GetObject(document, D::BackUpController);
            SetLine(backUp, backUpPort);
            backUp->Release();
        }
        return document;
    }
    static void SetLine(LPDISPATCH controller, SHORT port)
    {
        namespace D = HardwareDocumentDispid;
        EXPECT_EQ(Put(controller, D::ComPort, Short(port)), S_OK);
        EXPECT_EQ(Put(controller, D::Baud, Long(kRate)), S_OK);
        EXPECT_EQ(Put(controller, D::DataBits, Short(8)), S_OK);
        EXPECT_EQ(Put(controller, D::StopBits, Short(1)), S_OK);
        EXPECT_EQ(Put(controller, D::Parity, Short(0)), S_OK);
    }
    // Starts GoOnLine with user 1 and an empty password unless told otherwise; the
    // requester is sink with id.
    static HRESULT GoOnLine(LPDISPATCH document, CRecordingSink& sink, LONG id, SHORT model = -1, LONG user = 1,
                            const char* password = "")
    {
        VARIANT result;
        return Invoke(document, HardwareDocumentDispid::GoOnLine, DISPATCH_METHOD,
                      {Long(user), Bstr(password), Short(model), Dispatch(nullptr), Dispatch(&sink), Long(id)}, result);
    }
    static void Advise(LPDISPATCH object, CRecordingSink& sink, LONG id)
    {
        VARIANT result;
        EXPECT_EQ(Invoke(object, HardwareDocumentDispid::Advise, DISPATCH_METHOD, {Dispatch(&sink), Long(id)}, result),
                  S_OK);
    }
    // Serves until sink heard the result of GoOnLine; the result, or E_ABORT when none came.
    static HRESULT AwaitGoOnLine(CRecordingSink& sink)
    {
        const SCall* answer = sink.WaitFor(HardwareDocumentDispid::GoOnLine);
        return answer ? answer->status : E_ABORT;
    }

    CRecordingSink& NewSink() { return m_sinks.emplace_back(); }

    // Takes client on line with a sink of its own, advised under advisedId and requesting
    // under requesterId, then lets go of client; the hardware document the sink heard of (the
    // sink holds it), null when going on line failed.
    LPDISPATCH OnLineDocument(LPDISPATCH client, LONG advisedId, LONG requesterId)
    {
        CRecordingSink& sink = NewSink();
        Advise(client, sink, advisedId);
        EXPECT_EQ(GoOnLine(client, sink, requesterId), S_OK);
        EXPECT_EQ(AwaitGoOnLine(sink), S_OK);
        client->Release();
        const auto* hardware = sink.Find(HardwareDocumentDispid::Hardware);
        return hardware ? hardware->object : nullptr;
    }

    ScopedCorvaneRoot m_root{"corvhw-switcher"};
    std::deque<CRecordingSink> m_sinks;
};

}  // namespace switcher_client

}  // namespace corvane::corvhw
