// The kit's recording sink as these tests read it: every call as its DISPID and its arguments in
// call order, as text; answering done, failed or by throwing.
#pragma once

#include "platform/mfc/Exceptions.h"
#include "platform/ole/Dispatch.h"
#include "tests/kit/RecordingSink.h"

#include <fmt/format.h>

#include <functional>
#include <ostream>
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

// The kit's recording sink, its calls as Call, counted as a heap object (the last Release
// deletes it).
class CRecordingSink final : public testkit::CRecordingSink {
public:
    enum class Answer { Done, Failure, Throw };

    CRecordingSink()
    {
        onInvoke = [this](DISPPARAMS&) {
            Call call{testkit::CRecordingSink::calls.back().dispid, {}};
            for (const testkit::CVariantCopy& arg : testkit::CRecordingSink::calls.back().args)
                call.args.push_back(Describe(arg.value));
            calls.push_back(call);
            if (whileCalled)
                whileCalled();
            answerHresult = answer == Answer::Failure ? E_FAIL : S_OK;
        };
    }

    ULONG Release() override
    {
        const ULONG left = testkit::CRecordingSink::Release();
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* info, UINT* argErr) override
    {
        const HRESULT hr = testkit::CRecordingSink::Invoke(dispid, riid, lcid, flags, params, result, info, argErr);
        if (hr == S_OK && answer == Answer::Throw)
            AfxThrowOleException(E_UNEXPECTED);
        return hr;
    }

    ULONG ReferenceCount() const { return static_cast<ULONG>(references); }
    // The calls received since the last Take, which forgets them.
    std::vector<Call> Take()
    {
        testkit::CRecordingSink::calls.clear();
        return std::exchange(calls, {});
    }

    std::vector<Call> calls;
    Answer answer = Answer::Done;
    std::function<void()> whileCalled;

private:
    ~CRecordingSink() override = default;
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
