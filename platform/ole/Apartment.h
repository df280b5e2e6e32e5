// The process's apartment for calls between processes: its endpoint, the objects it exports
// and the proxies of the objects it imports.
//
// Interface pointers cross as object references. Each imported object has one proxy, so two
// references to one remote object compare equal through QueryInterface(IID_IUnknown). A
// reference handed to a peer counts as held by that peer until the peer's proxy gives it back
// or the peer ends. A reference to a third process's object is handed on as that owner's: the
// owner counts one for the receiver before it is sent (and watches the receiver's end), so
// that the receiver calls the owner directly, its identity compares hold, and it keeps the
// object when this process lets go or ends.
//
// Threads: create, use and destroy it on the main thread, which serves incoming calls. Calls
// through proxies from any other thread fail with RPC_E_WRONG_THREAD; proxies, as every
// interface pointer, are released on the main thread too.
#pragma once

#include "platform/ole/Endpoint.h"
#include "platform/ole/Marshal.h"
#include "platform/ole/ObjectTable.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace ole {

class Apartment;
class Proxy;

// Maps references exchanged with one peer through the apartment.
class PeerMapper final : public ObjectRefMapper {
public:
    PeerMapper(Apartment& apartment, const EndpointId& peer) : m_apartment(apartment), m_peer(peer) {}
    bool ToReference(IUnknown* object, InterfaceKind face, ObjectRef& ref) override;
    IUnknown* FromReference(const ObjectRef& ref) override;

private:
    Apartment& m_apartment;
    EndpointId m_peer;
};

class Apartment : public IncomingHandler {
public:
    // Opens the endpoint (throws std::system_error as Endpoint does).
    Apartment();
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    // Gives back to their owners the references of every proxy (released or still alive),
    // disconnects the live ones and lets go of every exported object.
    ~Apartment() override;

    Endpoint& GetEndpoint() { return m_endpoint; }
    // What the thread's loop calls when the endpoint's descriptor is readable: serves what
    // arrived, then gives back the references of proxies released meanwhile. Those go out
    // here, with each outgoing call and with each reply; peers' releases take effect only here
    // and before an outermost call, so that a reference travelling back to its owner in a
    // reply still finds its object.
    void Dispatch();
    const EndpointId& Id() const { return m_endpoint.Id(); }

    // The object peers reach through GetRootObject (held until replaced or the apartment
    // closes); null withdraws it.
    void PublishRoot(IUnknown* root);
    // Interface riid (IID_IUnknown, IID_IDispatch or IID_IEnumVARIANT) of the root object that
    // peer published, AddRef'ed into *ppv. E_NOINTERFACE when it has none such, E_FAIL when
    // the peer published none, RPC_E_INVALID_DATA when its answer cannot be read (the
    // connection with peer then ends), else as Endpoint::Request.
    HRESULT GetRootObject(const EndpointId& peer, REFIID riid, void** ppv);

    // Every peer loses the object whose identity is given (ObjectTable::Withdraw): its calls
    // to it fail from now on, and the references peers held are given back here.
    void Disconnect(IUnknown* identity);

    // The exported objects; for tests and diagnostics.
    const ObjectTable& Exports() const { return m_exports; }
    // The number of live proxies of peer's objects.
    std::size_t ProxiesOf(const EndpointId& peer) const;

    // ---- for proxies ----
    // Sends a Call, QueryInterface or AddReference to peer and waits for the reply. CO_E_OBJNOTCONNECTED when
    // the peer is known to be gone, RPC_E_WRONG_THREAD off the main thread, else as
    // Endpoint::Request.
    HRESULT Request(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload, Reply& reply);
    // The same in the halves of Endpoint::Start, Answered, AwaitAny, Finish and Abandon; a started request
    // counts as an outgoing call until it is finished or abandoned.
    HRESULT StartRequest(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload,
                         std::uint32_t& id);
    bool Answered(std::uint32_t id) const { return m_endpoint.Answered(id); }
    void AwaitAny(std::span<const std::uint32_t> ids) { m_endpoint.AwaitAny(ids); }
    HRESULT FinishRequest(std::uint32_t id, Reply& reply);
    void AbandonRequest(std::uint32_t id);
    // A proxy's last local reference went. On the main thread: removes it (true: the proxy
    // deletes itself); its references go back with the next Dispatch or Request. On another
    // thread: false, and the main thread removes it at its next Dispatch or Request, unless it
    // was handed out again meanwhile.
    bool ProxyGone(Proxy& proxy);
    bool OnMainThread() const;

    // ---- IncomingHandler ----
    Reply OnRequest(const EndpointId& peer, Message& request) override;
    void OnNotice(const EndpointId& peer, Message& notice) override;
    void OnPeerGone(const EndpointId& peer) override;

private:
    friend class PeerMapper;
    using ProxyKey = std::pair<std::pair<std::int32_t, std::uint64_t>, std::uint64_t>;

    static ProxyKey KeyOf(const ObjectRef& ref);
    IUnknown* Import(const ObjectRef& ref);
    IUnknown* LocalObject(const ObjectRef& ref, const EndpointId& peer);
    bool Reference(IUnknown* object, InterfaceKind face, const EndpointId& peer, ObjectRef& ref);
    Reply Serve(const EndpointId& peer, Message& request);
    Reply ServeQueryInterface(const EndpointId& peer, Message& request);
    Reply ServeAddReference(const EndpointId& peer, const Message& request);
    Reply ServeRoot(const EndpointId& peer, REFIID riid);
    void SendReleases();
    void ApplyReleases();
    void RemoveOrphans();
    void Remove(Proxy& proxy);

    // References given back: to a peer (owner is the peer), or by a peer (owner is the peer
    // that held them).
    struct PendingRelease {
        EndpointId owner;
        std::uint64_t object;
        std::uint32_t references;
    };

    Endpoint m_endpoint;
    std::thread::id m_owner;
    ObjectTable m_exports;
    CComPtr<IUnknown> m_root;
    std::map<ProxyKey, Proxy*> m_proxies;
    std::vector<PendingRelease> m_releases;
    std::vector<PendingRelease> m_received;
    // Peers whose connections ended: they died or misbehaved, and their objects stay unreachable.
    std::vector<EndpointId> m_gone;
    int m_requestDepth = 0;
    std::mutex m_orphanLock;
    std::vector<Proxy*> m_orphans;  // released off the main thread; guarded by m_orphanLock
};

// The IID of an interface that references can stand for; false for the others.
bool FaceOfIid(REFIID riid, InterfaceKind& face);
const IID& IidOfFace(InterfaceKind face);

}  // namespace ole
