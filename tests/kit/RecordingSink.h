// An event sink whose calls a test reads: the servers call their sinks back with (id, status)
// or (id, status, value); each call is recorded with its arguments, and an object handed over
// is held until the sink goes. Counted without ever deleting itself, so that it lives in the
// test (a server may hold it until the client's apartment ends, so the test owns every sink
// for as long as that).
#pragma once

#include "tests/kit/Process.h"

#include "platform/ole/Dispatch.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// value as "0x" and its hexadecimal digits.
std::string Hex(std::uint32_t value);
// An argument or result as "type value" ("I4 5", "DISPATCH null").
std::string Describe(const VARIANT& arg);

// One call a sink received under dispid: its first argument as id, its second as status, and
// the third (when there is one) described as value, as a date, and as the object it hands over.
struct SCall {
    DISPID dispid = 0;
    LONG id = 0;
    HRESULT status = 0;
    std::string value;
    LPDISPATCH object = nullptr;
    DATE date = 0;
};

class CRecordingSink final : public IDispatch {
public:
    CRecordingSink() = default;
    CRecordingSink(const CRecordingSink&) = delete;
    CRecordingSink& operator=(const CRecordingSink&) = delete;
    ~CRecordingSink();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

    // The first call under dispid; null when none came.
    const SCall* Find(DISPID dispid) const;
    // Waits (WaitFor, serving the apartment that the calls come through) until a call under
    // dispid came; that call, null when none did within patience.
    const SCall* WaitFor(DISPID dispid, std::chrono::milliseconds patience = kPatience) const;
    // Gives back the objects it was handed, while the apartment they came through still runs.
    void ReleaseObjects();

    std::vector<SCall> calls;

private:
    LONG m_references = 1;
};

}  // namespace testkit
