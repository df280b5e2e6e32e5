// Message maps: the table of command handlers of a CCmdTarget class, searched from the most
// derived class to CCmdTarget by CCmdTarget::OnCmdMsg. A class declares its map with
// DECLARE_MESSAGE_MAP() in its body and defines it in its .cpp:
//
//     BEGIN_MESSAGE_MAP(CMyApp, CWinApp)
//         ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
//         ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
//         ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
//     END_MESSAGE_MAP()
//
// Handlers are named without '&': a plain name is a member of the class, a qualified one
// (CWinApp::OnFileNew) a member of a base reached through it. Handler forms:
//   ON_COMMAND(id, f)                     void f()
//   ON_COMMAND_EX(id, f)                  BOOL f(UINT id); FALSE lets the search go on
//   ON_COMMAND_RANGE(first, last, f)      void f(UINT id)
//   ON_COMMAND_EX_RANGE(first, last, f)   BOOL f(UINT id), as ON_COMMAND_EX
//   ON_UPDATE_COMMAND_UI(id, f)           void f(CCmdUI* cmdUI)
//   ON_UPDATE_COMMAND_UI_RANGE(first, last, f)
#pragma once

#include "platform/win32/Types.h"

// The tables hold only pointers to these types and to members of CCmdTarget, so declarations are
// enough here. A .cpp that expands the handler macros needs the full class definitions, because
// their casts depend on the inheritance being known.
class CCmdTarget;
class CCmdUI;

inline constexpr UINT WM_CLOSE = 0x0010;
// Stored in nMessage by each of the ON_ macros, for updates as well as commands; nCode tells those
// two apart. Being nonzero, it also keeps real entries distinct from the closing one.
inline constexpr UINT WM_COMMAND = 0x0111;

// Notification codes of OnCmdMsg.
inline constexpr int CN_COMMAND = 0;
// Differs from CN_COMMAND so that one id can have both a command entry and an update entry in the
// same map.
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// Selects which of an entry's four handler pointers is set, and with it the arguments and result
// of the call. A new handler form needs a value here, a matching pointer in AFX_MSGMAP_ENTRY and a
// macro that fills both.
enum AfxSig : UINT {
    AfxSig_end = 0,
    AfxSig_vv,     // void ()
    AfxSig_bw,     // BOOL (UINT)
    AfxSig_vw,     // void (UINT)
    AfxSig_cmdui,  // void (CCmdUI*)
};

// One row of a map, tying a command id or a run of ids to a handler. The macros fill it with
// designated initializers, which must follow the declaration order, so reordering these members
// breaks them. Each handler form has its own typed pointer because calling a member function
// through a pointer of another signature is undefined; the pointers a macro does not name stay
// null.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND; 0 ends the map
    int nCode;      // CN_COMMAND or CN_UPDATE_COMMAND_UI
    UINT nID;
    // The last id is part of the range: 100 with an nLastID of 103 stands for four commands.
    UINT nLastID;  // == nID for a single command
    // Has to agree with the pointer that is set: an AfxSig_vw row fills pfnVoidId and leaves the
    // other three null.
    AfxSig nSig;
    // The handler, in the member that nSig names.
    void (CCmdTarget::*pfnVoid)() = nullptr;
    BOOL (CCmdTarget::*pfnBoolId)(UINT) = nullptr;
    void (CCmdTarget::*pfnVoidId)(UINT) = nullptr;
    void (CCmdTarget::*pfnCmdUI)(CCmdUI*) = nullptr;
};

// One class's link in the chain of maps. The base is reached through a function, not a pointer to
// its map, so building this map neither runs the base's code nor depends on the order in which
// .cpp files are initialised.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for CCmdTarget's own map
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg finds when asked only to look (a non-null handler info): the target whose map
// has a handler. No handler is called then.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

// The static function names the map of exactly this class, which is what a derived class's map
// links to; the virtual one gives the map of the object's own class, where a search starts. The
// macro leaves the access at protected, so members declared after it need their own access label.
#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

// Leaves both the function body and the table open, so the entries and END_MESSAGE_MAP must follow
// directly. The two aliases let the later macros refer to the classes without being given them
// again. If baseClass declares no map of its own, the inherited GetThisMessageMap is used, which
// links to the nearest ancestor that has one.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                                  \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        using ThisClass = theClass;                                                                                    \
        using TheBaseClass = baseClass;                                                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the closing row, which is needed because AFX_MSGMAP holds no entry count; it also keeps the
// array from being empty when a map has no handlers. The map and its table are static, so the
// returned address stays valid.
#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        .nMessage = 0, .nCode = 0, .nID = 0, .nLastID = 0, .nSig = AfxSig_end                                          \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};                      \
    return &messageMap;                                                                                                \
    }

// The name is pasted after ThisClass::, so CWinApp::OnFileNew becomes
// &ThisClass::CWinApp::OnFileNew and still resolves through the base. The cast to a CCmdTarget
// member pointer accepts only a handler of this exact form, so a wrong signature fails to compile.
// Calling the result is valid only on an object that really has the handler's class.
#define ON_COMMAND(id, memberFxn)                                                                                      \
    {.nMessage = WM_COMMAND,                                                                                           \
     .nCode = CN_COMMAND,                                                                                              \
     .nID = (id),                                                                                                      \
     .nLastID = (id),                                                                                                  \
     .nSig = AfxSig_vv,                                                                                                \
     .pfnVoid = static_cast<void (CCmdTarget::*)()>(&ThisClass::memberFxn)},

// The cast requires a BOOL result, so a void handler is rejected at compile time. The handler
// receives the id, which lets several entries share one function.
#define ON_COMMAND_EX(id, memberFxn)                                                                                   \
    {.nMessage = WM_COMMAND,                                                                                           \
     .nCode = CN_COMMAND,                                                                                              \
     .nID = (id),                                                                                                      \
     .nLastID = (id),                                                                                                  \
     .nSig = AfxSig_bw,                                                                                                \
     .pfnBoolId = static_cast<BOOL (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn)},

// For example, ids 100 to 103 make one row with nID 100 and nLastID 103, and the handler uses its
// argument to tell them apart.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    {.nMessage = WM_COMMAND,                                                                                           \
     .nCode = CN_COMMAND,                                                                                              \
     .nID = (id),                                                                                                      \
     .nLastID = (idLast),                                                                                              \
     .nSig = AfxSig_vw,                                                                                                \
     .pfnVoidId = static_cast<void (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn)},

// Shares AfxSig_bw and pfnBoolId with ON_COMMAND_EX; only nLastID differs, so both are called in
// the same way.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                                     \
    {.nMessage = WM_COMMAND,                                                                                           \
     .nCode = CN_COMMAND,                                                                                              \
     .nID = (id),                                                                                                      \
     .nLastID = (idLast),                                                                                              \
     .nSig = AfxSig_bw,                                                                                                \
     .pfnBoolId = static_cast<BOOL (CCmdTarget::*)(UINT)>(&ThisClass::memberFxn)},

// Uses the same nMessage as the command macros, with nCode marking the row as an update, so it can
// stand beside an ON_COMMAND for the same id.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                            \
    {.nMessage = WM_COMMAND,                                                                                           \
     .nCode = CN_UPDATE_COMMAND_UI,                                                                                    \
     .nID = (id),                                                                                                      \
     .nLastID = (id),                                                                                                  \
     .nSig = AfxSig_cmdui,                                                                                             \
     .pfnCmdUI = static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)},

// Unlike the command ranges, the handler gets no id argument, only the CCmdUI pointer.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                              \
    {.nMessage = WM_COMMAND,                                                                                           \
     .nCode = CN_UPDATE_COMMAND_UI,                                                                                    \
     .nID = (id),                                                                                                      \
     .nLastID = (idLast),                                                                                              \
     .nSig = AfxSig_cmdui,                                                                                             \
     .pfnCmdUI = static_cast<void (CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn)},
