/*
 * Interprets a script line by line. Run hands each line to RunLine, which splits it into words,
 * takes off an optional target, fills in script arguments and runs the handler that s_verbs lists
 * for the verb. Handlers resolve a dotted path to an object and a DISPID, invoke the member or
 * wait for a sink to hear that DISPID, and store or print what came back. Problems are thrown as
 * CScriptError, which Run turns into one message with the line number before it stops. Variables
 * own their values; argument lists only borrow them.
 */
#include "tools/autoctl/AutoScript.h"

#include "shared/StatusCodes.h"

#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "tools/autoctl/AutoArgument.h"
#include "tools/autoctl/AutoInvoke.h"

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace corvane::autoctl {

namespace {

constexpr const char* kNull = "null";
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// A malformed line or a failed step; what() says which and why.
class CScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<std::string> Tokens(const std::string& line)
{
    // Words end at whitespace and there is no quoting, so an operand can hold a space only through
    // $N, which is filled in after this split.
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;)
        tokens.push_back(word);
    return tokens;
}

bool IsName(const std::string& text)
{
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (const char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

std::vector<std::string> Split(const std::string& path, char separator)
{
    std::vector<std::string> parts;
    std::istringstream text(path);
    for (std::string part; std::getline(text, part, separator);)
        parts.push_back(part);
    // getline gives no empty part after a trailing separator, so it is added here: "s." splits
    // into s and an empty member rather than passing for s alone.
    if (!path.empty() && path.back() == separator)
        parts.emplace_back();
    return parts;
}

int Seconds(const std::string& text)
{
    int seconds = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    // from_chars reports overflow through error, and a stop short of end means trailing text, so
    // 5x is refused. A minus sign does parse, hence the separate test below zero.
    if (error != std::errc() || stop != end || seconds < 0)
        throw CScriptError("not a number of seconds: " + text);
    return seconds;
}

bool PassesNothing(const CEventSink::SHeardCall&)
{
    return false;
}

// Whether call reports a transfer's progress (its status, by the sink convention, in the progress band) rather
// than its result.
bool IsProgressReport(const CEventSink::SHeardCall& call)
{
    if (call.args.size() < 2)
        return false;
    const VARIANT& status = call.args[1];
    if (status.vt != VT_ERROR && status.vt != VT_I4)
        return false;
    const HRESULT code = status.vt == VT_ERROR ? status.scode : status.lVal;
    return code >= kPropertyChanged && code <= kProgressDone;
}

// The next call under dispid that no earlier wait took and passOver does not pass over, taking those it passes
// over; null when none came yet.
const CEventSink::SHeardCall* TakeNext(CEventSink& sink, DISPID dispid, bool (*passOver)(const CEventSink::SHeardCall&))
{
    for (;;) {
        // The sink marks the call taken before passOver sees it, so a progress report passed over
        // is gone for later waits too, and each turn of the loop moves on to another call.
        const CEventSink::SHeardCall* call = sink.TakeNext(dispid);
        if (call == nullptr || !passOver(*call))
            return call;
    }
}

// Serves the apartment until sink heard a call under dispid that no earlier wait took and passOver does not pass
// over, or seconds passed; the call, valid until the sink hears the next one, or null.
const CEventSink::SHeardCall* AwaitCall(CEventSink& sink, DISPID dispid, int seconds,
                                        bool (*passOver)(const CEventSink::SHeardCall&))
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    ole::Apartment& apartment = *ole::CurrentApartment();
    for (;;) {
        // Pending calls are served and looked through before the time is checked, so a wait of 0
        // seconds still finds a call that was already heard.
        apartment.Dispatch();
        if (const CEventSink::SHeardCall* call = TakeNext(sink, dispid, passOver))
            return call;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return nullptr;
        // Sleeps until the apartment's endpoint has input or the time is up. The result of poll is
        // not needed, since the next turn dispatches and checks the clock either way.
        pollfd watch{apartment.GetEndpoint().Descriptor(), POLLIN, 0};
        ::poll(&watch, 1, static_cast<int>(left));
    }
}

enum class Assign { Required, Optional, Never };

}  // namespace

// One row for each verb. The operand counts leave out the target and the verb, and RunLine checks
// them before run is called, so handlers index operands up to minOperands without a test of their
// own.
struct CAutoScript::SVerb {
    const char* name;
    const char* usage;
    Assign assign;
    std::size_t minOperands;
    std::size_t maxOperands;
    void (CAutoScript::*run)(const SStep&);
};

const CAutoScript::SVerb CAutoScript::s_verbs[] = {
    {"create", "NAME = create PROGID", Assign::Required, 1, 1, &CAutoScript::Create},
    {"sink", "NAME = sink", Assign::Required, 0, 0, &CAutoScript::NewSink},
    {"get", "[NAME =] get PATH [ARG...]", Assign::Optional, 1, kAny, &CAutoScript::Get},
    {"call", "[NAME =] call PATH [ARG...]", Assign::Optional, 1, kAny, &CAutoScript::Call},
    {"put", "put PATH [ARG...] VALUE", Assign::Never, 2, kAny, &CAutoScript::Put},
    {"wait", "[NAME =] wait SINK PATH [SECONDS]", Assign::Optional, 2, 3, &CAutoScript::Wait},
    {"finish", "[NAME =] finish SINK PATH [SECONDS]", Assign::Optional, 2, 3, &CAutoScript::Finish},
    {"bytes", "bytes NAME", Assign::Never, 1, 1, &CAutoScript::Bytes},
};

CAutoScript::CAutoScript(std::string name, std::ostream& out, std::ostream& err, std::vector<std::string> arguments)
    : m_name(std::move(name)), m_arguments(std::move(arguments)), m_out(out), m_err(err)
{
}

CAutoScript::~CAutoScript()
{
    // A sink can hold itself: "call s.#8 i4:3 s" records a counted reference to s among its own
    // arguments. Clearing the sinks first breaks that cycle, which releasing the variables alone
    // would leave.
    for (CComPtr<CEventSink>& sink : m_sinks)
        sink->Clear();
    for (auto& [name, value] : m_variables)
        VariantClear(&value);
}

int CAutoScript::Run(std::istream& script)
{
    std::string line;
    // Blank and comment lines are counted too, so the number matches the script's own lines. The
    // first error ends the run, and the lines after it are not read.
    for (int number = 1; std::getline(script, line); ++number) {
        try {
            RunLine(line);
        } catch (const CScriptError& error) {
            m_err << "autoctl: " << m_name << ':' << number << ": " << error.what() << '\n';
            return 1;
        }
    }
    return 0;
}

void CAutoScript::RunLine(const std::string& line)
{
    std::vector<std::string> tokens = Tokens(line);
    if (tokens.empty() || tokens[0][0] == '#')
        return;
    SStep step;
    if (tokens.size() >= 2 && tokens[1] == "=") {
        // null is refused because Arguments reads that word as no object, so a variable of that
        // name could never be passed.
        if (!IsName(tokens[0]) || tokens[0] == kNull)
            throw CScriptError("not a variable name: " + tokens[0]);
        step.target = tokens[0];
        tokens.erase(tokens.begin(), tokens.begin() + 2);
        if (tokens.empty())
            throw CScriptError("nothing to assign to " + step.target);
    }
    step.verb = tokens[0];
    // Only operands are substituted; target and verb stay as written. An argument with spaces
    // stays one operand.
    for (auto token = tokens.begin() + 1; token != tokens.end(); ++token)
        step.operands.push_back(Substituted(*token));
    for (const SVerb& verb : s_verbs) {
        if (step.verb != verb.name)
            continue;
        const bool assigns = !step.target.empty();
        if ((verb.assign == Assign::Required && !assigns) || (verb.assign == Assign::Never && assigns) ||
            step.operands.size() < verb.minOperands || step.operands.size() > verb.maxOperands)
            throw CScriptError(std::string("usage: ") + verb.usage);
        (this->*verb.run)(step);
        return;
    }
    throw CScriptError("unknown step: " + step.verb);
}

void CAutoScript::Create(const SStep& step)
{
    CComPtr<IDispatch> object;
    const HRESULT hr = CreateByProgID(step.operands[0], object);
    if (FAILED(hr))
        throw CScriptError("cannot create " + step.operands[0] + ": " + HexCode(hr));
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DISPATCH;
    value.pdispVal = object.Detach();
    Store(step.target, value);
}

void CAutoScript::NewSink(const SStep& step)
{
    CComPtr<CEventSink> sink = CEventSink::Create();
    // The list keeps its own reference, so the destructor can still clear the sink after its
    // variable was overwritten, and SinkOf can recognise it.
    m_sinks.push_back(sink);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_DISPATCH;
    value.pdispVal = sink.Detach();
    Store(step.target, value);
}

void CAutoScript::Get(const SStep& step)
{
    VARIANT result;
    VariantInit(&result);
    Invoke(step, DISPATCH_PROPERTYGET, &result);
    Deliver(step, result);
}

void CAutoScript::Call(const SStep& step)
{
    VARIANT result;
    VariantInit(&result);
    Invoke(step, DISPATCH_METHOD, &result);
    Deliver(step, result);
}

void CAutoScript::Put(const SStep& step)
{
    Invoke(step, DISPATCH_PROPERTYPUT, nullptr);
}

void CAutoScript::Wait(const SStep& step)
{
    Await(step, PassesNothing);
}

void CAutoScript::Finish(const SStep& step)
{
    Await(step, IsProgressReport);
}

void CAutoScript::Await(const SStep& step, bool (*passOver)(const CEventSink::SHeardCall&))
{
    const std::string& sinkName = step.operands[0];
    const std::string& path = step.operands[1];
    CEventSink& sink = SinkOf(sinkName);
    CComPtr<IDispatch> object;
    DISPID dispid = DISPID_UNKNOWN;
    // The last member is only resolved, not invoked. AwaitCall matches on the DISPID alone,
    // whatever object the path named.
    ResolvePath(path, object, dispid);
    const int seconds = step.operands.size() > 2 ? Seconds(step.operands[2]) : kDefaultWaitSeconds;
    const CEventSink::SHeardCall* call = AwaitCall(sink, dispid, seconds, passOver);
    if (call == nullptr)
        throw CScriptError(sinkName + " heard no " + path + " within " + std::to_string(seconds) + " s");
    // Only a VT_ERROR status fails the step; a failure code sent as VT_I4 is stored or printed
    // like other arguments.
    if (call->args.size() >= 2 && call->args[1].vt == VT_ERROR && FAILED(call->args[1].scode))
        throw CScriptError(sinkName + " heard " + path + " fail: " + HexCode(call->args[1].scode));
    if (!step.target.empty()) {
        VARIANT value;
        VariantInit(&value);
        // Copied because the sink goes on owning its arguments. A call without arguments leaves
        // the variable empty.
        if (!call->args.empty())
            VariantCopy(&value, &call->args.back());
        Store(step.target, value);
        return;
    }
    m_out << sinkName << ' ' << path;
    for (const VARIANT& arg : call->args)
        m_out << ' ' << FormatVariant(arg);
    m_out << '\n';
}

void CAutoScript::Bytes(const SStep& step)
{
    const std::string& name = step.operands[0];
    const std::optional<std::string> bytes = FormatBytes(Variable(name));
    if (!bytes)
        throw CScriptError(name + " holds no BSTR: " + FormatVariant(Variable(name)));
    m_out << name << ' ' << *bytes << '\n';
}

std::string CAutoScript::Substituted(const std::string& token) const
{
    std::string text;
    std::size_t at = 0;
    for (std::size_t sign = token.find('$'); sign != std::string::npos; sign = token.find('$', at)) {
        // All digits after the sign belong to the number, so $10 is argument 10 and not $1
        // followed by 0. When they run to the token's end the search gives npos, which min cuts
        // back.
        const std::size_t end = std::min(token.find_first_not_of("0123456789", sign + 1), token.size());
        text.append(token, at, sign - at);
        at = end;
        // A sign without digits stands for itself, as both do in a$x$.
        if (end == sign + 1) {
            text += '$';
            continue;
        }
        std::size_t index = 0;
        const std::from_chars_result parsed = std::from_chars(token.data() + sign + 1, token.data() + end, index);
        // Arguments count from 1, so 0 is refused before index - 1 could wrap. A number too large
        // for index comes back as an error.
        if (parsed.ec != std::errc() || index == 0 || index > m_arguments.size())
            throw CScriptError("no script argument " + token.substr(sign, end - sign));
        // Only token is searched, so a $ inside an inserted argument is left as it is.
        text += m_arguments[index - 1];
    }
    return text + token.substr(at);
}

void CAutoScript::Invoke(const SStep& step, WORD flags, VARIANT* result)
{
    const std::string& path = step.operands[0];
    CComPtr<IDispatch> object;
    DISPID dispid = DISPID_UNKNOWN;
    ResolvePath(path, object, dispid);
    // typed owns what the parsed entries of args point to, so it has to live until InvokeMember
    // has returned.
    std::vector<CAutoArgument> typed;
    std::vector<VARIANT> args = Arguments(std::vector<std::string>(step.operands.begin() + 1, step.operands.end()),
                                          typed);
    std::string failure;
    if (FAILED(InvokeMember(object, dispid, flags, std::move(args), result, failure)))
        throw CScriptError(path + " failed: " + failure);
}

void CAutoScript::Deliver(const SStep& step, VARIANT& value)
{
    if (!step.target.empty()) {
        Store(step.target, value);
        return;
    }
    m_out << step.operands[0] << ' ' << FormatVariant(value) << '\n';
    VariantClear(&value);
}

void CAutoScript::ResolvePath(const std::string& path, CComPtr<IDispatch>& object, DISPID& dispid)
{
    const std::vector<std::string> parts = Split(path, '.');
    if (parts.size() < 2)
        throw CScriptError("not a member path (VARIABLE.MEMBER...): " + path);
    object = ObjectOf(parts[0]);
    std::string reached = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const HRESULT hr = ResolveMember(object, parts[i], dispid);
        if (FAILED(hr))
            throw CScriptError("unknown member " + parts[i] + " of " + reached + ": " + HexCode(hr));
        // For v.A.B the first turn gets A and the second only resolves B, which is left for the
        // caller to invoke or wait for.
        if (i + 1 == parts.size())
            return;
        reached += '.' + parts[i];
        VARIANT member;
        VariantInit(&member);
        std::string failure;
        if (FAILED(InvokeMember(object, dispid, DISPATCH_PROPERTYGET, {}, &member, failure)))
            throw CScriptError(reached + " failed: " + failure);
        if (member.vt != VT_DISPATCH || member.pdispVal == nullptr) {
            const std::string found = FormatVariant(member);
            VariantClear(&member);
            throw CScriptError(reached + " is no object: " + found);
        }
        // Attach takes over the reference that member holds, so member must not be cleared as
        // well.
        object.Attach(member.pdispVal);
    }
}

std::vector<VARIANT> CAutoScript::Arguments(const std::vector<std::string>& tokens,
                                            std::vector<CAutoArgument>& typed) const
{
    std::vector<VARIANT> args;
    for (const std::string& token : tokens) {
        // null also passes IsName, so it has to be tested first.
        if (token == kNull) {
            VARIANT none;
            VariantInit(&none);
            none.vt = VT_DISPATCH;
            none.pdispVal = nullptr;
            args.push_back(none);
            continue;
        }
        if (IsName(token)) {
            // A plain copy of the struct: the variable keeps ownership, and the entry must not be
            // cleared.
            args.push_back(Variable(token));
            continue;
        }
        std::optional<CAutoArgument> argument = CAutoArgument::Parse(token);
        if (!argument)
            throw CScriptError("not a value: " + token);
        if (argument->IsByRef())
            throw CScriptError("a script passes no value by reference: " + token);
        args.push_back(argument->Value());
        typed.push_back(std::move(*argument));
    }
    return args;
}

IDispatch* CAutoScript::ObjectOf(const std::string& name) const
{
    const VARIANT& value = Variable(name);
    if (value.vt != VT_DISPATCH || value.pdispVal == nullptr)
        throw CScriptError(name + " holds no object: " + FormatVariant(value));
    return value.pdispVal;
}

CEventSink& CAutoScript::SinkOf(const std::string& name) const
{
    const IDispatch* object = ObjectOf(name);
    // Compares identity, so only a sink made by this script matches, though it may be reached
    // through another variable that took it from a call's arguments.
    for (const CComPtr<CEventSink>& sink : m_sinks)
        if (static_cast<const IDispatch*>(sink.Get()) == object)
            return *sink;
    throw CScriptError(name + " is no sink");
}

const VARIANT& CAutoScript::Variable(const std::string& name) const
{
    const auto found = m_variables.find(name);
    if (found == m_variables.end())
        throw CScriptError("unknown variable: " + name);
    return found->second;
}

void CAutoScript::Store(const std::string& name, VARIANT& value)
{
    // A new slot is value-initialised, which is VT_EMPTY, so clearing it does nothing; an existing
    // value is released here.
    VARIANT& slot = m_variables.try_emplace(name).first->second;
    VariantClear(&slot);
    // The bits move over without a new reference, and value is emptied so that two owners never
    // release the same object.
    slot = value;
    VariantInit(&value);
}

}  // namespace corvane::autoctl
