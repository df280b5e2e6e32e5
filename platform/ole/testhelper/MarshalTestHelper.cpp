// The peer process of the tests of calls between processes. As "server" (no argument) it
// publishes a hand-written automation object as its root; as "client" (optionally followed by
// a process id) it takes a reference to the root object of that process, else of its parent,
// and holds it; as "relay" followed by a process id it takes that process's root object and an
// enumerator the root makes (Items), and publishes a root of its own that hands them on (Root,
// Items), tells whether an object passed to it is that root (IsRoot) and lets them go (Drop). It prints "ready", "holding" or "relaying" and serves its
// apartment until it is killed or its parent ends.
#include "platform/ole/Apartment.h"
#include "platform/ole/testhelper/MarshalTestObjects.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using marshal_test::FirstArgument;

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

HRESULT CallSink(IDispatch* sink, const std::string& text, VARIANT* result)
{
    if (sink == nullptr)
        return E_UNEXPECTED;
    VARIANT argument;
    argument.vt = VT_BSTR;
    argument.bstrVal = BstrFromUtf8(text);
    DISPPARAMS params{&argument, nullptr, 1, 0};
    const HRESULT answer = sink->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
    VariantClear(&argument);
    return answer;
}

class Server final : public marshal_test::SimpleDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == marshal_test::kEventsIid)
            return SimpleDispatch::QueryInterface(IID_IDispatch, ppv);
        if (riid == marshal_test::kCustomIid) {
            *ppv = &m_custom;
            AddRef();
            return S_OK;
        }
        return SimpleDispatch::QueryInterface(riid, ppv);
    }

    explicit Server(ole::Apartment& apartment)
        : SimpleDispatch({{"Add", 1},
                          {"Name", 2},
                          {"Login", 3},
                          {"Fail", 4},
                          {"Advise", 5},
                          {"Fire", 6},
                          {"Self", 7},
                          {"Echo", 8},
                          {"Holders", 9},
                          {"Items", 10},
                          {"Unadvise", 11}}),
          m_apartment(apartment)
    {
        m_name = BstrFromUtf8("server");
    }

    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   UINT* argErr) override
    {
        VARIANT* first = FirstArgument(params);
        VARIANT ignored;
        VariantInit(&ignored);
        VARIANT* out = result ? result : &ignored;
        HRESULT answer = S_OK;
        switch (id) {
        case 1:
            if (params == nullptr || params->cArgs != 2)
                return DISP_E_BADPARAMCOUNT;
            out->vt = VT_I4;
            out->lVal = params->rgvarg[1].lVal + params->rgvarg[0].lVal;
            break;
        case 2:
            answer = Name(flags, first, out);
            break;
        case 3:
            answer = Login(params, out, argErr);
            break;
        case 4:
            if (info != nullptr) {
                info->bstrSource = BstrFromUtf8("Server");
                info->bstrDescription = BstrFromUtf8("refused");
                info->scode = E_ACCESSDENIED;
            }
            return DISP_E_EXCEPTION;
        case 5:
            m_sink = first && first->vt == VT_DISPATCH ? first->pdispVal : nullptr;
            answer = CallSink(m_sink, "advised", out);
            break;
        case 6:
            answer = CallSink(m_sink, first && first->vt == VT_BSTR ? Utf8FromBstr(first->bstrVal) : "", out);
            break;
        case 7:
            out->vt = VT_DISPATCH;
            out->pdispVal = this;
            AddRef();
            break;
        case 8:
            answer = first ? VariantCopy(out, first) : DISP_E_BADPARAMCOUNT;
            break;
        case 9:
            out->vt = VT_I4;
            out->lVal = static_cast<LONG>(m_apartment.Exports().Size());
            break;
        case 10:
            out->vt = VT_UNKNOWN;
            out->punkVal = new marshal_test::VectorEnum({1, 2, 3});
            break;
        case 11:
            m_sink.Release();
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
        VariantClear(&ignored);
        return answer;
    }

private:
    ~Server() override { SysFreeString(m_name); }

    HRESULT Name(WORD flags, VARIANT* value, VARIANT* out)
    {
        if ((flags & DISPATCH_PROPERTYPUT) != 0) {
            if (value == nullptr || value->vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            SysReAllocString(&m_name, value->bstrVal);
            return S_OK;
        }
        out->vt = VT_BSTR;
        out->bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(m_name), SysStringByteLen(m_name));
        return S_OK;
    }

    // Login(BSTR* user, short* level): the user comes back qualified, the level filled in.
    static HRESULT Login(DISPPARAMS* params, VARIANT* out, UINT* argErr)
    {
        if (params == nullptr || params->cArgs != 2)
            return DISP_E_BADPARAMCOUNT;
        VARIANT& user = params->rgvarg[1];
        VARIANT& level = params->rgvarg[0];
        if (user.vt != (VT_BYREF | VT_BSTR) || level.vt != (VT_BYREF | VT_I2)) {
            if (argErr != nullptr)
                *argErr = user.vt != (VT_BYREF | VT_BSTR) ? 1 : 0;
            return DISP_E_TYPEMISMATCH;
        }
        const std::string qualified = "operator:" + Utf8FromBstr(*user.pbstrVal);
        SysFreeString(*user.pbstrVal);
        *user.pbstrVal = BstrFromUtf8(qualified);
        *level.piVal = 7;
        out->vt = VT_BOOL;
        out->boolVal = VARIANT_TRUE;
        return S_OK;
    }

    // The server's interface of its own: not its IDispatch, so it cannot travel.
    class Custom final : public IUnknown {
    public:
        explicit Custom(Server& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner.QueryInterface(riid, ppv); }
        ULONG AddRef() override { return m_owner.AddRef(); }
        ULONG Release() override { return m_owner.Release(); }

    private:
        Server& m_owner;
    };

    ole::Apartment& m_apartment;
    BSTR m_name;
    CComPtr<IDispatch> m_sink;
    Custom m_custom{*this};
};

// Hands on the objects of another process that it holds.
class Relay final : public marshal_test::SimpleDispatch {
public:
    Relay(IDispatch* root, IUnknown* items)
        : SimpleDispatch({{"Root", 1}, {"Items", 2}, {"Drop", 3}, {"IsRoot", 4}}), m_root(root), m_items(items)
    {
    }

    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        switch (id) {
        case 4:
            return IsRoot(FirstArgument(params), result);
        case 1:
            return Hand(VT_DISPATCH, m_root, result);
        case 2:
            return Hand(VT_UNKNOWN, m_items, result);
        case 3:
            m_root.Release();
            m_items.Release();
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // IsRoot(object): whether object is the very root it holds (one identity, one proxy here).
    HRESULT IsRoot(VARIANT* object, VARIANT* result)
    {
        if (object == nullptr || object->vt != VT_DISPATCH || result == nullptr || !m_root)
            return E_INVALIDARG;
        CComPtr<IUnknown> given;
        CComPtr<IUnknown> held;
        if (FAILED(CComPtr<IDispatch>(object->pdispVal).QueryInterface(IID_IUnknown, given)) ||
            FAILED(m_root.QueryInterface(IID_IUnknown, held)))
            return E_FAIL;
        result->vt = VT_BOOL;
        result->boolVal = given.Get() == held.Get() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }

    static HRESULT Hand(VARTYPE vt, IUnknown* object, VARIANT* result)
    {
        if (result == nullptr || object == nullptr)
            return E_UNEXPECTED;
        result->vt = vt;
        result->punkVal = object;
        object->AddRef();
        return S_OK;
    }

    CComPtr<IDispatch> m_root;
    CComPtr<IUnknown> m_items;
};

// The relay's root: the root of process owner and the enumerator it makes, or null.
Relay* MakeRelay(ole::Apartment& apartment, pid_t owner)
{
    CComPtr<IDispatch> root;
    if (FAILED(
            apartment.GetRootObject(ole::EndpointId::OfProcess(owner), IID_IDispatch, reinterpret_cast<void**>(&root))))
        return nullptr;
    VARIANT items;
    VariantInit(&items);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (FAILED(root->Invoke(10, IID_NULL, 0, DISPATCH_METHOD, &none, &items, nullptr, nullptr)) ||
        items.vt != VT_UNKNOWN) {
        VariantClear(&items);
        return nullptr;
    }
    auto* relay = new Relay(root, items.punkVal);
    VariantClear(&items);
    return relay;
}

}  // namespace

int main(int argc, char** argv)
{
    const pid_t parent = getppid();
    ole::Apartment apartment;
    CComPtr<IUnknown> held;
    if (argc > 1 && std::string(argv[1]) == "client") {
        const pid_t server = argc > 2 ? static_cast<pid_t>(std::atoi(argv[2])) : parent;
        if (FAILED(apartment.GetRootObject(ole::EndpointId::OfProcess(server), IID_IDispatch,
                                           reinterpret_cast<void**>(&held))))
            return 1;
        Say("holding");
    } else if (argc > 2 && std::string(argv[1]) == "relay") {
        Relay* relay = MakeRelay(apartment, static_cast<pid_t>(std::atoi(argv[2])));
        if (relay == nullptr)
            return 1;
        apartment.PublishRoot(relay);
        relay->Release();
        Say("relaying");
    } else {
        Server* server = new Server(apartment);
        apartment.PublishRoot(server);
        server->Release();
        Say("ready");
    }
    while (getppid() == parent) {
        pollfd ready{apartment.GetEndpoint().Descriptor(), POLLIN, 0};
        poll(&ready, 1, 200);
        apartment.Dispatch();
    }
    return 0;
}
