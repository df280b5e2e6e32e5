// What the login tests share: a private CORVANE_ROOT and the calls of the login client.
#pragma once

#include "outside/login/LoginDocument.h"
#include "outside/login/UserStore.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Variant.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The login servers of this test's CORVANE_ROOT. Servers detach from their creator, so they are told apart by
// their environment.
inline std::vector<pid_t> ServersOf(const std::string& root)
{
    const std::string mark = "CORVANE_ROOT=" + root + '\0';
    std::vector<pid_t> servers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name;
        std::getline(std::ifstream(entry.path() / "comm"), name);
        if (name != "logserver")
            continue;
        std::ifstream environment(entry.path() / "environ");
        const std::string text{std::istreambuf_iterator<char>(environment), {}};
        if (text.find(mark) != std::string::npos)
            servers.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    }
    return servers;
}

inline bool ServerRunning(const std::string& root)
{
    return !ServersOf(root).empty();
}

}  // namespace login_test
