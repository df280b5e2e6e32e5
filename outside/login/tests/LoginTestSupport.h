// What the login tests share: a private CORVANE_ROOT and the calls of the login client.
#pragma once

#include "outside/login/LoginDocument.h"
#include "outside/login/UserStore.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Variant.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace login_test {

class PrivateRoot {
public:
    PrivateRoot()
    {
        char pattern[] = "/tmp/corvane-login-XXXXXX";
        m_path = mkdtemp(pattern);
        setenv("CORVANE_ROOT", m_path.c_str(), 1);
    }
    PrivateRoot(const PrivateRoot&) = delete;
    PrivateRoot& operator=(const PrivateRoot&) = delete;
    ~PrivateRoot()
    {
        unsetenv("CORVANE_ROOT");
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The in and out values of one Login call, starting as the caller passes them.
struct LoginCall {
    std::string userName;
    std::string password;
    SHORT level = 4;
    SCODE result = E_UNEXPECTED;
    LONG owner = 0;  // the caller's window; 0 for a caller without one
};

// Calls Login as the configuration server does; answers Invoke's HRESULT and fills call's results.
// The accounts the tests log in with: an installer and an operator of level 3.
inline void SaveTestAccounts()
{
    CUserStore store(CUserStore::DefaultPath());
    store.SetAccount("inst", "pw1", 1);
    store.SetAccount("oper", "pw3", 3);
    store.Save();
}

inline HRESULT Login(IDispatch* login, LoginCall& call)
{
    BSTR userName = BstrFromUtf8(call.userName);
    BSTR password = BstrFromUtf8(call.password);
    BSTR caption = BstrFromUtf8("Login test");
    VARIANT args[9];
    for (VARIANT& arg : args)
        VariantInit(&arg);
    // Arguments go last first.
    args[8].vt = VT_BOOL;
    args[8].boolVal = VARIANT_FALSE;
    args[7].vt = VT_BYREF | VT_BSTR;
    args[7].pbstrVal = &userName;
    args[6].vt = VT_BYREF | VT_BSTR;
    args[6].pbstrVal = &password;
    args[5].vt = VT_BYREF | VT_I2;
    args[5].piVal = &call.level;
    args[4].vt = VT_I4;
    args[4].lVal = call.owner;
    args[3].vt = VT_BSTR;
    args[3].bstrVal = nullptr;
    args[2].vt = VT_BSTR;
    args[2].bstrVal = caption;
    args[1].vt = VT_I4;
    args[1].lVal = 0;
    args[0].vt = VT_I4;
    args[0].lVal = 2;
    DISPPARAMS params{args, nullptr, 9, 0};
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = login->Invoke(CLoginDocument::kLogin, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr,
                                     nullptr);
    if (SUCCEEDED(hr) && result.vt == VT_ERROR)
        call.result = result.scode;
    call.userName = Utf8FromBstr(userName);
    call.password = Utf8FromBstr(password);
    SysFreeString(userName);
    SysFreeString(password);
    SysFreeString(caption);
    VariantClear(&result);
    return hr;
}

}  // namespace login_test
