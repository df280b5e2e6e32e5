// CHardwareTwinProxy: the proxy of an object that has a twin in the hardware server. It
// answers the base's virtual members by calling the twin, and has the members that every
// twin answers; derived proxies add their interface's members, each a typed wrapper around
// one call through the handle, with the typed calls below.
//
// CHardwareCommonProxy: adds the members of every twin that has a place in the hardware
// document's tree (all but the capacity object): its parent, its type and its document.
//
// Object results (the hardware server's objects) arrive as the objects' cookies. Every member
// raises what the handle raises (COleDispatchException* with the hardware server's texts,
// COleException* for other failures and for an unbound handle) and catches nothing.
//
// UI thread only.
#pragma once

#include "corv/core/model/HardwareObjectProxy.h"

#include "platform/mfc/DispatchMap.h"
#include "platform/mfc/String.h"

namespace corvane::corv {

class CHardwareTwinProxy : public CHardwareObjectProxy {
public:
    // The twin's Cookie.
    LONG GetCookie() override;
    // Advise, Unadvise and SendAllHardwarePropertyChangeNotifications of the twin with
    // (sink, id); the twin answers later on sink.
    void Advise(LPDISPATCH sink, LONG id) override;
    void Unadvise(LPDISPATCH sink, LONG id) override;
    void SendAllHardwarePropertyChangeNotifications(LPDISPATCH sink, LONG id) override;

    SHORT GetSoftwareRevision();
    SHORT GetVersion();
    // The cookie of the hardware server's capacity object.
    LONG GetSystemCapacity();
    // The cookie of the twin's hardware document.
    LONG GetHardware();
    BOOL GetOnLine();

protected:
    // A get of dispid with the arguments of the VTS_ string types, the result as resultType
    // stores it (VT_BSTR into a CString, VT_DISPATCH as the object's cookie, a LONG).
    template <class Result, class... Args>
    Result Get(DISPID dispid, VARTYPE resultType, const char* types, Args... args)
    {
        return Invoke<Result>(dispid, DISPATCH_PROPERTYGET, resultType, types, args...);
    }
    SHORT GetShort(DISPID dispid) { return Get<SHORT>(dispid, VT_I2, VTS_NONE); }
    LONG GetLong(DISPID dispid) { return Get<LONG>(dispid, VT_I4, VTS_NONE); }
    BOOL GetBool(DISPID dispid) { return Get<BOOL>(dispid, VT_BOOL, VTS_NONE); }
    CString GetString(DISPID dispid) { return Get<CString>(dispid, VT_BSTR, VTS_NONE); }
    LONG GetObjectCookie(DISPID dispid) { return Get<LONG>(dispid, VT_DISPATCH, VTS_NONE); }

    // A put of a property with parameters: types and args hold the parameters, then the value.
    template <class... Args>
    void Put(DISPID dispid, const char* types, Args... args)
    {
        GetHandle().InvokeHelper(dispid, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, Bytes(types), args...);
    }

    // A method call without a result.
    template <class... Args>
    void Call(DISPID dispid, const char* types, Args... args)
    {
        GetHandle().InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, Bytes(types), args...);
    }
    // A method call with a result, stored as Get stores it.
    template <class Result, class... Args>
    Result CallFor(DISPID dispid, VARTYPE resultType, const char* types, Args... args)
    {
        return Invoke<Result>(dispid, DISPATCH_METHOD, resultType, types, args...);
    }
    // The methods that take only the caller's sink and id.
    void CallWithSink(DISPID dispid, LPDISPATCH sink, LONG id) { Call(dispid, VTS_DISPATCH VTS_I4, sink, id); }

private:
    static const BYTE* Bytes(const char* types) { return reinterpret_cast<const BYTE*>(types); }

    template <class Result, class... Args>
    Result Invoke(DISPID dispid, WORD flags, VARTYPE resultType, const char* types, Args... args)
    {
        Result result{};
        GetHandle().InvokeHelper(dispid, flags, resultType, &result, Bytes(types), args...);
        return result;
    }
};

class CHardwareCommonProxy : public CHardwareTwinProxy {
public:
    // The cookie of the twin's parent object.
    LONG GetParent();
    // The twin's object type code.
    LONG GetObjectType();
    // The cookie of the hardware document.
    LONG GetDocument();
};

}  // namespace corvane::corv
