// A fake event sink that records every call (DISPID and arguments in call order, as text) and
// answers as a test tells it: lacking some members, failing, throwing, or doing something
// (unadvising itself, say) while it is being called. It can also be reached through a second
// interface pointer of the same object, as a client's event interface would be, and can
// refuse to answer for its IUnknown.
#pragma once

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Dispatch.h"
#include "platform/ole/UnknownImpl.h"

#include <fmt/format.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace corvane::corv {

namespace sink_test {

// How an argument is recorded: its type and value.
inline std::string Describe(const VARIANT& arg)
{
    switch (arg.vt) {
    case VT_I2:
        return fmt::format("I2 {}", arg.iVal);
    case VT_I4:
        return fmt::format("I4 {}", arg.lVal);
    case VT_ERROR:
        return fmt::format("ERROR {:#010x}", static_cast<std::uint32_t>(arg.scode));
    case VT_BOOL:
        return fmt::format("BOOL {}", arg.boolVal);
    case VT_BSTR:
        return "BSTR " + Utf8FromBstr(arg.bstrVal);
    case VT_DISPATCH:
        return fmt::format("DISPATCH {}", static_cast<const void*>(arg.pdispVal));
    default:
        return fmt::format("type {}", arg.vt);
    }
}

inline std::string Id(LONG id)
{
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = id;
    return Describe(arg);
}

inline std::string Status(HRESULT status)
{
    VARIANT arg;
    arg.vt = VT_ERROR;
    arg.scode = status;
    return Describe(arg);
}

struct Call {
    DISPID dispid;
    std::vector<std::string> args;

    bool operator==(const Call&) const = default;
};

// "dispid(argument, ...)", the DISPID in hex.
inline std::string ToText(const Call& call)
{
    std::string text = fmt::format("{:#x}(", call.dispid);
    for (const std::string& arg : call.args)
        text += (&arg == &call.args.front() ? "" : ", ") + arg;
    return text + ")";
}

inline void PrintTo(const Call& call, std::ostream* out)
{
    *out << ToText(call);
}

class CRecordingSink final : public CUnknownImpl<IDispatch, IID_IDispatch> {
public:
    enum class Answer { Done, Failure, Throw };

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown && refuseIdentity) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return CUnknownImpl::QueryInterface(riid, ppv);
    }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        Call call{dispid, {}};
        for (UINT i = params->cArgs; i > 0; --i)
            call.args.push_back(Describe(params->rgvarg[i - 1]));
        calls.push_back(call);
        if (whileCalled)
            whileCalled();
        if (lacking.contains(dispid))
            return DISP_E_MEMBERNOTFOUND;
        if (answer == Answer::Throw)
            AfxThrowOleException(E_UNEXPECTED);
        return answer == Answer::Failure ? E_FAIL : S_OK;
    }

    // A second IDispatch pointer of this object; its IUnknown is the object's.
    IDispatch* OtherFace() { return &m_otherFace; }
    // The calls received since the last Take, which forgets them.
    std::vector<Call> Take() { return std::exchange(calls, {}); }

    std::vector<Call> calls;
    std::set<DISPID> lacking;
    Answer answer = Answer::Done;
    bool refuseIdentity = false;
    std::function<void()> whileCalled;

private:
    class XOtherFace final : public IDispatch {
    public:
        explicit XOtherFace(CRecordingSink& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner.QueryInterface(riid, ppv); }
        ULONG AddRef() override { return m_owner.AddRef(); }
        ULONG Release() override { return m_owner.Release(); }
        HRESULT GetTypeInfoCount(UINT* count) override { return m_owner.GetTypeInfoCount(count); }
        HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
        {
            return m_owner.GetTypeInfo(index, lcid, info);
        }
        HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
        {
            return m_owner.GetIDsOfNames(riid, names, count, lcid, ids);
        }
        HRESULT Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* info, UINT* argErr) override
        {
            return m_owner.Invoke(dispid, riid, lcid, flags, params, result, info, argErr);
        }

    private:
        CRecordingSink& m_owner;
    };

    ~CRecordingSink() override = default;

    XOtherFace m_otherFace{*this};
};

// A new sink, held by the caller.
inline CComPtr<CRecordingSink> MakeSink()
{
    CComPtr<CRecordingSink> sink;
    sink.Attach(new CRecordingSink);
    return sink;
}

}  // namespace sink_test

}  // namespace corvane::corv
