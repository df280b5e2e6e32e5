// Cost of an in-process IDispatch::Invoke of a property get on a dispatch-map object: entry lookup through a
// two-level map chain, the call thunk and the result VARIANT.
#include "platform/mfc/CmdTarget.h"

#include <benchmark/benchmark.h>

namespace {

constexpr DISPID kDispidFirst = 0x1000010;
constexpr DISPID kDispidLast = 0x1000017;

class CBenchBase : public CCmdTarget {
public:
    CBenchBase() { EnableAutomation(); }

protected:
    LONG GetA() { return 1; }
    LONG GetB() { return 2; }
    LONG GetC() { return 3; }
    LONG GetD() { return 4; }

    DECLARE_DISPATCH_MAP()
};

class CBenchObject : public CBenchBase {
protected:
    LONG GetE() { return 5; }
    LONG GetF() { return 6; }
    LONG GetG() { return 7; }
    SHORT GetValue() { return m_value; }
    void SetValue(SHORT value) { m_value = value; }

    DECLARE_DISPATCH_MAP()

private:
    SHORT m_value = 640;
};

}  // namespace

BEGIN_DISPATCH_MAP(CBenchBase, CCmdTarget)
    DISP_PROPERTY_EX_ID(CBenchBase, "A", kDispidFirst, GetA, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CBenchBase, "B", kDispidFirst + 1, GetB, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CBenchBase, "C", kDispidFirst + 2, GetC, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CBenchBase, "D", kDispidFirst + 3, GetD, SetNotSupported, VT_I4)
END_DISPATCH_MAP()

BEGIN_DISPATCH_MAP(CBenchObject, CBenchBase)
    DISP_PROPERTY_EX_ID(CBenchObject, "E", kDispidFirst + 4, GetE, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CBenchObject, "F", kDispidFirst + 5, GetF, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CBenchObject, "G", kDispidFirst + 6, GetG, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CBenchObject, "Value", kDispidLast, GetValue, SetValue, VT_I2)
END_DISPATCH_MAP()

namespace {

// state.range(0) is the DISPID: the first entry of the derived map, or the last of the base map.
void BM_InvokePropertyGet(benchmark::State& state)
{
    auto* object = new CBenchObject;
    IDispatch* dispatch = object->GetIDispatch(FALSE);
    const auto dispid = static_cast<DISPID>(state.range(0));
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    for (auto _ : state) {
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                                            nullptr);
        benchmark::DoNotOptimize(hr);
        benchmark::DoNotOptimize(result.lVal);
    }
    object->InternalRelease();
}
BENCHMARK(BM_InvokePropertyGet)->Arg(kDispidLast)->Arg(kDispidFirst + 3);

}  // namespace
BENCHMARK_MAIN();
