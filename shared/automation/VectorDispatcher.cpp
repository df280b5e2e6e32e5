/*
 * Runs one automation call over many objects when its first argument is an enumeration instead of
 * a VT_I4 cookie. Invoke hands such a call to CVectorCall, which makes enumerators of the leading
 * arguments, fetches them in chunks, writes each element into the caller's DISPPARAMS and invokes
 * the single-object path. The answers go back as a new enumeration. For Advise and Unadvise, twin
 * cookies are gathered meanwhile and forwarded to the hardware server in one batch after the loop.
 * The caller's argument array is restored when Run returns.
 */
#include "shared/automation/VectorDispatcher.h"

#include "shared/automation/AdviseBatch.h"
#include "shared/automation/HardwareDispatch.h"

#include "shared/ComHelpers.h"
#include "shared/HardwareDocumentDispids.h"
#include "shared/ObjectDispids.h"
#include "shared/SwallowedException.h"
#include "shared/automation/AutomationErrors.h"
#include "shared/automation/CookieTable.h"
#include "shared/automation/DispatchArgs.h"
#include "shared/automation/SavedArguments.h"
#include "shared/automation/SingleValueEnum.h"
#include "shared/automation/VariantArrayEnum.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace corvane {

namespace {

// Elements held per iterated argument at a time.
constexpr ULONG kChunkSize = 100;

// One positional argument of a vector call as an enumeration.
struct CArgumentEnum {
    CArgumentEnum() = default;
    CArgumentEnum(const CArgumentEnum&) = delete;
    CArgumentEnum& operator=(const CArgumentEnum&) = delete;
    ~CArgumentEnum() { SafeRelease(enumerator); }

    // Stays null for plain arguments behind the last enumeration, which are not iterated.
    IEnumVARIANT* enumerator = nullptr;
    // A plain value repeated for every element: its slots are bitwise copies, never cleared.
    BOOL singleValue = TRUE;
};

// The single-object member a vector Advise or Unadvise runs on each object.
DISPID LocalMember(DISPID dispid)
{
    if (dispid == ObjectDispid::Advise)
        return ObjectDispid::LocalAdvise;
    if (dispid == ObjectDispid::Unadvise)
        return ObjectDispid::LocalUnadvise;
    return dispid;
}

class CVectorCall {
public:
    CVectorCall(CCookieDispatcher& dispatcher, DISPID dispid, LCID lcid, WORD flags, DISPPARAMS& params,
                EXCEPINFO* info, UINT* argErr)
        : m_dispatcher(dispatcher), m_dispid(dispid), m_lcid(lcid), m_flags(flags), m_params(params), m_pInfo(info),
          m_pArgErr(argErr), m_positional(params.cArgs - params.cNamedArgs)
    {
    }
    CVectorCall(const CVectorCall&) = delete;
    CVectorCall& operator=(const CVectorCall&) = delete;
    ~CVectorCall();

    HRESULT Run(VARIANT* result);

private:
    // Automation stores arguments in reverse: with three of them, position 0 is rgvarg[2].
    VARIANT& Argument(UINT position) { return m_params.rgvarg[m_params.cArgs - 1 - position]; }
    // Each position has 100 consecutive slots, so position 2 starts at index 200.
    VARIANT* Slots(UINT position) { return &m_buffer[static_cast<size_t>(position) * kChunkSize]; }

    UINT BuildEnumerations();
    void BuildEnumeration(UINT position, bool& plainSoFar, UINT& iterated);
    HRESULT CallAll();
    ULONG FetchChunk();
    void ClearSlots(UINT positions, ULONG from, ULONG to);
    bool CallChunk(ULONG chunk);
    HRESULT CallElement(ULONG k);
    HRESULT RecordAdvise(VARIANT& answer);
    void FindHardwareDispatcher(LONG cookie);
    HRESULT ForwardBatch();
    void Fail(HRESULT hr);

    CCookieDispatcher& m_dispatcher;
    DISPID m_dispid;
    LCID m_lcid;
    WORD m_flags;
    DISPPARAMS& m_params;
    EXCEPINFO* m_pInfo;
    UINT* m_pArgErr;
    // At least 1, because Invoke refuses a call whose named arguments are not fewer than its
    // arguments.
    UINT m_positional;
    std::vector<CArgumentEnum> m_args;
    // The number of leading positions replaced for each element; later arguments keep the caller's
    // values.
    UINT m_iterated = 0;
    std::unique_ptr<VARIANT[]> m_buffer;
    // Elements of the chunk in progress still in the buffer (an exception leaves them there).
    ULONG m_held = 0;
    std::unique_ptr<CAdviseBatch> m_batch;
    LPDISPATCH m_pHardwareDispatcher = nullptr;
    // Only the first object with a twin is asked for the hardware server's dispatcher.
    bool m_lookedUp = false;
    CVariantAccumulator m_results;
    // The code of the last successful element, or the first failure once m_failed is set.
    HRESULT m_hr = S_OK;
    bool m_failed = false;
};

CVectorCall::~CVectorCall()
{
    // m_held is nonzero here only when an exception left a chunk unfinished.
    ClearSlots(m_iterated, 0, m_held);
    SafeRelease(m_pHardwareDispatcher);
}

void CVectorCall::BuildEnumeration(UINT position, bool& plainSoFar, UINT& iterated)
{
    VARIANT& argument = Argument(position);
    IEnumVARIANT* enumerator = nullptr;
    if (argument.vt == VT_UNKNOWN && argument.punkVal != nullptr &&
        SUCCEEDED(argument.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)))) {
        m_args[position].enumerator = enumerator;
        m_args[position].singleValue = FALSE;
        plainSoFar = false;
        return;
    }
    // Plain arguments after the last enumeration stay as they are.
    if (plainSoFar) {
        --iterated;
        return;
    }
    m_args[position].enumerator = new CSingleValueEnum(argument);
}

// Walks from the last position to the first, so plain arguments lower the count until an
// enumeration is met: (enumeration, plain, plain) gives 1, while (enumeration, plain, enumeration)
// gives 3 and wraps the middle value in a CSingleValueEnum.
UINT CVectorCall::BuildEnumerations()
{
    UINT iterated = m_positional;
    const bool built = CallSwallowingExceptions(LogCategory::Automation, "vector call: argument enumerations", [&] {
        m_args = std::vector<CArgumentEnum>(m_positional);
        bool plainSoFar = true;
        for (UINT position = m_positional; position-- > 0;)
            BuildEnumeration(position, plainSoFar, iterated);
    });
    // Run refuses a count of 0 before it looks at m_args, which may be empty after a failure.
    if (!built)
        return 0;
    for (UINT i = 0; i < m_params.cNamedArgs; ++i) {
        // A named argument ends the iterated range at its own position: a count of 3 with a name
        // id of 1 becomes 1. Negative ids such as DISPID_PROPERTYPUT turn into large unsigned
        // numbers and limit nothing.
        const auto named = static_cast<UINT>(m_params.rgdispidNamedArgs[i]);
        if (named < iterated)
            iterated = named;
    }
    return iterated;
}

void CVectorCall::ClearSlots(UINT positions, ULONG from, ULONG to)
{
    for (UINT position = 0; position < positions; ++position) {
        // Clearing these copies would free a string or release a reference that the enumerator
        // still holds.
        if (m_args[position].singleValue)
            continue;
        for (ULONG k = from; k < to; ++k)
            VariantClear(&Slots(position)[k]);
    }
}

ULONG CVectorCall::FetchChunk()
{
    ULONG chunk = kChunkSize;
    for (UINT position = 0; position < m_iterated && chunk > 0; ++position) {
        ULONG fetched = 0;
        // A failing enumerator counts as exhausted, which ends the loop in CallAll without an
        // error.
        if (FAILED(m_args[position].enumerator->Next(chunk, Slots(position), &fetched)))
            fetched = 0;
        // If position 0 delivered 100 and position 1 only 40, slots 40 to 99 of position 0 are
        // cleared and later positions are asked for 40.
        if (fetched < chunk) {
            // The shortest argument decides: what the others fetched beyond it is dropped.
            ClearSlots(position, fetched, chunk);
            chunk = fetched;
        }
    }
    return chunk;
}

void CVectorCall::Fail(HRESULT hr)
{
    // The first error stays, so a failed forward does not hide an element's error.
    if (!m_failed)
        m_hr = hr;
    m_failed = true;
}

void CVectorCall::FindHardwareDispatcher(LONG cookie)
{
    LPDISPATCH object = CCookieTable::Process().Lookup(cookie);
    LPDISPATCH twin = GetDispatchProperty(object, ObjectDispid::Hardware);
    LPDISPATCH document = GetDispatchProperty(twin, ObjectDispid::Document);
    // Only this reference is kept; the ones along the way are released below.
    m_pHardwareDispatcher = GetDispatchProperty(document, HardwareDocumentDispid::CentralizedDispatcher);
    SafeRelease(document);
    SafeRelease(twin);
    SafeRelease(object);
}

HRESULT CVectorCall::RecordAdvise(VARIANT& answer)
{
    if (answer.vt != VT_I4)
        return E_FAIL;
    const LONG twinCookie = answer.lVal;
    // Zero means that the object has no twin, so there is nothing to forward.
    if (twinCookie == 0)
        return S_OK;
    if (m_params.cArgs != 3)
        return DISP_E_BADPARAMCOUNT;
    static const VARTYPE kExpected[] = {VT_I4, VT_DISPATCH, VT_I4};
    for (UINT position = 0; position < 3; ++position) {
        if (Argument(position).vt != kExpected[position]) {
            // The index follows the reversed order of rgvarg: position 0 is reported as 2.
            if (m_pArgErr != nullptr)
                *m_pArgErr = 2 - position;
            return DISP_E_TYPEMISMATCH;
        }
    }
    m_batch->Add(Argument(1).pdispVal, Argument(2).lVal, twinCookie);
    if (!m_lookedUp) {
        m_lookedUp = true;
        FindHardwareDispatcher(Argument(0).lVal);
    }
    return S_OK;
}

HRESULT CVectorCall::CallElement(ULONG k)
{
    // Plain assignment only lends the slot's contents to the argument; the slot stays responsible
    // for them and CallAll clears it after the chunk.
    for (UINT position = 0; position < m_iterated; ++position)
        Argument(position) = Slots(position)[k];
    VARIANT answer;
    VariantInit(&answer);
    CVariantHolder holdAnswer(&answer);
    // The qualified name bypasses CVectorDispatcher's override, so an element whose first value is
    // not VT_I4 cannot start a nested vector call.
    HRESULT hr = m_dispatcher.CCookieDispatcher::Invoke(LocalMember(m_dispid), IID_NULL, m_lcid, m_flags, &m_params,
                                                        &answer, m_pInfo, m_pArgErr);
    if (FAILED(hr))
        return hr;
    if (m_batch != nullptr) {
        const HRESULT recorded = RecordAdvise(answer);
        if (FAILED(recorded))
            return recorded;
        // The twin cookie is already recorded, so the caller's result for this element is
        // VT_EMPTY.
        VariantClear(&answer);
    }
    m_results.Append(answer);
    return hr;
}

bool CVectorCall::CallChunk(ULONG chunk)
{
    for (ULONG k = 0; k < chunk; ++k) {
        const HRESULT hr = CallElement(k);
        if (FAILED(hr)) {
            Fail(hr);
            return false;
        }
        m_hr = hr;
    }
    return true;
}

// Runs after an element failure too: if the third object fails, the cookies recorded for the first
// two are still forwarded.
HRESULT CVectorCall::ForwardBatch()
{
    if (m_batch == nullptr || m_batch->IsEmpty())
        return S_OK;
    if (m_pHardwareDispatcher == nullptr)
        return E_FAIL;
    // Emptying the member passes its reference to handle, so the destructor does not release it as
    // well.
    CHardwareDispatch handle(std::exchange(m_pHardwareDispatcher, nullptr), TRUE);
    return InvokeForEachSink(handle, m_dispid, *m_batch) ? S_OK : E_FAIL;
}

HRESULT CVectorCall::CallAll()
{
    if (m_dispid == ObjectDispid::Advise || m_dispid == ObjectDispid::Unadvise)
        m_batch = std::make_unique<CAdviseBatch>();
    bool going = true;
    while (going) {
        // Set before the calls, so that the destructor can clear the slots if one throws. With 250
        // elements the chunks are 100, 100, 50 and then 0.
        m_held = FetchChunk();
        if (m_held == 0)
            break;
        going = CallChunk(m_held);
        ClearSlots(m_iterated, 0, std::exchange(m_held, 0));
    }
    const HRESULT forwarded = ForwardBatch();
    if (FAILED(forwarded))
        Fail(forwarded);
    return m_hr;
}

HRESULT CVectorCall::Run(VARIANT* result)
{
    m_iterated = BuildEnumerations();
    // Position 0 supplies the objects, so it must be an enumeration itself, even when a later
    // argument is one.
    if (m_iterated == 0 || m_args[0].singleValue) {
        if (m_pArgErr != nullptr)
            *m_pArgErr = 0;
        return DISP_E_TYPEMISMATCH;
    }
    // Its destructor runs on each return below and undoes the writes of CallElement.
    CSavedArguments saved;
    m_buffer.reset(new (std::nothrow) VARIANT[static_cast<size_t>(m_iterated) * kChunkSize]);
    if (m_buffer == nullptr || !saved.Save(m_params.rgvarg, m_params.cArgs))
        return FillExceptionInfo(m_pInfo, E_OUTOFMEMORY);
    for (size_t i = 0; i < static_cast<size_t>(m_iterated) * kChunkSize; ++i)
        VariantInit(&m_buffer[i]);
    HRESULT hr = S_OK;
    try {
        hr = CallAll();
    } catch (...) {
        SwallowCurrentException(LogCategory::Automation, "vector call");
        return FillExceptionInfo(m_pInfo, E_OUTOFMEMORY);
    }
    // result is replaced only now, so an exception above leaves it untouched. When hr is a
    // failure, it still receives the answers of the elements before the failing one.
    VariantClear(result);
    result->vt = VT_UNKNOWN;
    result->punkVal = m_results.Detach();
    if (result->punkVal == nullptr) {
        // Resets the type, so that the caller does not get VT_UNKNOWN with a null pointer.
        VariantInit(result);
        return FillExceptionInfo(m_pInfo, E_OUTOFMEMORY);
    }
    return hr;
}

}  // namespace

HRESULT CVectorDispatcher::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                                  VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    if (const HRESULT hr = CheckCall(riid, pDispParams); FAILED(hr))
        return hr;
    // The first argument is the last array element, and a VT_I4 there selects the single-object
    // call.
    if (pDispParams->rgvarg[pDispParams->cArgs - 1].vt == VT_I4)
        return CCookieDispatcher::Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo,
                                         puArgErr);
    // The answers of a vector call can only be returned through pVarResult.
    if (pVarResult == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    if (pDispParams->cNamedArgs >= pDispParams->cArgs)
        return DISP_E_NONAMEDARGS;
    CVectorCall call(*this, dispIdMember, lcid, wFlags, *pDispParams, pExcepInfo, puArgErr);
    return call.Run(pVarResult);
}

}  // namespace corvane
