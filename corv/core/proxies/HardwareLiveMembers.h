// The live members that a row of the configuration server passes through to its twin in the
// hardware server, described once per interface as a list of rows X(kind, name, type), the
// type I4, BOOL or I2 (EMPTY for a method):
//   X(GET, name, type)            a read-only property without parameters;
//   X(METHOD, name, EMPTY)        a method of (user, sink, id) without a result;
//   X(SINK_METHOD, name, EMPTY)   a method of (sink, id) without a result;
//   X(USER_PROPERTY, name, type)  a property of (user, sink, id), its put taking the value last;
//   X(SINK_PROPERTY, name, type)  a property of (sink, id), likewise.
// From such a list follow, with the same name, DISPID, type and parameters: the proxy's members
// (CORVANE_LIVE_PROXY_<kind>(dispid, name, type), expanded in the proxy's class body), the row's
// members, which call the proxy's while the twin is on line and answer 0 otherwise
// (LIST(CORVANE_LIVE_ROW_MEMBER) in the row's class body), and the row's dispatch entries
// (CORVANE_LIVE_DISPATCH_<kind>(class, dispid, name, type)).
#pragma once

#include "platform/mfc/DispatchMap.h"

#include <type_traits>

namespace corvane::corv {

// The C++ type of a live value of automation type Vt.
template <VARTYPE Vt>
using LiveValue = std::conditional_t<Vt == VT_I2, SHORT, LONG>;

// clang-format off
#define CORVANE_LIVE_PROXY_GET(dispid, name, type)                                                                     \
    LiveValue<VT_##type> Get##name() { return Get<LiveValue<VT_##type>>(dispid, VT_##type, VTS_NONE); }
#define CORVANE_LIVE_PROXY_METHOD(dispid, name, type)                                                                  \
    void name(LONG user, LPDISPATCH sink, LONG id) { Call(dispid, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id); }
#define CORVANE_LIVE_PROXY_SINK_METHOD(dispid, name, type)                                                             \
    void name(LPDISPATCH sink, LONG id) { Call(dispid, VTS_DISPATCH VTS_I4, sink, id); }
#define CORVANE_LIVE_PROXY_USER_PROPERTY(dispid, name, type)                                                           \
    LiveValue<VT_##type> Get##name(LONG user, LPDISPATCH sink, LONG id)                                                \
    {                                                                                                                  \
        return Get<LiveValue<VT_##type>>(dispid, VT_##type, VTS_I4 VTS_DISPATCH VTS_I4, user, sink, id);               \
    }                                                                                                                  \
    void Set##name(LONG user, LPDISPATCH sink, LONG id, LiveValue<VT_##type> value)                                    \
    {                                                                                                                  \
        Put(dispid, VTS_I4 VTS_DISPATCH VTS_I4 VTS_##type, user, sink, id, value);                                     \
    }
#define CORVANE_LIVE_PROXY_SINK_PROPERTY(dispid, name, type)                                                           \
    LiveValue<VT_##type> Get##name(LPDISPATCH sink, LONG id)                                                           \
    {                                                                                                                  \
        return Get<LiveValue<VT_##type>>(dispid, VT_##type, VTS_DISPATCH VTS_I4, sink, id);                            \
    }                                                                                                                  \
    void Set##name(LPDISPATCH sink, LONG id, LiveValue<VT_##type> value)                                               \
    {                                                                                                                  \
        Put(dispid, VTS_DISPATCH VTS_I4 VTS_##type, sink, id, value);                                                  \
    }

#define CORVANE_LIVE_ROW_GET(name, type)                                                                               \
    LiveValue<VT_##type> Get##name()                                                                                   \
    {                                                                                                                  \
        return OnLiveTwin(m_twinProxy, [](auto& twin) { return twin.Get##name(); });                                   \
    }
#define CORVANE_LIVE_ROW_METHOD(name, type)                                                                            \
    void name(LONG user, LPDISPATCH sink, LONG id)                                                                     \
    {                                                                                                                  \
        OnLiveTwin(m_twinProxy, [=](auto& twin) { twin.name(user, sink, id); });                                       \
    }
#define CORVANE_LIVE_ROW_SINK_METHOD(name, type)                                                                       \
    void name(LPDISPATCH sink, LONG id)                                                                                \
    {                                                                                                                  \
        OnLiveTwin(m_twinProxy, [=](auto& twin) { twin.name(sink, id); });                                             \
    }
#define CORVANE_LIVE_ROW_USER_PROPERTY(name, type)                                                                     \
    LiveValue<VT_##type> Get##name(LONG user, LPDISPATCH sink, LONG id)                                                \
    {                                                                                                                  \
        return OnLiveTwin(m_twinProxy, [=](auto& twin) { return twin.Get##name(user, sink, id); });                    \
    }                                                                                                                  \
    void Set##name(LONG user, LPDISPATCH sink, LONG id, LiveValue<VT_##type> value)                                    \
    {                                                                                                                  \
        OnLiveTwin(m_twinProxy, [=](auto& twin) { twin.Set##name(user, sink, id, value); });                           \
    }
#define CORVANE_LIVE_ROW_SINK_PROPERTY(name, type)                                                                     \
    LiveValue<VT_##type> Get##name(LPDISPATCH sink, LONG id)                                                           \
    {                                                                                                                  \
        return OnLiveTwin(m_twinProxy, [=](auto& twin) { return twin.Get##name(sink, id); });                          \
    }                                                                                                                  \
    void Set##name(LPDISPATCH sink, LONG id, LiveValue<VT_##type> value)                                               \
    {                                                                                                                  \
        OnLiveTwin(m_twinProxy, [=](auto& twin) { twin.Set##name(sink, id, value); });                                 \
    }

// A row's member of any kind, for a row class's body: LIST(CORVANE_LIVE_ROW_MEMBER).
#define CORVANE_LIVE_ROW_MEMBER(kind, name, type) CORVANE_LIVE_ROW_##kind(name, type)

#define CORVANE_LIVE_DISPATCH_GET(theClass, dispid, name, type)                                                        \
    DISP_PROPERTY_EX_ID(theClass, #name, dispid, Get##name, SetNotSupported, VT_##type)
#define CORVANE_LIVE_DISPATCH_METHOD(theClass, dispid, name, type)                                                     \
    DISP_FUNCTION_ID(theClass, #name, dispid, name, VT_EMPTY, VTS_I4 VTS_DISPATCH VTS_I4)
#define CORVANE_LIVE_DISPATCH_SINK_METHOD(theClass, dispid, name, type)                                                \
    DISP_FUNCTION_ID(theClass, #name, dispid, name, VT_EMPTY, VTS_DISPATCH VTS_I4)
#define CORVANE_LIVE_DISPATCH_USER_PROPERTY(theClass, dispid, name, type)                                              \
    DISP_PROPERTY_PARAM_ID(theClass, #name, dispid, Get##name, Set##name, VT_##type, VTS_I4 VTS_DISPATCH VTS_I4)
#define CORVANE_LIVE_DISPATCH_SINK_PROPERTY(theClass, dispid, name, type)                                              \
    DISP_PROPERTY_PARAM_ID(theClass, #name, dispid, Get##name, Set##name, VT_##type, VTS_DISPATCH VTS_I4)
// clang-format on

}  // namespace corvane::corv
