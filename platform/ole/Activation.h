// Class activation: finding a class by ProgID or CLSID in HKEY_CLASSES_ROOT and making its objects,
// in process (a shared library named by InprocServer32, entered through DllGetClassObject) or in a
// local server (a program named by LocalServer32, started with "-Embedding").
//
// Rendezvous: a process that registers a class object for out-of-process use writes the record
// $RUN/<CLSID> (RunDirectory()) naming its endpoint, and publishes its activator as the root
// object of its apartment. A creator reads the record, asks that endpoint's activator for a new
// object, and otherwise (no record, or a server that no longer serves the class) starts the
// registered program and waits for its record. Creators that find no record start one server
// between them: only the holder of $RUN/<CLSID>.start starts one, and every creator waiting takes
// whichever server registers first. A record that names a dead process is removed by
// whoever finds it. Records are written, checked and removed under $RUN/records.lock, so that
// removing one never takes away a record another server has just written.
//
// Threads: every call here belongs to the main thread, the one that called CoInitialize.
#pragma once

#include "platform/ole/Bstr.h"
#include "platform/ole/ClassFactory.h"
#include "platform/ole/OleErrors.h"
#include "platform/win32/Types.h"

#include <chrono>

namespace ole {
class Apartment;
}

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_SERVER | CLSCTX_INPROC_HANDLER;

// One creation only: the class object is withdrawn from other processes after it, so the next
// creator starts another server process.
constexpr DWORD REGCLS_SINGLEUSE = 0;
// Every creator is served by the registering process.
constexpr DWORD REGCLS_MULTIPLEUSE = 1;

constexpr HRESULT CO_E_OBJNOTREG = static_cast<HRESULT>(0x800401FB);

// The exported entries of an in-process server library.
using PFN_DLLGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID riid, void** ppv);
using PFN_DLLCANUNLOADNOW = HRESULT (*)();

// Opens the process's apartment (its endpoint) on the first call: S_OK then, S_FALSE on later
// calls, E_FAIL when the endpoint cannot be set up. Each success wants one CoUninitialize.
HRESULT CoInitialize(LPVOID reserved);
// Undoes one CoInitialize; the last one revokes the class objects and closes the apartment.
void CoUninitialize();

// The CLSID under HKEY_CLASSES_ROOT\<progID>\CLSID. E_INVALIDARG for null arguments,
// CO_E_CLASSSTRING when the ProgID is not registered or its CLSID does not parse.
HRESULT CLSIDFromProgID(LPCOLESTR progID, LPCLSID clsid);
// The ProgID under HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID, in *progID allocated with
// CoTaskMemAlloc (the caller frees it). REGDB_E_CLASSNOTREG when there is none.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progID);

// The class object (interface riid) of a class registered in this process with
// CoRegisterClassObject, or with CLSCTX_INPROC_SERVER that of its InprocServer32 library (loaded
// once and kept until CoFreeUnusedLibraries finds it unused). REGDB_E_CLASSNOTREG when neither
// applies; the class objects of other processes are not handed out (use CoCreateInstance).
// serverInfo must be null.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, LPVOID serverInfo, REFIID riid, LPVOID* ppv);

// A new object of the class, interface riid in *ppv with one reference (null on failure). Tries the
// contexts asked for in order: a class object of this process, the InprocServer32 library, then a
// local server. Answers the class object's failure, or REGDB_E_CLASSNOTREG (no server registered
// for the contexts), CO_E_NOTINITIALIZED (a local server without CoInitialize),
// CLASS_E_NOAGGREGATION (an outer unknown for a local server), CO_E_SERVER_EXEC_FAILURE (the
// program could not be started, ended, or did not register its class object in time), or a
// transport failure of the call to the server.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID riid, LPVOID* ppv);

// Makes factory (AddRef'ed) the class object of clsid for this process and, with
// CLSCTX_LOCAL_SERVER, for other processes too. *cookie identifies the registration.
// CO_E_NOTINITIALIZED without CoInitialize; E_INVALIDARG for null arguments or other flags.
HRESULT CoRegisterClassObject(REFCLSID clsid, LPUNKNOWN factory, DWORD clsContext, DWORD flags, LPDWORD cookie);
// Withdraws a registration and releases its class object. CO_E_OBJNOTREG for an unknown cookie.
HRESULT CoRevokeClassObject(DWORD cookie);
// Withdraws every class object of this process from other processes (their records go; a
// creation asked of this process from then on answers CLASS_E_CLASSNOTAVAILABLE, so that its
// creator starts another server) while the registrations stay for CoRevokeClassObject. A server
// that is about to end calls it on the main thread right where it decides to, before it serves
// anything else: no creator is then handed an object of a process on its way out. Registrations
// made later stay withdrawn too, until the last CoUninitialize. S_OK.
HRESULT CoSuspendClassObjects();

// Every other process loses the object whose identity (what it answers for IID_IUnknown) is
// unknown: the references they held go back to it now, and their calls to it fail from then on.
// Main thread. S_OK, also for an object that no other process holds and without CoInitialize;
// E_INVALIDARG for null; reserved must be 0.
HRESULT CoDisconnectObject(LPUNKNOWN unknown, DWORD reserved);

// Unloads the InprocServer32 libraries whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

namespace ole {

// The apartment CoInitialize opened, or null.
Apartment* CurrentApartment();

// How long CoCreateInstance waits for a started server's class object (30 seconds unless set).
void SetServerStartTimeout(std::chrono::milliseconds timeout);

// How long a local server waits for its first creation. A creator asks within moments of the
// record it waits for, and one that asks too late only starts another server, so the wait can be
// short; a server whose creator gave up or was served elsewhere then ends instead of idling.
inline constexpr std::chrono::seconds kUnclaimedServerLifetime{5};

// True once this process has offered class objects to other processes (CoRegisterClassObject with
// CLSCTX_LOCAL_SERVER) for kUnclaimedServerLifetime without any of them having made an object for
// another process, nor making one now. The serving loop of a server started by activation ends then.
bool ClassObjectsUnclaimed();

}  // namespace ole
