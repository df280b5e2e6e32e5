// An event sink whose calls a test reads: the servers call their sinks back with (id, status)
// or (id, status, value); each call is recorded with its arguments, and an object handed over
// is held until the sink goes. Counted without ever deleting itself, so that it lives in the
// test (a server may hold it until the client's apartment ends, so the test owns every sink
// for as long as that). It answers as the test sets it: lacking some members, with an HRESULT,
// a result and exception information, or doing something while it is called (unadvising
// itself, writing through by-reference arguments, throwing); it can refuse its IUnknown, and
// it can be reached through a second interface pointer, as a client's event interface would be.
#pragma once

#include "tests/kit/Process.h"

#include "platform/ole/Dispatch.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace testkit {

// value as "0x" and its hexadecimal digits.
std::string Hex(std::uint32_t value);
// An argument or result as "type value" ("I4 5", "DISPATCH null").
std::string Describe(const VARIANT& arg);

// A deep copy of a VARIANT, owned (cleared when it goes).
class CVariantCopy {
public:
    CVariantCopy();
    explicit CVariantCopy(const VARIANT& v);
    CVariantCopy(const CVariantCopy& other);
    CVariantCopy& operator=(const CVariantCopy& other);
    ~CVariantCopy();

    VARIANT value;
};

// One call a sink received under dispid: its flags, its arguments copied in call order, its
// named DISPIDs, whether a result was asked for, and the call as text ("dispid(arg, ...)",
// DISPID in hex, the arguments described as at the time of the call). Read as an event, its
// first argument is id, its second status, and the third (when there is one) is described as
// value, read as a date, and as the object it hands over.
struct SCall {
    DISPID dispid = 0;
    WORD flags = 0;
    std::vector<CVariantCopy> args;
    std::vector<DISPID> named;
    bool resultWanted = false;
    std::string text;
    LONG id = 0;
    HRESULT status = 0;
    std::string value;
    LPDISPATCH object = nullptr;  // held by its copy in args
    DATE date = 0;
};

class CRecordingSink : public IDispatch {
public:
    CRecordingSink() = default;
    CRecordingSink(const CRecordingSink&) = delete;
    CRecordingSink& operator=(const CRecordingSink&) = delete;
    virtual ~CRecordingSink();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    // Records the call, runs onInvoke, then answers DISP_E_MEMBERNOTFOUND for a lacking
    // dispid, and otherwise answer (when a result is wanted), answerException and answerHresult.
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   UINT*) override;

    // A second IDispatch pointer of this object; its IUnknown is the object's.
    IDispatch* OtherFace() { return &m_otherFace; }
    // The calls as text, in the order they came.
    std::vector<std::string> Texts() const;
    // The first call under dispid; null when none came.
    const SCall* Find(DISPID dispid) const;
    // Waits (WaitFor, serving the apartment that the calls come through) until a call under
    // dispid came; that call, null when none did within patience.
    const SCall* WaitFor(DISPID dispid, std::chrono::milliseconds patience = kPatience) const;
    // Gives back the objects it was handed, while the apartment they came through still runs.
    void ReleaseObjects();

    LONG references = 1;
    std::vector<SCall> calls;
    std::set<DISPID> lacking;
    CVariantCopy answer;
    HRESULT answerHresult = S_OK;
    const EXCEPINFO* answerException = nullptr;
    bool refuseIdentity = false;
    std::function<void(DISPPARAMS&)> onInvoke;

private:
    class XOtherFace final : public IDispatch {
    public:
        explicit XOtherFace(CRecordingSink& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_owner.QueryInterface(riid, ppv); }
        ULONG AddRef() override { return m_owner.AddRef(); }
        ULONG Release() override { return m_owner.Release(); }
        HRESULT GetTypeInfoCount(UINT* count) override { return m_owner.GetTypeInfoCount(count); }
        HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
        {
            return m_owner.GetTypeInfo(index, lcid, info);
        }
        HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
        {
            return m_owner.GetIDsOfNames(riid, names, count, lcid, ids);
        }
        HRESULT Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* info, UINT* argErr) override
        {
            return m_owner.Invoke(dispid, riid, lcid, flags, params, result, info, argErr);
        }

    private:
        CRecordingSink& m_owner;
    };

    XOtherFace m_otherFace{*this};
};

}  // namespace testkit
