// The stand-in for an object of another process: one per (owner endpoint, object id), made
// and found by the Apartment. It offers IDispatch and IEnumVARIANT; QueryInterface asks the
// real object whether it has them (once per interface), and answers IID_IUnknown itself so
// that identity compares hold. Any other interface is asked of the real object too (once, when
// it is granted): granted only when the object serves it with its IDispatch (a dispatch
// interface such as an event interface), and answered with the proxy's IDispatch; interfaces
// that cannot travel answer E_NOINTERFACE. It holds the references that arrived with the
// object's references and gives them back with its last Release.
//
// Once the owner has ended (or the apartment closed) every call answers CO_E_OBJNOTCONNECTED;
// a call whose owner ends while it waits answers RPC_E_DISCONNECTED; a call from a thread other
// than the main thread answers RPC_E_WRONG_THREAD; a reply that cannot be read answers
// RPC_E_INVALID_DATA, with the caller's by-reference arguments left as they were, and ends the
// connection with the owner (logged), so that its objects count as gone from then on.
#pragma once

#include "platform/ole/Dispatch.h"
#include "platform/ole/Endpoint.h"
#include "platform/ole/EnumVariant.h"
#include "platform/ole/Marshal.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ole {

class Apartment;

class Proxy final : public IDispatch, public IEnumVARIANT {
public:
    // With no local reference yet and one reference of the owner's held.
    Proxy(Apartment& apartment, const ObjectRef& ref);
    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;

    // The interface of face, AddRef'ed, as IUnknown* (static_cast back to the face's type).
    IUnknown* Face(InterfaceKind face);
    // Another reference of the owner's arrived with a reference to this object.
    void AddOwnerReference() { ++m_ownerReferences; }
    std::uint32_t OwnerReferences() const { return m_ownerReferences; }
    const EndpointId& Owner() const { return m_owner; }
    std::uint64_t Object() const { return m_object; }
    ULONG References() const { return m_references; }
    // The owner ended or the apartment closed: nothing is sent any more.
    void Disconnect() { m_apartment = nullptr; }
    // Has the owner count one more reference, held by holder (a third process this object is
    // being handed to), and waits for that. S_OK once counted; else as Invoke before the
    // call (CO_E_OBJNOTCONNECTED, RPC_E_WRONG_THREAD) or the owner's answer.
    HRESULT ShareWith(const EndpointId& holder);
    // The apartment the proxy's calls go through; null once disconnected.
    Apartment* GetApartment() const { return m_apartment; }

    // A call of dispid as a method with params (none by reference), wanting no result and no exception
    // information, in the halves that OverlappedCalls sends and answers apart: the request's bytes, and the
    // meaning of the answer that apartment gave it with reply. The first answers as Invoke does before anything
    // is sent: S_OK once payload holds the request.
    HRESULT WriteMethodCall(DISPID dispid, const DISPPARAMS& params, std::vector<std::uint8_t>& payload);
    HRESULT ReadMethodAnswer(Apartment& apartment, HRESULT answer, const Reply& reply);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IDispatch
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    // IEnumVARIANT
    HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumVARIANT** ppEnum) override;

private:
    ~Proxy() = default;

    // Sends the call that writer holds and leaves the answer in reply; the HRESULT as
    // Apartment::Request, or the writer's failure before anything was sent.
    HRESULT Send(MarshalWriter& writer, Reply& reply);
    MarshalWriter Begin(ObjectRefMapper& mapper, std::uint8_t op) const;
    MarshalWriter BeginInvoke(ObjectRefMapper& mapper, DISPID dispid, LCID lcid, WORD flags, const DISPPARAMS& params,
                              std::uint8_t wants) const;
    // The answer of an Invoke with params and its reply, its values stored where the caller wants them (null: not
    // wanted).
    HRESULT ReadInvokeAnswer(ObjectRefMapper& mapper, HRESULT answer, const Reply& reply, const DISPPARAMS& params,
                             VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    // Ends the connection with the owner (logged): nothing more it sends can be trusted.
    HRESULT Damaged(const MarshalReader& reader);
    // Asks the real object for riid: its answer, or as Apartment::Request.
    HRESULT Remote(REFIID riid);
    // S_OK when the object has the interface, asking it the first time.
    HRESULT Granted(REFIID riid, InterfaceKind face);
    HRESULT GrantedDispatchInterface(REFIID riid);
    // S_OK when calls may go out: CO_E_OBJNOTCONNECTED once disconnected, RPC_E_WRONG_THREAD
    // off the main thread (before anything is marshaled, which touches the apartment).
    HRESULT Ready() const;

    Apartment* m_apartment;
    EndpointId m_owner;
    std::uint64_t m_object;
    std::atomic<ULONG> m_references = 0;
    std::uint32_t m_ownerReferences = 1;
    std::uint8_t m_faces = 0;               // bits of the InterfaceKinds the object is known to have
    std::vector<IID> m_dispatchInterfaces;  // other interfaces it serves with its IDispatch
};

}  // namespace ole
