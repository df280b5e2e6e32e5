// Enumerations for tests: made from a list of values, and read back into one.
#pragma once

#include "shared/automation/VariantArrayEnum.h"
#include "shared/automation/tests/RecordingDispatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane::corv {

namespace model_test {

inline RecordedVariant LongVariant(LONG value)
{
    RecordedVariant v;
    v.value.vt = VT_I4;
    v.value.lVal = value;
    return v;
}

// A new enumeration over copies of values, with one reference for the caller.
inline IEnumVARIANT* MakeEnum(const std::vector<RecordedVariant>& values)
{
    CVariantAccumulator accumulator;
    for (const RecordedVariant& value : values) {
        VARIANT copy;
        VariantInit(&copy);
        VariantCopy(&copy, &value.value);
        accumulator.Append(copy);
    }
    return accumulator.Detach();
}

inline IEnumVARIANT* MakeLongEnum(const std::vector<LONG>& values)
{
    std::vector<RecordedVariant> elements;
    for (LONG value : values)
        elements.push_back(LongVariant(value));
    return MakeEnum(elements);
}

// Every element of enumeration from its start (at most limit of an endless one).
inline std::vector<RecordedVariant> ReadElements(LPUNKNOWN enumeration, ULONG limit = 10000)
{
    std::vector<RecordedVariant> elements;
    IEnumVARIANT* enumerator = nullptr;
    if (enumeration == nullptr ||
        FAILED(enumeration->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)))) {
        ADD_FAILURE() << "not an enumeration";
        return elements;
    }
    enumerator->Reset();
    VARIANT buffer[16];
    ULONG fetched = 0;
    while (elements.size() < limit && SUCCEEDED(enumerator->Next(16, buffer, &fetched)) && fetched > 0) {
        for (ULONG i = 0; i < fetched; ++i) {
            elements.emplace_back(buffer[i]);
            VariantClear(&buffer[i]);
        }
    }
    enumerator->Release();
    return elements;
}

// The elements as VT_I4 values; an element of another type fails the test.
inline std::vector<LONG> ReadLongs(LPUNKNOWN enumeration)
{
    std::vector<LONG> values;
    for (const RecordedVariant& element : ReadElements(enumeration)) {
        EXPECT_EQ(element.value.vt, VT_I4);
        values.push_back(element.value.lVal);
    }
    return values;
}

}  // namespace model_test

}  // namespace corvane::corv
