// What the tests of the serial settings share besides the table tests' file and bytes:
// automation calls on an object with their HRESULTs, the record of the serial settings
// written by hand, and memory images.
#pragma once

#include "corv/tables/tests/TableFile.h"

#include "corv/core/model/CorvaneObject.h"

#include "shared/automation/tests/RecordingDispatch.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/MemFile.h"
#include "platform/ole/testsupport/VariantMakers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::corv {

namespace serial_test {

using tables_test::Bytes;
using tables_test::CHeld;
using tables_test::Long;
using tables_test::Short;
using tables_test::operator+;
using ole_test::Bstr;
using ole_test::Dispatch;

// The 16-byte record of the five serial settings.
inline Bytes Serial(LONG baud, SHORT dataBits, SHORT stopBits, LONG parity, BOOL handshaking)
{
    return Long(baud) + Short(dataBits) + Short(stopBits) + Long(parity) + Long(handshaking);
}

// What a member answered, with the HRESULT of the call.
struct Answer {
    HRESULT hr;
    RecordedVariant value;
};

// A call of dispid on object with args in call order; the arguments are cleared after it.
inline Answer Invoke(CCmdTarget& object, DISPID dispid, WORD flags, std::vector<VARIANT> args = {})
{
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    Answer answer{};
    EXCEPINFO info{};
    answer.hr = object.GetIDispatch(FALSE)->Invoke(dispid, IID_NULL, 0, flags, &params, &answer.value.value, &info,
                                                   nullptr);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    for (VARIANT& arg : args)
        VariantClear(&arg);
    return answer;
}

inline RecordedVariant Get(CCmdTarget& object, DISPID dispid, std::vector<VARIANT> args = {})
{
    Answer answer = Invoke(object, dispid, DISPATCH_PROPERTYGET, std::move(args));
    EXPECT_EQ(answer.hr, S_OK) << std::hex << dispid;
    return answer.value;
}

inline HRESULT Put(CCmdTarget& object, DISPID dispid, VARIANT value)
{
    return Invoke(object, dispid, DISPATCH_PROPERTYPUT, {value}).hr;
}

inline VARIANT Typed(VARTYPE vt, LONG number)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = vt;
    if (vt == VT_I2)
        value.iVal = static_cast<SHORT>(number);
    else if (vt == VT_BOOL)
        value.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    else
        value.lVal = number;
    return value;
}

// A copy of value of its own, for a call that clears its arguments.
inline VARIANT Copied(const VARIANT& value)
{
    VARIANT copy;
    VariantInit(&copy);
    VariantCopy(&copy, &value);
    return copy;
}

// A number the variant holds, whatever its type; a BOOL as TRUE or FALSE.
inline LONG Number(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2:
        return value.iVal;
    case VT_BOOL:
        return value.boolVal == VARIANT_FALSE ? FALSE : TRUE;
    default:
        return value.lVal;
    }
}

inline Bytes MemoryImage(CNoRawDataCorvaneObject& object)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store);
        object.SerializeData(archive, kMemorySchema);
        archive.Close();
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

}  // namespace serial_test

}  // namespace corvane::corv
