// The peer process of the tests of calls between processes. As "server" (no argument) it
// publishes a hand-written automation object as its root; as "client" (optionally followed by
// a process id) it takes a reference to the root object of that process, else of its parent,
// and holds it. It prints "ready" or "holding" and serves its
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
    explicit Server(ole::Apartment& apartment)
        : SimpleDispatch({{"Add", 1}, {"Name", 2}, {"Login", 3}, {"Fail", 4}, {"Advise", 5}, {"Fire", 6},
                          {"Self", 7}, {"Echo", 8}, {"Holders", 9}, {"Items", 10}, {"Unadvise", 11}}),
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

    ole::Apartment& m_apartment;
    BSTR m_name;
    CComPtr<IDispatch> m_sink;
};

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
