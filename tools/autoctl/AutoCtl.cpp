#include "tools/autoctl/AutoCtl.h"

#include "platform/ole/Activation.h"
#include "platform/ole/Bstr.h"
#include "platform/ole/Dispatch.h"
#include "tools/autoctl/AutoArgument.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: autoctl PROGID get MEMBER\n"
    "       autoctl PROGID put MEMBER VALUE\n"
    "       autoctl PROGID call MEMBER [VALUE...]\n"
    "MEMBER: a name or #DISPID (#8210, #0x2012)\n"
    "VALUE:  i2:5 i4:7 r8:1.5 bool:true bstr:text; a leading & passes it by reference (&bstr:text, &i2:0)\n";

struct Command {
    std::string progID;
    WORD flags;
    std::string member;
    std::vector<CAutoArgument> arguments;
};

std::string Hex(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// False when the command line is malformed.
bool ParseCommand(int argc, const char* const* argv, Command& command, std::ostream& err)
{
    if (argc < 4)
        return false;
    command.progID = argv[1];
    const std::string verb = argv[2];
    command.member = argv[3];
    const int values = argc - 4;
    if (verb == "get" && values == 0)
        command.flags = DISPATCH_PROPERTYGET;
    else if (verb == "put" && values == 1)
        command.flags = DISPATCH_PROPERTYPUT;
    else if (verb == "call")
        command.flags = DISPATCH_METHOD;
    else
        return false;
    for (int i = 4; i < argc; ++i) {
        auto argument = CAutoArgument::Parse(argv[i]);
        if (!argument) {
            err << "autoctl: not a typed value: " << argv[i] << '\n';
            return false;
        }
        command.arguments.push_back(std::move(*argument));
    }
    return true;
}

HRESULT ResolveMember(IDispatch* object, const std::string& member, DISPID& dispid)
{
    if (member.size() > 1 && member[0] == '#') {
        char* end = nullptr;
        dispid = static_cast<DISPID>(std::strtol(member.c_str() + 1, &end, 0));
        return *end == 0 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    std::u16string name = Utf16FromUtf8(member);
    LPOLESTR names[] = {name.data()};
    return object->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid);
}

HRESULT Create(const std::string& progID, CComPtr<IDispatch>& object)
{
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(Utf16FromUtf8(progID).c_str(), &clsid);
    if (FAILED(hr))
        return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object));
}

int Execute(Command& command, std::ostream& out, std::ostream& err)
{
    CComPtr<IDispatch> object;
    HRESULT hr = Create(command.progID, object);
    if (FAILED(hr)) {
        err << "autoctl: cannot create " << command.progID << ": " << Hex(hr) << '\n';
        return 1;
    }
    DISPID dispid = DISPID_UNKNOWN;
    hr = ResolveMember(object, command.member, dispid);
    if (FAILED(hr)) {
        err << "autoctl: unknown member " << command.member << ": " << Hex(hr) << '\n';
        return 1;
    }
    // DISPPARAMS takes the arguments last first.
    std::vector<VARIANT> args;
    for (auto it = command.arguments.rbegin(); it != command.arguments.rend(); ++it)
        args.push_back(it->AsArgument());
    DISPID putId = DISPID_PROPERTYPUT;
    const bool put = command.flags == DISPATCH_PROPERTYPUT;
    DISPPARAMS params{args.data(), put ? &putId : nullptr, static_cast<UINT>(args.size()), put ? 1u : 0u};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT badArgument = 0;
    hr = object->Invoke(dispid, IID_NULL, 0, command.flags, &params, put ? nullptr : &result, &exception, &badArgument);
    if (FAILED(hr)) {
        err << "autoctl: " << command.member << " failed: " << Hex(hr);
        if (exception.bstrDescription)
            err << ' ' << Utf8FromBstr(exception.bstrDescription);
        err << '\n';
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        return 1;
    }
    if (!put)
        out << "result " << FormatVariant(result) << '\n';
    VariantClear(&result);
    for (std::size_t i = 0; i < command.arguments.size(); ++i)
        if (command.arguments[i].IsByRef())
            out << "arg" << i + 1 << ' ' << FormatVariant(command.arguments[i].Value()) << '\n';
    return 0;
}

}  // namespace

int RunAutoCtl(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        out << kUsage;
        return 0;
    }
    Command command;
    if (!ParseCommand(argc, argv, command, err)) {
        err << kUsage;
        return 2;
    }
    if (FAILED(CoInitialize(nullptr))) {
        err << "autoctl: automation cannot start\n";
        return 1;
    }
    const int status = Execute(command, out, err);
    CoUninitialize();
    return status;
}
