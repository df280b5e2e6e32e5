// What the device tests share: a document site whose request owner keeps the commands sent
// until the test answers them, small device limits, a camera or monitor with a requester
// and another sink advised on it, capacity records of chosen values, and calls as a client
// makes them.
#pragma once

#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/objects/tests/ObjectFixture.h"
#include "corvhw/core/objects/tests/StackDispatch.h"
#include "corvhw/core/records/DeviceNumbers.h"
#include "corvhw/core/server/tests/RecordingSink.h"
#include "corvhw/link/console/SystemCapacityRecord.h"
#include "corvhw/link/requests/tests/FakeRequestOwner.h"

#include "shared/ObjectDispids.h"
#include "shared/ObjectTypes.h"
#include "shared/SystemCapacityDispids.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace device_test {

using namespace object_test;
using ole_test::Bool;
using ole_test::Bstr;
using ole_test::Short;
using Bytes = std::vector<std::uint8_t>;

class CFakeDeviceSite final : public IDeviceSite {
public:
    IRequestOwner& GetRequestOwner() override { return owner; }
    WORD GetSpecificationVersion() override { return specificationVersion; }
    WORD GetSystemVersion() override { return 0; }

    CFakeRequestOwner owner;
    WORD specificationVersion = 640;
};

// 16 monitors, 1152 cameras, 32 users, 64 sequences, 8 keyboards and 10 alarms of 4 cameras:
// monitor 3, user 12, camera 25 and sequence 5 travel as 0x02, 0x0B, 0x00 0x18 and 0x04.
inline SDeviceLimits SmallLimits()
{
    return {16, 1152, 32, 64, 8, 10, 4};
}

// The oldest command sent, as bytes.
inline Bytes SentMessage(const CFakeRequestOwner& owner)
{
    const auto message = owner.sent.front()->GetMessage();
    return {message.begin(), message.end()};
}

// The switcher answers the oldest command sent with a message of its own, which decode
// decodes with the command's requester; the node then ends as the status queue ends it.
inline void AnswerWithMessage(CFakeRequestOwner& owner, const std::function<void(IDispatch* sink, LONG id)>& decode)
{
    CRequestNode* node = owner.sent.front();
    owner.sent.pop_front();
    node->SetStatus(S_OK);
    node->OnReplyMessage([&] { decode(node->GetSink(), node->GetId()); });
    node->Dispose();
}

// A camera or monitor (Device) of a table on a fake document, on a fake site with the small
// limits; the requester of the test's commands and one other sink are advised on it.
template <class Device>
class DeviceTest : public ::testing::Test {
protected:
    // Device number; the requester advised under requesterId, the other sink under otherId.
    DeviceTest(LONG number, LONG requesterId, LONG otherId)
        : m_device{&m_document, &m_document, number, m_site, m_numbers}
    {
        m_device.GetSinkList().Add(&m_requester, requesterId);
        m_device.GetSinkList().Add(&m_other, otherId);
    }
    ~DeviceTest() override
    {
        m_site.owner.DisposeAll();
        m_device.GetSinkList().RemoveAll();
    }

    // An unsolicited status record of type (after the device number): the bytes used.
    std::size_t Receive(BYTE type, const Bytes& data) { return m_device.OnEntryMessage(type, data, nullptr, 0); }
    // The oldest command is answered with the status record type, data.
    void AnswerWithRecord(BYTE type, const Bytes& data)
    {
        AnswerWithMessage(m_site.owner,
                          [&](IDispatch* sink, LONG id) { m_device.OnEntryMessage(type, data, sink, id); });
    }
    // A member call that returned issued sent message alone and answers later; a plain
    // result then tells the requester alone completion and leaves no request pending.
    void ExpectCommandAnsweredByItsResult(HRESULT issued, const Bytes& message, const std::string& completion)
    {
        ASSERT_EQ(issued, S_OK);
        ASSERT_EQ(m_site.owner.sent.size(), 1u);
        EXPECT_EQ(SentMessage(m_site.owner), message);
        EXPECT_TRUE(m_requester.calls.empty()) << "a command answers later";
        m_site.owner.CompleteSent(S_OK);
        EXPECT_EQ(m_requester.calls, std::vector<std::string>{completion});
        EXPECT_TRUE(m_other.calls.empty());
        EXPECT_EQ(m_site.owner.pending, 0);
    }

    CFakeDocument m_document;
    CFakeDeviceSite m_site;
    SDeviceNumbers m_numbers{SmallLimits()};
    Device m_device;
    RecordingSink m_requester;
    RecordingSink m_other;
};

// A member call of a device test (Test), the message it sends and what its requester hears
// of a plain result.
template <class Test>
struct SCommandCase {
    const char* name;
    std::function<HRESULT(Test&)> issue;
    Bytes message;
    std::string completion;
};

// A put of a request property: the parameters, then the value named as the put's; clears them.
inline HRESULT PutWith(CCmdTarget& object, DISPID dispid, std::vector<VARIANT> parameters, VARIANT value)
{
    parameters.push_back(value);
    VARIANT result;
    const HRESULT hr = Call(object, dispid, DISPATCH_PROPERTYPUT, std::move(parameters), result);
    VariantClear(&result);
    return hr;
}

inline HRESULT Method(CCmdTarget& object, DISPID dispid, std::vector<VARIANT> parameters)
{
    VARIANT result;
    return Call(object, dispid, DISPATCH_METHOD, std::move(parameters), result);
}

inline std::string Get(CCmdTarget& object, DISPID dispid, std::vector<VARIANT> parameters = {})
{
    VARIANT result;
    const HRESULT hr = Call(object, dispid, DISPATCH_PROPERTYGET, std::move(parameters), result);
    if (hr != S_OK)
        return "failed " + Hex(static_cast<std::uint32_t>(hr));
    std::string text = Describe(result);
    VariantClear(&result);
    return text;
}

// A sink call as RecordingSink writes it: "dispid(I4 id, ERROR status[, value])".
inline std::string Heard(DISPID dispid, LONG id, HRESULT status, const std::string& value = "")
{
    return Hex(static_cast<std::uint32_t>(dispid)) + "(I4 " + std::to_string(id) + ", ERROR " +
           Hex(static_cast<std::uint32_t>(status)) + (value.empty() ? "" : ", " + value) + ")";
}

// A capacity object that answers the values it is given and 0 for every other one.
class CFakeCapacity final : public CStackDispatch {
public:
    explicit CFakeCapacity(std::map<DISPID, LONG> values) : m_values(std::move(values)) {}

    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        result->vt = VT_I4;
        result->lVal = 0;
        if (dispid == ObjectDispid::Version)
            result->lVal = 640;
        else if (dispid == ObjectDispid::ObjectType)
            result->lVal = ObjectTypeCode::Capacity;
        else if (const auto value = m_values.find(dispid); value != m_values.end())
            result->lVal = value->second;
        return S_OK;
    }

private:
    std::map<DISPID, LONG> m_values;
};

// A capacity record of the values given, every other one 0.
inline std::unique_ptr<CSystemCapacityRecord> CapacityWith(std::map<DISPID, LONG> values)
{
    CFakeCapacity capacity(std::move(values));
    return CSystemCapacityRecord::FromDispatch(&capacity, 1);
}

}  // namespace device_test

}  // namespace corvane::corvhw
