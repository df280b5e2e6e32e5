/*
 * Takes the program's command line to an exit code, either for a single automation call or for a
 * script. RunAutoCtl checks the arguments first, then brackets the work with CoInitialize and
 * CoUninitialize. A single command passes from ParseCommand to Execute in a Command, and Execute
 * creates the object, resolves the member, invokes it and prints the outcome. A script is opened
 * here and its steps are left to CAutoScript. Results go to out, and failures and malformed usage
 * to err, so the two can be told apart.
 */
#include "tools/autoctl/AutoCtl.h"

#include "shared/StatusCodes.h"

#include "platform/ole/Activation.h"
#include "tools/autoctl/AutoArgument.h"
#include "tools/autoctl/AutoInvoke.h"
#include "tools/autoctl/AutoScript.h"

#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace corvane::autoctl {

namespace {

// The default wait and the status range are inserted from the constants themselves, so the help
// text follows when they change.
const std::string kUsage =
    "usage: autoctl PROGID get MEMBER\n"
    "       autoctl PROGID put MEMBER VALUE\n"
    "       autoctl PROGID call MEMBER [VALUE...]\n"
    "       autoctl --script FILE [ARG...]\n"
    "MEMBER: a name or #DISPID (#8210, #0x2012)\n"
    "VALUE:  i2:5 i4:7 r8:1.5 bool:true bstr:text; a leading & passes it by reference (&bstr:text, &i2:0)\n"
    "\n"
    "A script runs one step a line in one process; blank lines and lines starting with # are skipped.\n"
    "  NAME = create PROGID               a new object\n"
    "  NAME = sink                        an event sink that records every call it gets\n"
    "  [NAME =] get PATH [ARG...]         a property: prints \"PATH VALUE\", or NAME takes the value\n"
    "  [NAME =] call PATH [ARG...]        a method: prints or assigns as get\n"
    "  put PATH [ARG...] VALUE            sets a property\n"
    "  [NAME =] wait SINK PATH [SECONDS]  waits until SINK hears PATH's DISPID in a call that no earlier wait\n"
    "                                     took, " +
    std::to_string(CAutoScript::kDefaultWaitSeconds) +
    " seconds unless told: prints \"SINK PATH ARG...\", or NAME\n"
    "                                     takes the call's last argument; fails when the call's second\n"
    "                                     argument, its status, is a failure\n"
    "  [NAME =] finish SINK PATH [SECONDS]\n"
    "                                     waits as wait does, passing over a transfer's progress reports\n"
    "                                     (status " +
    HexCode(kPropertyChanged) + " to " + HexCode(kProgressDone) +
    ") to its result\n"
    "  bytes NAME                         prints \"NAME bytes:LENGTH:DIGEST\" of the binary bytes in NAME's BSTR\n"
    "                                     (a table's RawData): their number and their 64-bit FNV-1a hash in hex\n"
    "PATH: VARIABLE.MEMBER[.MEMBER...], each member but the last an object property\n"
    "ARG:  a VALUE (not by reference), a variable, or null (no object)\n"
    "$N in a step stands for the script's Nth ARG on the command line (from 1): bstr:$1\n"
    "The first malformed line or failed step stops the script with exit code 1; the error names its line.\n";

// Filled by ParseCommand and read by Execute only after ParseCommand answered true, as flags has
// no value before that. The arguments stay in command-line order, which the printed "arg<n>"
// numbers rely on.
struct Command {
    std::string progID;
    WORD flags;
    std::string member;
    std::vector<CAutoArgument> arguments;
};

// False when the command line is malformed.
bool ParseCommand(int argc, const char* const* argv, Command& command, std::ostream& err)
{
    if (argc < 4)
        return false;
    command.progID = argv[1];
    const std::string verb = argv[2];
    command.member = argv[3];
    // Counts what follows PROGID, verb and MEMBER: "autoctl P put M i2:5" has argc 5 and so one
    // value, which is what put demands. A get takes none, a call any number.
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
            // Names the offending text; the caller prints the usage after it and answers 2.
            err << "autoctl: not a typed value: " << argv[i] << '\n';
            return false;
        }
        command.arguments.push_back(std::move(*argument));
    }
    return true;
}

int Execute(Command& command, std::ostream& out, std::ostream& err)
{
    // A local, so the object is released on return, before the caller ends automation.
    CComPtr<IDispatch> object;
    HRESULT hr = CreateByProgID(command.progID, object);
    if (FAILED(hr)) {
        err << "autoctl: cannot create " << command.progID << ": " << HexCode(hr) << '\n';
        return 1;
    }
    DISPID dispid = DISPID_UNKNOWN;
    hr = ResolveMember(object, command.member, dispid);
    if (FAILED(hr)) {
        err << "autoctl: unknown member " << command.member << ": " << HexCode(hr) << '\n';
        return 1;
    }
    // These VARIANTs are borrowed: their strings belong to command.arguments, and by-reference
    // ones point into its elements. That vector must not grow or shrink until the call is over,
    // and args is not cleared here.
    std::vector<VARIANT> args;
    for (CAutoArgument& argument : command.arguments)
        args.push_back(argument.AsArgument());
    const bool put = command.flags == DISPATCH_PROPERTYPUT;
    VARIANT result;
    VariantInit(&result);
    std::string failure;
    // A put yields no value, so it passes null for the result and prints no result line.
    if (FAILED(InvokeMember(object, dispid, command.flags, std::move(args), put ? nullptr : &result, failure))) {
        err << "autoctl: " << command.member << " failed: " << failure << '\n';
        return 1;
    }
    if (!put)
        out << "result " << FormatVariant(result) << '\n';
    // Cleared after printing, since a returned string or object belongs to the caller.
    VariantClear(&result);
    // The server wrote through the references into command.arguments, so the new values are read
    // from there. After "call M i2:5 &i2:0" only the second value is printed, as "arg2", because
    // numbering counts the by-value ones too.
    for (std::size_t i = 0; i < command.arguments.size(); ++i)
        if (command.arguments[i].IsByRef())
            out << "arg" << i + 1 << ' ' << FormatVariant(command.arguments[i].Value()) << '\n';
    return 0;
}

int RunScript(const std::string& path, std::vector<std::string> arguments, std::ostream& out, std::ostream& err)
{
    std::ifstream file(path);
    if (!file) {
        err << "autoctl: cannot read " << path << '\n';
        return 1;
    }
    // The script object lives only in this function, so it is gone before RunAutoCtl calls
    // CoUninitialize.
    CAutoScript script(path, out, err, std::move(arguments));
    return script.Run(file);
}

}  // namespace

int RunAutoCtl(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        out << kUsage;
        return 0;
    }
    // "--script" without a file does not count as script mode; it falls through to ParseCommand,
    // which rejects it for having too few arguments, and the usage is shown.
    const bool script = argc >= 3 && std::string(argv[1]) == "--script";
    Command command;
    // Checked before automation starts, so a malformed command line answers 2 without any object
    // being created.
    if (!script && !ParseCommand(argc, argv, command, err)) {
        err << kUsage;
        return 2;
    }
    if (FAILED(CoInitialize(nullptr))) {
        err << "autoctl: automation cannot start\n";
        return 1;
    }
    // argv[2] is the file and argv[3] becomes the script's first argument; with argc 3 the range
    // is empty.
    const int status = script ? RunScript(argv[2], std::vector<std::string>(argv + 3, argv + argc), out, err)
                              : Execute(command, out, err);
    // Execute and RunScript have returned by now, so the interface pointers they held in locals
    // were released while automation was still running.
    CoUninitialize();
    return status;
}

}  // namespace corvane::autoctl
