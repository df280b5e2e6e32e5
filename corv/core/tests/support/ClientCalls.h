// What the tests that drive the corv program from another process share: calls through
// IDispatch with their results, the arguments they take, and a document's tables filled
// through their own objects and read back as their RawData images.
#pragma once

#include "shared/CameraRemoteFunctionDispids.h"
#include "shared/ComHelpers.h"
#include "shared/CommunicationPortDispids.h"
#include "shared/ConfigurationDocumentDispids.h"
#include "shared/MiscellaneousSetupDispids.h"
#include "shared/MonitorGroupDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/RowDispids.h"
#include "shared/ScriptDispids.h"
#include "shared/SequenceDispids.h"
#include "shared/TimeEventDispids.h"

#include "platform/ole/Bstr.h"
#include "platform/ole/Dispatch.h"
#include "platform/ole/Unknown.h"
#include "platform/ole/testsupport/DispatchCall.h"
#include "platform/ole/testsupport/VariantMakers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace corvane::corv {

namespace corv_test {

using ole_test::Bool;
using ole_test::Bstr;
using ole_test::Call;
using ole_test::CallResult;
using ole_test::Dispatch;
using ole_test::Long;
using ole_test::Omitted;
using ole_test::Short;

// A property or method result that is an object, with the reference it came with.
inline CComPtr<IDispatch> Object(CallResult result)
{
    EXPECT_EQ(result.hr, S_OK);
    CComPtr<IDispatch> object;
    if (result.value.vt == VT_DISPATCH)
        object.Attach(result.value.pdispVal);
    else
        VariantClear(&result.value);
    return object;
}

inline LONG Number(CallResult result)
{
    EXPECT_EQ(result.hr, S_OK);
    EXPECT_EQ(result.value.vt, VT_I4);
    return result.value.lVal;
}

inline std::string Text(CallResult result)
{
    EXPECT_EQ(result.hr, S_OK);
    const std::string text = result.value.vt == VT_BSTR ? Utf8FromBstr(result.value.bstrVal) : "<no text>";
    VariantClear(&result.value);
    return text;
}

inline CComPtr<IUnknown> Identity(IUnknown* object)
{
    CComPtr<IUnknown> identity;
    identity.Attach(GetIdentity(object));
    return identity;
}

// The tables of a document, by the property that hands each out.
inline constexpr DISPID kTables[] = {
    ConfigurationDocumentDispid::CommunicationPortSetup,
    ConfigurationDocumentDispid::MiscellaneousSetup,
    ConfigurationDocumentDispid::Cameras,
    ConfigurationDocumentDispid::Monitors,
    ConfigurationDocumentDispid::Sequences,
    ConfigurationDocumentDispid::Keyboards,
    ConfigurationDocumentDispid::Users,
    ConfigurationDocumentDispid::MonitorGroups,
    ConfigurationDocumentDispid::Alarms,
    ConfigurationDocumentDispid::TimeEvents,
    ConfigurationDocumentDispid::QSLScript,
    ConfigurationDocumentDispid::AudioGroups,
    ConfigurationDocumentDispid::ServiceRequests,
};

// Every port's five settings, each port's speed and parity unlike its neighbours'.
inline void FillPorts(IDispatch* table)
{
    namespace P = CommunicationPortSetupDispid;
    namespace C = CommunicationProtocolDispid;
    const DISPID ports[] = {P::KeyboardPort, P::ConsolePort, P::PrinterPort, P::AlarmPort, P::Comm1Port, P::Comm2Port};
    for (std::size_t i = 0; i < std::size(ports); ++i) {
        CComPtr<IDispatch> port = Object(Call(table, ports[i], DISPATCH_PROPERTYGET));
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(Call(port, C::Baud, DISPATCH_PROPERTYPUT, {Long(2400 << i)}).hr, S_OK);
        EXPECT_EQ(Call(port, C::DataBits, DISPATCH_PROPERTYPUT, {Short(7)}).hr, S_OK);
        EXPECT_EQ(Call(port, C::StopBits, DISPATCH_PROPERTYPUT, {Short(2)}).hr, S_OK);
        EXPECT_EQ(Call(port, C::Parity, DISPATCH_PROPERTYPUT, {Short(static_cast<SHORT>(1 + i % 2))}).hr, S_OK);
        EXPECT_EQ(Call(port, C::Handshaking, DISPATCH_PROPERTYPUT, {Bool(i % 2 == 0)}).hr, S_OK);
    }
}

// Every option: the formats and the duration off their defaults, the switches alternately
// on and off, so that a switch read into its neighbour's place shows.
inline void FillMiscellaneousSetup(IDispatch* table)
{
    namespace M = MiscellaneousSetupDispid;
    EXPECT_EQ(Call(table, M::DateFormat, DISPATCH_PROPERTYPUT, {Short(2)}).hr, S_OK);
    EXPECT_EQ(Call(table, M::TimeFormat, DISPATCH_PROPERTYPUT, {Short(1)}).hr, S_OK);
    EXPECT_EQ(Call(table, M::BroadcastDuration, DISPATCH_PROPERTYPUT, {Short(300)}).hr, S_OK);
    const DISPID switches[] = {M::EnableKeyboardPasswordLogin,
                               M::EnableConsolePasswordLogin,
                               M::AdministratorLoginMultiKbds,
                               M::UserLoginDefaultCamera,
                               M::PrimaryKbdsOnPortExpander,
                               M::CameraDisplayLeadingZero,
                               M::CameraDisplayFourDigits,
                               M::CameraDisplayControlStatus,
                               M::PrintLogLimitedFormat,
                               M::UsePhysicalCameraNumberForOSRD,
                               M::EnableVariableSpeedOSRD,
                               M::EnableVideoLossSyncOverride,
                               M::BiphaseCrosspointSet1,
                               M::BiphaseCrosspointSet2,
                               M::BiphaseCrosspointsLogical,
                               M::BiphaseAlarmSet1,
                               M::BiphaseAlarmSet2,
                               M::BiphaseAlarmSet3,
                               M::BiphaseAlarmSet4,
                               M::BiphaseAlarmCrosspoints,
                               M::ExpandConsolePort,
                               M::ExpandPrinterPort};
    for (std::size_t i = 0; i < std::size(switches); ++i)
        EXPECT_EQ(Call(table, switches[i], DISPATCH_PROPERTYPUT, {Bool(i % 2 == 0)}).hr, S_OK)
            << std::hex << switches[i];
}

// The first sequence gets a step, camera 3 on monitor 2 dwelling -2 with a remote function
// wider than any camera number, and becomes relative: the switcher keeps no sequence without
// steps. Every other sequence is titled with blanks, the title the switcher answers for a
// sequence it does not keep (a row's title is empty only until it is first set).
inline void FillSequences(IDispatch* table, LONG count)
{
    CComPtr<IDispatch> first = Object(Call(table, TableDispid::Item, DISPATCH_METHOD, {Long(1)}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Call(first, SequenceDispid::Relative, DISPATCH_PROPERTYPUT, {Bool(TRUE)}).hr, S_OK);
    CComPtr<IDispatch> steps = Object(Call(first, SequenceDispid::SequenceSteps, DISPATCH_PROPERTYGET));
    ASSERT_NE(steps, nullptr);
    CComPtr<IDispatch> step = Object(Call(steps, SequenceStepsDispid::Add, DISPATCH_METHOD));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Call(step, SequenceStepDispid::Monitor, DISPATCH_PROPERTYPUT, {Long(2)}).hr, S_OK);
    EXPECT_EQ(Call(step, CameraRemoteFunctionDispid::Camera, DISPATCH_PROPERTYPUT, {Long(3)}).hr, S_OK);
    constexpr LONG kRemoteFunction = 0x7000510;
    EXPECT_EQ(Call(step, CameraRemoteFunctionDispid::RemoteFunction, DISPATCH_PROPERTYPUT, {Long(kRemoteFunction)}).hr,
              S_OK);
    EXPECT_EQ(Call(step, SequenceStepDispid::DwellTime, DISPATCH_PROPERTYPUT, {Short(-2)}).hr, S_OK);
    for (LONG n = 2; n <= count; ++n) {
        CComPtr<IDispatch> sequence = Object(Call(table, TableDispid::Item, DISPATCH_METHOD, {Long(n)}));
        EXPECT_EQ(Call(sequence, RowDispid::Text, DISPATCH_PROPERTYPUT, {Bstr("")}).hr, S_OK);
    }
}

// Changes every table through its own objects: the title of a collection table's first row
// (where its rows have one) and the logical number of its last row, every setting of the
// set-up tables, a script of two lines. What the switcher's records carry changes, so that a
// table sent to the switcher comes back the same: the first time event shows its message (a
// message travels only with a function that shows it), the last monitor group changes its
// capture time in place of its logical number, which the switcher does not keep, the alarms
// keep their logical numbers, which their records do not carry, and the sequences are filled
// further.
inline void Fill(IDispatch* document, DISPID tableProperty)
{
    CComPtr<IDispatch> table = Object(Call(document, tableProperty, DISPATCH_PROPERTYGET));
    ASSERT_NE(table, nullptr);
    switch (tableProperty) {
    case ConfigurationDocumentDispid::CommunicationPortSetup:
        FillPorts(table);
        return;
    case ConfigurationDocumentDispid::MiscellaneousSetup:
        FillMiscellaneousSetup(table);
        return;
    case ConfigurationDocumentDispid::QSLScript:
        EXPECT_EQ(Call(table, ScriptDispid::ScriptData, DISPATCH_PROPERTYPUT, {Bstr("MACRO 1\r\nMACRO 2\r\n")}).hr,
                  S_OK);
        return;
    default:
        break;
    }
    const LONG count = Number(Call(table, TableDispid::Count, DISPATCH_PROPERTYGET));
    ASSERT_GT(count, 1) << std::hex << tableProperty;
    CComPtr<IDispatch> first = Object(Call(table, TableDispid::Item, DISPATCH_METHOD, {Long(1)}));
    if (tableProperty == ConfigurationDocumentDispid::TimeEvents) {
        constexpr SHORT kShowMessage = 5;
        EXPECT_EQ(Call(first, TimeEventDispid::Function, DISPATCH_PROPERTYPUT, {Short(kShowMessage)}).hr, S_OK);
    }
    const HRESULT titled = Call(first, RowDispid::Text, DISPATCH_PROPERTYPUT, {Bstr("Filled")}).hr;
    EXPECT_TRUE(titled == S_OK || titled == DISP_E_MEMBERNOTFOUND) << std::hex << tableProperty;
    if (tableProperty == ConfigurationDocumentDispid::Sequences)
        FillSequences(table, count);
    if (tableProperty == ConfigurationDocumentDispid::Alarms)
        return;
    CComPtr<IDispatch> last = Object(Call(table, TableDispid::Item, DISPATCH_METHOD, {Long(count)}));
    if (tableProperty == ConfigurationDocumentDispid::MonitorGroups) {
        EXPECT_EQ(Call(last, MonitorGroupDispid::AlarmCaptureTime, DISPATCH_PROPERTYPUT, {Short(-1)}).hr, S_OK);
        return;
    }
    EXPECT_EQ(Call(last, RowDispid::LogicalNumber, DISPATCH_PROPERTYPUT, {Long(-1)}).hr, S_OK)
        << std::hex << tableProperty;
}

// The RawData image of every table, by its property.
inline std::map<DISPID, std::string> ImagesOf(IDispatch* document)
{
    std::map<DISPID, std::string> images;
    for (const DISPID tableProperty : kTables) {
        CComPtr<IDispatch> table = Object(Call(document, tableProperty, DISPATCH_PROPERTYGET));
        CallResult image = Call(table, ConfigurationObjectDispid::RawData, DISPATCH_PROPERTYGET);
        EXPECT_EQ(image.hr, S_OK);
        if (image.value.vt == VT_BSTR && image.value.bstrVal != nullptr)
            images[tableProperty].assign(reinterpret_cast<const char*>(image.value.bstrVal),
                                         SysStringByteLen(image.value.bstrVal));
        VariantClear(&image.value);
        EXPECT_FALSE(images[tableProperty].empty()) << std::hex << tableProperty;
    }
    return images;
}

}  // namespace corv_test

}  // namespace corvane::corv
