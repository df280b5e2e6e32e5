// Hand-written automation objects for the tests of calls between processes: a reference-counted
// IDispatch base with a table of member names, and an enumerator over a vector of VARIANTs.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/EnumVariant.h"
#include "platform/ole/UnknownImpl.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace marshal_test {

// A dispatch interface the helper's server answers with its IDispatch (as an event interface
// would be), and an interface of its own that is no dispatch interface.
constexpr IID kEventsIid{0x7b2d0001, 0x2222, 0x4333, {0x94, 0x44, 0x55, 0x55, 0x66, 0x66, 0x77, 0x01}};
constexpr IID kCustomIid{0x7b2d0002, 0x2222, 0x4333, {0x94, 0x44, 0x55, 0x55, 0x66, 0x66, 0x77, 0x02}};

struct Member {
    const char* name;
    DISPID id;
};

class SimpleDispatch : public CUnknownImpl<IDispatch, IID_IDispatch> {
public:
    explicit SimpleDispatch(std::vector<Member> members) : m_members(std::move(members)) {}

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        HRESULT result = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (const Member& member : m_members) {
                if (Utf8FromBstr(names[i]) == member.name)
                    ids[i] = member.id;
            }
            if (ids[i] == DISPID_UNKNOWN)
                result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }

    ULONG References() const { return ReferenceCount(); }

protected:
    ~SimpleDispatch() override = default;

private:
    std::vector<Member> m_members;
};

class VectorEnum final : public CUnknownImpl<IEnumVARIANT, IID_IEnumVARIANT> {
public:
    explicit VectorEnum(std::vector<LONG> values, std::size_t position = 0)
        : m_values(std::move(values)), m_position(position)
    {
    }

    HRESULT Next(ULONG celt, VARIANT* items, ULONG* fetched) override
    {
        ULONG count = 0;
        for (; count < celt && m_position < m_values.size(); ++count) {
            items[count].vt = VT_I4;
            items[count].lVal = m_values[m_position++];
        }
        if (fetched != nullptr)
            *fetched = count;
        return count == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override
    {
        const std::size_t left = m_values.size() - m_position;
        m_position += std::min<std::size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT** clone) override
    {
        *clone = new VectorEnum(m_values, m_position);
        return S_OK;
    }

private:
    ~VectorEnum() override = default;

    std::vector<LONG> m_values;
    std::size_t m_position;
};

// The first argument in call order, or null.
inline VARIANT* FirstArgument(DISPPARAMS* params)
{
    return params != nullptr && params->cArgs > 0 ? &params->rgvarg[params->cArgs - 1] : nullptr;
}

}  // namespace marshal_test
