// IClassFactory, through which an automation server hands out new objects of one class.
#pragma once

#include "platform/ole/Unknown.h"

inline constexpr IID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IClassFactory : IUnknown {
    // A new object, its interface riid in *ppv with one reference. pUnkOuter is the controlling unknown when the
    // object is created as part of an aggregate (CLASS_E_NOAGGREGATION when the class refuses that).
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) = 0;
    // TRUE keeps the server running without objects, FALSE undoes one such lock.
    virtual HRESULT LockServer(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};
