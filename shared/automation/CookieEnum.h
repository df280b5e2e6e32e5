// How results leave the centralized dispatcher: objects as their cookies (CCookieTable),
// enumerations wrapped in a CCookieEnum, whose elements leave the same way.
//
// CCookieEnum: holds a reference on the enumeration it wraps and passes Next, Skip and
// Reset to it, converting every element Next obtained with ObjectResultToCookie. Like every
// CEnumVariant it keeps the server running while a client holds it. One thread at a time.
#pragma once

#include "shared/automation/EnumVariant.h"

#include "platform/ole/Dispatch.h"

namespace corvane {

class CCookieEnum : public CEnumVariant {
public:
    // Takes the reference in inner (not null).
    explicit CCookieEnum(CComPtr<IEnumVARIANT> inner);

    // The inner Next; a failure comes back unchanged. Then every element obtained (the
    // fetched count, or celt without pCeltFetched) is converted; when one does not convert,
    // all of them are cleared, the fetched count is 0 and the result E_OUTOFMEMORY. An
    // exception gives E_FAIL (CThreadExitCode goes on).
    HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;

protected:
    // Releases the inner enumeration.
    ~CCookieEnum() override = default;

    // A CCookieEnum over a clone of the inner enumeration; null when that cannot be cloned.
    CEnumVariant* CreateClone() override;
    // Not used (Next goes to the inner enumeration): E_FAIL.
    HRESULT CopyCurrent(VARIANT* item) override;

private:
    CComPtr<IEnumVARIANT> m_inner;
};

// Turns an object result into its cookie, in place:
// - VT_DISPATCH becomes VT_I4 with the object's cookie, and the result's reference is
//   released; 0 for null, for an object without a cookie, and when that release was the
//   object's last (the object is gone).
// - VT_UNKNOWN that answers IEnumVARIANT becomes VT_UNKNOWN holding a CCookieEnum over it;
//   when that cannot be made, the result is cleared and the answer is FillExceptionInfo
//   (info, E_OUTOFMEMORY).
// - Anything else stays as it is.
// S_OK otherwise.
HRESULT ObjectResultToCookie(VARIANT* result, EXCEPINFO* info);

// The result of Hardware, in place: a VT_DISPATCH (the hardware twin) becomes what the twin
// reports as its Cookie (a property get with info, answered as the get answers), and the
// twin is released; a null twin gives VT_I4 0. Anything else stays: S_OK.
HRESULT HardwareResultToCookie(VARIANT* result, EXCEPINFO* info);

}  // namespace corvane
