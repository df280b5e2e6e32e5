/*
 * Stands in for a client's event sink: it keeps a copy of what a server sends, then answers as the
 * test has told it to. Invoke turns each DISPPARAMS into an SCall and appends it to calls, which
 * Texts, Find and WaitFor read afterwards. The CVariantCopy entries of an SCall own what was
 * passed, while its other fields are readings taken from the same arguments. ReleaseObjects drops
 * those copies and leaves the readings in place, so a test can still look at the texts after the
 * objects are gone.
 */
#include "tests/kit/RecordingSink.h"

#include "platform/ole/Bstr.h"

#include <sstream>
#include <utility>

namespace testkit {

// The digits are not padded: 5 gives "0x5", and a DISPID of -1, cast to unsigned by Invoke, gives
// "0xffffffff".
std::string Hex(std::uint32_t value)
{
    std::ostringstream text;
    text << std::hex << "0x" << value;
    return text.str();
}

std::string Describe(const VARIANT& arg)
{
    switch (arg.vt) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_I2:
        return "I2 " + std::to_string(arg.iVal);
    case VT_I4:
        return "I4 " + std::to_string(arg.lVal);
    case VT_ERROR:
        return "ERROR " + Hex(static_cast<std::uint32_t>(arg.scode));
    case VT_BOOL:
        // Prints the stored number, so VARIANT_TRUE reads "BOOL -1".
        return "BOOL " + std::to_string(arg.boolVal);
    case VT_BSTR:
        return "BSTR " + Utf8FromBstr(arg.bstrVal);
    case VT_DISPATCH:
        return arg.pdispVal == nullptr ? "DISPATCH null" : "DISPATCH set";
    case VT_BYREF | VT_VARIANT:
        // Follows the reference, so the text shows what the caller's VARIANT holds at this moment.
        return Describe(*arg.pvarVal);
    default:
        return "type " + std::to_string(arg.vt);
    }
}

CVariantCopy::CVariantCopy()
{
    VariantInit(&value);
}

CVariantCopy::CVariantCopy(const VARIANT& v)
{
    // VariantCopy clears its destination first, so value must be a valid empty VARIANT before the
    // copy.
    VariantInit(&value);
    VariantCopy(&value, &v);
}

CVariantCopy::CVariantCopy(const CVariantCopy& other) : CVariantCopy(other.value) {}

CVariantCopy& CVariantCopy::operator=(const CVariantCopy& other)
{
    VariantCopy(&value, &other.value);
    return *this;
}

CVariantCopy::~CVariantCopy()
{
    VariantClear(&value);
}

CRecordingSink::~CRecordingSink()
{
    ReleaseObjects();
}

HRESULT CRecordingSink::QueryInterface(REFIID riid, void** ppv)
{
    // With refuseIdentity set only IID_IUnknown is turned down; IID_IDispatch still succeeds.
    if ((riid != IID_IUnknown && riid != IID_IDispatch) || (riid == IID_IUnknown && refuseIdentity)) {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG CRecordingSink::AddRef()
{
    return static_cast<ULONG>(++references);
}

ULONG CRecordingSink::Release()
{
    // references starts at 1 for the test's own hold, so it is back at 1 once the references taken
    // through either interface pointer are returned.
    return static_cast<ULONG>(--references);
}

HRESULT CRecordingSink::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT CRecordingSink::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CRecordingSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

HRESULT CRecordingSink::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* info, UINT*)
{
    SCall call;
    call.dispid = dispid;
    call.flags = flags;
    call.resultWanted = result != nullptr;
    call.text = Hex(static_cast<std::uint32_t>(dispid)) + "(";
    // rgvarg holds the last argument first, so counting down restores call order: with (id,
    // status, value) the loop visits indices 2, 1 and 0. Testing before decrementing ends the
    // unsigned count correctly, also for no arguments.
    for (UINT i = params->cArgs; i-- > 0;) {
        call.args.emplace_back(params->rgvarg[i]);
        call.text += Describe(params->rgvarg[i]) + (i == 0 ? "" : ", ");
    }
    call.text += ")";
    call.named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
    const UINT count = params->cArgs;
    // The first argument sits at the highest index, the second just below it; with three arguments
    // these are 2 and 1. A shorter call leaves the missing fields at their defaults.
    if (count > 0)
        call.id = params->rgvarg[count - 1].lVal;
    if (count > 1)
        call.status = params->rgvarg[count - 2].scode;
    if (count > 2) {
        const VARIANT& value = params->rgvarg[0];
        call.value = Describe(value);
        if (value.vt == VT_DATE)
            call.date = value.date;
        if (value.vt == VT_DISPATCH)
            call.object = value.pdispVal;
    }
    // Recorded before onInvoke runs, so the callback already finds this call in calls. Appending
    // may move the vector's elements: a pointer from Find holds only until the next call arrives.
    calls.push_back(std::move(call));
    if (onInvoke)
        onInvoke(*params);
    // A lacking member is still recorded, but result and info stay untouched.
    if (lacking.contains(dispid))
        return DISP_E_MEMBERNOTFOUND;
    if (result != nullptr)
        VariantCopy(result, &answer.value);
    if (answerException != nullptr)
        *info = *answerException;
    return answerHresult;
}

std::vector<std::string> CRecordingSink::Texts() const
{
    std::vector<std::string> texts;
    for (const SCall& call : calls)
        texts.push_back(call.text);
    return texts;
}

const SCall* CRecordingSink::Find(DISPID dispid) const
{
    for (const SCall& call : calls) {
        if (call.dispid == dispid)
            return &call;
    }
    return nullptr;
}

const SCall* CRecordingSink::WaitFor(DISPID dispid, std::chrono::milliseconds patience) const
{
    // Qualified because the member WaitFor hides the namespace's function of that name.
    testkit::WaitFor([&] { return Find(dispid) != nullptr; }, patience);
    return Find(dispid);
}

void CRecordingSink::ReleaseObjects()
{
    for (SCall& call : calls) {
        // object holds no reference of its own, so it is reset before clearing args releases the
        // copy that kept it alive.
        call.object = nullptr;
        call.args.clear();
    }
}

}  // namespace testkit
