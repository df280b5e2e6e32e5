// CAutoScript: autoctl's script mode, one step a line in one process, so that objects survive from one step to
// the next in named variables:
//
//   NAME = create PROGID               a new object, created as autoctl PROGID creates it
//   NAME = sink                        a new CEventSink
//   [NAME =] get PATH [ARG...]         a property get
//   [NAME =] call PATH [ARG...]        a method call
//   put PATH [ARG...] VALUE            a property put
//   [NAME =] wait SINK PATH [SECONDS]  serves calls until SINK hears PATH's DISPID in a call no earlier wait took
//   [NAME =] finish SINK PATH [SECONDS]
//                                      wait, passing over a transfer's progress reports to its result
//   bytes NAME                         prints "NAME bytes:LENGTH:DIGEST" of the binary bytes NAME's BSTR holds
//
// PATH is VARIABLE.MEMBER[.MEMBER...]: each member but the last is an object property got on the way. An ARG is a
// typed value as CAutoArgument reads it (never by reference: nothing would print what came back), a variable, or
// null, no object. Without NAME, get and call print "PATH VALUE" and wait prints "SINK PATH ARG..." (the call it
// heard); with NAME, the variable takes the result, or the last argument of the call heard. A wait gives up after
// SECONDS (kDefaultWaitSeconds unless told), and fails when the call's status, its second argument by the sink
// convention (id, status[, value]), is a failure. finish takes the progress reports (status kPropertyChanged to
// kProgressDone, as VT_ERROR or VT_I4) on its way, so that a script goes on once a transfer ended. bytes prints a
// value such as a table's RawData in FormatBytes's form. $N in an operand stands for the script's Nth argument (from
// 1), so that a script names the files it is given. Blank lines and lines starting with # are skipped.
#pragma once

#include "tools/autoctl/EventSink.h"

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace corvane::autoctl {

class CAutoArgument;

class CAutoScript {
public:
    static constexpr int kDefaultWaitSeconds = 30;

    // name is how a failure names the script; out gets what the steps print, err the failure; arguments are
    // what $1, $2, ... stand for.
    CAutoScript(std::string name, std::ostream& out, std::ostream& err, std::vector<std::string> arguments = {});
    CAutoScript(const CAutoScript&) = delete;
    CAutoScript& operator=(const CAutoScript&) = delete;
    // Gives back every object the variables and the sinks hold. Before CoUninitialize.
    ~CAutoScript();

    // Runs the steps of script in order: 0 once every one ran; 1 at the first malformed line or failed step,
    // after err got "autoctl: NAME:LINE: why". Main thread, inside CoInitialize.
    int Run(std::istream& script);

private:
    struct SStep {
        std::string target;  // empty without "NAME ="
        std::string verb;
        std::vector<std::string> operands;
    };
    struct SVerb;
    static const SVerb s_verbs[];

    // Throws CScriptError (in the .cpp) for a malformed line or a failed step.
    void RunLine(const std::string& line);
    void Create(const SStep& step);
    void NewSink(const SStep& step);
    void Get(const SStep& step);
    void Call(const SStep& step);
    void Put(const SStep& step);
    void Wait(const SStep& step);
    void Finish(const SStep& step);
    void Bytes(const SStep& step);

    // Serves calls until the step's SINK hears the step's PATH in a call that passOver does not pass over and no
    // earlier wait took, every call passed over on the way taken too; prints or stores it as wait does.
    void Await(const SStep& step, bool (*passOver)(const CEventSink::SHeardCall&));
    // token with each $N replaced by the script's Nth argument; throws CScriptError for an N it was not given.
    std::string Substituted(const std::string& token) const;
    // Invokes the step's PATH with the step's further operands as arguments.
    void Invoke(const SStep& step, WORD flags, VARIANT* result);
    // Stores value (taken over) in the step's variable, or prints it after the step's PATH and frees it.
    void Deliver(const SStep& step, VARIANT& value);
    // The object path's last member is called on, with that member's DISPID.
    void ResolvePath(const std::string& path, CComPtr<IDispatch>& object, DISPID& dispid);
    // The value of each token, borrowed from the variables or from typed (which keeps the parsed ones).
    std::vector<VARIANT> Arguments(const std::vector<std::string>& tokens, std::vector<CAutoArgument>& typed) const;
    IDispatch* ObjectOf(const std::string& name) const;
    CEventSink& SinkOf(const std::string& name) const;
    const VARIANT& Variable(const std::string& name) const;
    void Store(const std::string& name, VARIANT& value);

    std::string m_name;
    std::vector<std::string> m_arguments;
    std::ostream& m_out;
    std::ostream& m_err;
    std::vector<CComPtr<CEventSink>> m_sinks;
    std::map<std::string, VARIANT> m_variables;  // each owns its value
};

}  // namespace corvane::autoctl
