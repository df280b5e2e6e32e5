/*
 * Passes interface pointers between processes by keeping reference counts in step on both sides.
 * Outgoing calls go through StartRequest, AwaitAny and FinishRequest, while incoming traffic
 * arrives from the endpoint at OnRequest, OnNotice and OnPeerGone. PeerMapper turns a pointer into
 * a reference with Reference, and a reference back into a pointer with LocalObject when this
 * process owns the object or Import when another does. References to give back wait in m_releases
 * until sent; those peers gave back wait in m_received until m_requestDepth is 0. Only m_orphans
 * has a lock, so the rest of the state belongs to the main thread.
 */
#include "platform/ole/Apartment.h"

#include "platform/ole/Dispatch.h"
#include "platform/ole/EnumVariant.h"
#include "platform/ole/MarshalCall.h"
#include "platform/ole/Proxy.h"
#include "platform/ole/Stub.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace ole {
namespace {

struct FaceIid {
    InterfaceKind face;
    const IID* iid;
};

// The only interfaces a reference can stand for. Both lookups below walk this table, so a new face
// needs a row here and a case in LocalObject.
constexpr FaceIid kFaces[] = {
    {InterfaceKind::Unknown, &IID_IUnknown},
    {InterfaceKind::Dispatch, &IID_IDispatch},
    {InterfaceKind::EnumVariant, &IID_IEnumVARIANT},
};

// An object id of 8 bytes and an IID of 16, 24 bytes in all.
constexpr std::size_t kQueryInterfaceLength = 8 + sizeof(IID);
// An object id of 8 bytes and a reference count of 4, so 12 bytes for each object in a release
// notice.
constexpr std::size_t kReleaseEntryLength = 8 + 4;

}  // namespace

// Leaves face untouched when it returns false, so callers must test the result before using it.
bool FaceOfIid(REFIID riid, InterfaceKind& face)
{
    for (const FaceIid& known : kFaces) {
        if (*known.iid == riid) {
            face = known.face;
            return true;
        }
    }
    return false;
}

const IID& IidOfFace(InterfaceKind face)
{
    for (const FaceIid& known : kFaces) {
        if (known.face == face)
            return *known.iid;
    }
    // A face without a row falls back to IUnknown, the interface every COM object answers.
    return IID_IUnknown;
}

// ---- the mapper ----------------------------------------------------------------------------

bool PeerMapper::ToReference(IUnknown* object, InterfaceKind face, ObjectRef& ref)
{
    return m_apartment.Reference(object, face, m_peer, ref);
}

IUnknown* PeerMapper::FromReference(const ObjectRef& ref)
{
    // Id 0 stands for a null pointer. Reference treats a 0 from Export as failure, so no exported
    // object is ever sent under it.
    if (ref.object == 0)
        return nullptr;
    if (ref.owner == m_apartment.Id())
        return m_apartment.LocalObject(ref, m_peer);
    // The owner counted this reference for us: the peer or, for a reference the peer passes
    // on, a third process.
    return m_apartment.Import(ref);
}

// ---- the apartment -------------------------------------------------------------------------

Apartment::Apartment() : m_endpoint(*this), m_owner(std::this_thread::get_id()) {}

Apartment::~Apartment()
{
    // Owners keep our references until they hear otherwise: give back those of released
    // proxies and of the proxies still alive before they go dead.
    RemoveOrphans();
    // The proxies may outlive the apartment in other hands. Disconnecting them keeps their later
    // Release from calling back into it.
    for (auto& [key, proxy] : m_proxies) {
        m_releases.push_back({proxy->Owner(), proxy->Object(), proxy->OwnerReferences()});
        proxy->Disconnect();
    }
    m_proxies.clear();
    SendReleases();
    // Flushed here because no later Dispatch will push the queued release notices out.
    m_endpoint.Flush();
    // Objects go last: one of them may itself hold proxies, and those are disconnected by now, so
    // letting them go does not touch m_proxies or m_releases.
    m_root.Release();
    m_exports.Clear();
}

bool Apartment::OnMainThread() const
{
    return std::this_thread::get_id() == m_owner;
}

// The pid alone would not do, since the system reuses pids. With the start time, an object of an
// ended process cannot be taken for one of its successor with the same pid and object id.
Apartment::ProxyKey Apartment::KeyOf(const ObjectRef& ref)
{
    return {{ref.owner.pid, ref.owner.startTime}, ref.object};
}

std::size_t Apartment::ProxiesOf(const EndpointId& peer) const
{
    std::size_t count = 0;
    for (const auto& [key, proxy] : m_proxies)
        count += proxy->Owner() == peer ? 1 : 0;
    return count;
}

void Apartment::Disconnect(IUnknown* identity)
{
    // The object's reference goes once the table no longer names it.
    m_exports.Withdraw(identity);
}

void Apartment::PublishRoot(IUnknown* root)
{
    m_root = root;
}

HRESULT Apartment::GetRootObject(const EndpointId& peer, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    InterfaceKind face{};
    if (!FaceOfIid(riid, face))
        return E_NOINTERFACE;
    std::vector<std::uint8_t> payload;
    // Object id 0 asks for the root object; ServeQueryInterface on the other side passes it to
    // ServeRoot.
    AppendU64(payload, 0);
    const auto* iid = reinterpret_cast<const std::uint8_t*>(&riid);
    payload.insert(payload.end(), iid, iid + sizeof(IID));
    Reply reply;
    const HRESULT answer = Request(peer, MessageKind::QueryInterface, payload, reply);
    if (FAILED(answer))
        return answer;
    PeerMapper mapper(*this, peer);
    MarshalReader reader(reply.payload, mapper);
    IUnknown* root = nullptr;
    InterfaceKind sent{};
    // The peer must send exactly the face that was asked for, because the caller will use *ppv as
    // that interface type. A reference already taken is released before the connection is closed.
    if (!reader.Object(root, sent) || root == nullptr || sent != face) {
        if (root != nullptr)
            root->Release();
        m_endpoint.Close(peer, "damaged root object reference");
        return RPC_E_INVALID_DATA;
    }
    *ppv = root;
    return S_OK;
}

HRESULT Apartment::Request(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload,
                           Reply& reply)
{
    std::uint32_t id = 0;
    if (const HRESULT started = StartRequest(peer, kind, payload, id); FAILED(started))
        return started;
    // Incoming calls may be served while this waits, so the apartment's state can have changed by
    // the time it returns.
    AwaitAny({&id, 1});
    return FinishRequest(id, reply);
}

// On failure m_requestDepth stays as it was, so FinishRequest and AbandonRequest must be called
// only for a request that started, and just one of them, once.
HRESULT Apartment::StartRequest(const EndpointId& peer, MessageKind kind, std::span<const std::uint8_t> payload,
                                std::uint32_t& id)
{
    if (!OnMainThread())
        return RPC_E_WRONG_THREAD;
    // Only before an outermost request is no earlier reply still waiting to be read. In a nested
    // one, a pending release could drop an object that such a reply names.
    if (m_requestDepth == 0)
        ApplyReleases();
    // Orphans first: removing them adds to m_releases, which the next step then sends ahead of the
    // request.
    RemoveOrphans();
    SendReleases();
    const HRESULT started = m_endpoint.Start(peer, kind, payload, {}, id);
    if (SUCCEEDED(started))
        ++m_requestDepth;
    return started;
}

// Does not apply the releases in m_received even when the depth falls to 0. The caller has yet to
// read the reply, which may carry a reference to one of those objects; the next Dispatch or
// outermost StartRequest applies them.
HRESULT Apartment::FinishRequest(std::uint32_t id, Reply& reply)
{
    --m_requestDepth;
    return m_endpoint.Finish(id, reply);
}

void Apartment::AbandonRequest(std::uint32_t id)
{
    --m_requestDepth;
    m_endpoint.Abandon(id);
}

// A proxy is sent under its real owner's id instead of being exported again, so the receiver never
// calls through this process. Any other object is exported here and counted for peer. False means
// that nothing usable is in ref.
bool Apartment::Reference(IUnknown* object, InterfaceKind face, const EndpointId& peer, ObjectRef& ref)
{
    if (auto* proxy = dynamic_cast<Proxy*>(object)) {
        // The peer's own object needs no count; a third process's gets one for the peer there
        // first, while this proxy still holds its own.
        if (!(proxy->Owner() == peer) && FAILED(proxy->ShareWith(peer)))
            return false;
        ref = ObjectRef{proxy->Owner(), proxy->Object(), face};
        return true;
    }
    const std::uint64_t id = m_exports.Export(object, peer);
    if (id == 0)
        return false;
    ref = ObjectRef{Id(), id, face};
    return true;
}

// Finds an object of this process that peer sends back. Null when the table finds none for that id
// and peer, or when the object does not answer the interface. The reference QueryInterface added
// passes to the caller.
IUnknown* Apartment::LocalObject(const ObjectRef& ref, const EndpointId& peer)
{
    CComPtr<IUnknown> object = m_exports.Find(ref.object, peer);
    if (!object)
        return nullptr;
    void* face = nullptr;
    if (FAILED(object->QueryInterface(IidOfFace(ref.face), &face)))
        return nullptr;
    // The void pointer has to be cast to the very interface that was asked for before it becomes
    // an IUnknown; a direct cast could yield a wrong address in an object with several bases.
    switch (ref.face) {
    case InterfaceKind::Dispatch:
        return static_cast<IDispatch*>(face);
    case InterfaceKind::EnumVariant:
        return static_cast<IEnumVARIANT*>(face);
    case InterfaceKind::Unknown:
        break;
    }
    return static_cast<IUnknown*>(face);
}

// Keeps one proxy for each remote object. The owner counted one reference for every time it was
// sent, so a further arrival adds to the proxy's count; if the object arrives while its proxy
// lives, no second proxy is made.
IUnknown* Apartment::Import(const ObjectRef& ref)
{
    const ProxyKey key = KeyOf(ref);
    const auto known = m_proxies.find(key);
    if (known != m_proxies.end()) {
        known->second->AddOwnerReference();
        return known->second->Face(ref.face);
    }
    auto* proxy = new Proxy(*this, ref);
    // Such a proxy stays out of m_proxies, where OnPeerGone, having already run for this owner,
    // would not come to remove it.
    if (std::find(m_gone.begin(), m_gone.end(), ref.owner) != m_gone.end())
        proxy->Disconnect();  // came in a reply read after its owner ended
    else
        m_proxies.emplace(key, proxy);
    return proxy->Face(ref.face);
}

bool Apartment::ProxyGone(Proxy& proxy)
{
    if (!OnMainThread()) {
        // m_proxies and m_releases have no lock, so another thread only leaves a note here. The
        // proxy must not delete itself then, which false tells it.
        const std::lock_guard lock(m_orphanLock);
        m_orphans.push_back(&proxy);
        return false;
    }
    Remove(proxy);
    return true;
}

// Moves the proxy's whole count into one pending release, so that an object received several times
// costs one entry. The proxy itself is left for the caller or its own Release to delete.
void Apartment::Remove(Proxy& proxy)
{
    m_proxies.erase(KeyOf(ObjectRef{proxy.Owner(), proxy.Object(), InterfaceKind::Unknown}));
    m_releases.push_back({proxy.Owner(), proxy.Object(), proxy.OwnerReferences()});
}

void Apartment::RemoveOrphans()
{
    // The list is swapped out under the lock and worked through without it, so other threads can
    // add orphans meanwhile and no proxy code runs with the lock held.
    std::vector<Proxy*> orphans;
    {
        const std::lock_guard lock(m_orphanLock);
        orphans.swap(m_orphans);
    }
    for (Proxy* proxy : orphans) {
        if (proxy->References() != 0)
            continue;  // handed out again since
        Remove(*proxy);
        // Disconnected, its last Release deletes it without coming back here.
        proxy->Disconnect();
        // Its count is already 0, so it takes one more reference and drops it to run the deletion.
        proxy->AddRef();
        proxy->Release();
    }
}

void Apartment::Dispatch()
{
    m_endpoint.Dispatch();
    // Removed before SendReleases, so that the references of these proxies go out in this round.
    RemoveOrphans();
    if (m_requestDepth == 0)
        ApplyReleases();
    SendReleases();
    m_endpoint.Flush();
}

void Apartment::ApplyReleases()
{
    // Taken out first, as letting an object go may run code that adds entries; those land in the
    // emptied list and do not disturb the loop.
    const std::vector<PendingRelease> releases = std::exchange(m_received, {});
    for (const PendingRelease& release : releases) {
        if (!m_exports.Release(release.object, release.owner, release.references))
            m_endpoint.Close(release.owner, "released references it did not hold");
    }
}

// Sends one notice per owner: a 4-byte entry count, then 12 bytes for each object. With entries
// for owners A, B, A, the first round sends A a notice of 4 + 2 * 12 = 28 bytes and leaves B for
// the second.
void Apartment::SendReleases()
{
    while (!m_releases.empty()) {
        const EndpointId owner = m_releases.front().owner;
        // Four bytes held open for the count, which is known only after the entries are gathered
        // and is copied over them below.
        std::vector<std::uint8_t> payload(4);
        std::uint32_t count = 0;
        std::erase_if(m_releases, [&](const PendingRelease& release) {
            if (!(release.owner == owner))
                return false;
            AppendU64(payload, release.object);
            AppendU32(payload, release.references);
            ++count;
            return true;
        });
        std::vector<std::uint8_t> head;
        AppendU32(head, count);
        std::copy(head.begin(), head.end(), payload.begin());
        m_endpoint.Notify(owner, MessageKind::Release, payload);
    }
}

Reply Apartment::OnRequest(const EndpointId& peer, Message& request)
{
    // m_gone only grows, so entries from this index on are peers that ended during Serve.
    const std::size_t goneBefore = m_gone.size();
    Reply reply = Serve(peer, request);
    // The peer ended while the reply was made (calls were served meanwhile): what the reply
    // counted for it goes too.
    if (std::find(m_gone.begin() + static_cast<std::ptrdiff_t>(goneBefore), m_gone.end(), peer) != m_gone.end())
        m_exports.DropPeer(peer);
    // References let go while serving (the call's arguments) travel with the reply.
    SendReleases();
    return reply;
}

Reply Apartment::Serve(const EndpointId& peer, Message& request)
{
    if (request.kind == MessageKind::QueryInterface)
        return ServeQueryInterface(peer, request);
    if (request.kind == MessageKind::AddReference)
        return ServeAddReference(peer, request);
    PeerMapper mapper(*this, peer);
    // An empty result means that the call could not be read, as opposed to a call that was made
    // and failed, and costs the peer its connection.
    std::optional<Reply> reply = ServeCall(m_exports, mapper, peer, request);
    if (reply)
        return std::move(*reply);
    m_endpoint.Close(peer, "damaged call");
    return Reply{RPC_E_INVALID_DATA, {}, {}};
}

// Answers with a status only, except for the root, whose reference goes back in the payload. For
// the interfaces in kFaces the object's own answer is enough.
Reply Apartment::ServeQueryInterface(const EndpointId& peer, Message& request)
{
    if (request.payload.size() != kQueryInterfaceLength) {
        m_endpoint.Close(peer, "query-interface of the wrong length");
        return Reply{RPC_E_INVALID_DATA, {}, {}};
    }
    const std::uint64_t id = ReadU64(request.payload, 0);
    IID riid;
    std::memcpy(&riid, request.payload.data() + 8, sizeof(IID));
    if (id == 0)
        return ServeRoot(peer, riid);
    CComPtr<IUnknown> object = m_exports.Find(id, peer);
    if (!object) {
        m_endpoint.Close(peer, "query-interface of an object it holds no reference to");
        return Reply{RPC_E_INVALID_DATA, {}, {}};
    }
    CComPtr<IUnknown> found;
    const HRESULT answer = object.QueryInterface(riid, found);
    InterfaceKind face{};
    if (FAILED(answer) || FaceOfIid(riid, face))
        return Reply{answer, {}, {}};
    // Only a dispatch interface served by the object's IDispatch can travel (as IDispatch).
    CComPtr<IUnknown> dispatch;
    // The same pointer for both requests shows that the interface asked for is the object's
    // IDispatch under another IID, so calls sent to it as IDispatch reach the right methods.
    const bool travels = SUCCEEDED(object.QueryInterface(IID_IDispatch, dispatch)) && dispatch.Get() == found.Get();
    return Reply{travels ? S_OK : E_NOINTERFACE, {}, {}};
}

// Serves a peer that is about to pass this process's object to a third process: the object is
// counted for that holder before the peer sends it on.
Reply Apartment::ServeAddReference(const EndpointId& peer, const Message& request)
{
    const std::span<const std::uint8_t> bytes(request.payload);
    const std::uint64_t id = ReadU64(bytes, 0);
    const EndpointId holder{static_cast<std::int32_t>(ReadU32(bytes, 8)), ReadU64(bytes, 12)};
    CComPtr<IUnknown> object = m_exports.Find(id, peer);
    if (!object) {
        m_endpoint.Close(peer, "shared an object it holds no reference to");
        return Reply{RPC_E_INVALID_DATA, {}, {}};
    }
    // This process needs no count on its own object, and the sending peer already has its own.
    if (holder == Id() || holder == peer)
        return Reply{E_INVALIDARG, {}, {}};
    // Connected, the holder's end gives its references back even if it never calls.
    if (const HRESULT reached = m_endpoint.Reach(holder); FAILED(reached))
        return Reply{reached, {}, {}};
    m_exports.Export(object, holder);
    return Reply{S_OK, {}, {}};
}

Reply Apartment::ServeRoot(const EndpointId& peer, REFIID riid)
{
    // Checked before the root, so an interface that cannot travel gives E_NOINTERFACE even when no
    // root is published.
    InterfaceKind face{};
    if (!FaceOfIid(riid, face))
        return Reply{E_NOINTERFACE, {}, {}};
    if (!m_root)
        return Reply{E_FAIL, {}, {}};
    CComPtr<IUnknown> found;
    const HRESULT answer = m_root.QueryInterface(riid, found);
    if (FAILED(answer))
        return Reply{answer, {}, {}};
    PeerMapper mapper(*this, peer);
    MarshalWriter writer(mapper);
    // Writing the object also exports it and counts a reference for peer, through
    // PeerMapper::ToReference.
    writer.Object(found, face);
    return Reply{writer.Failure(), std::move(writer.Bytes()), {}};
}

void Apartment::OnNotice(const EndpointId& peer, Message& notice)
{
    const std::span<const std::uint8_t> bytes(notice.payload);
    // The length must fit the count exactly: 2 entries need 4 + 2 * 12 = 28 bytes. The product is
    // formed in size_t so that a large count does not wrap in 32 bits.
    if (bytes.size() < 4 || (bytes.size() - 4) != std::size_t{ReadU32(bytes, 0)} * kReleaseEntryLength) {
        m_endpoint.Close(peer, "release of the wrong length");
        return;
    }
    // Applied only once no reply is still to be read: that reply may carry a reference to
    // one of these objects, sent before the peer let its proxy go.
    for (std::size_t offset = 4; offset < bytes.size(); offset += kReleaseEntryLength)
        m_received.push_back({peer, ReadU64(bytes, offset), ReadU32(bytes, offset + 8)});
    if (m_requestDepth == 0)
        ApplyReleases();
}

void Apartment::OnPeerGone(const EndpointId& peer)
{
    // Must come first: the releases it adds for this peer are then erased below along with the
    // others.
    RemoveOrphans();
    // Recorded before anything else is dropped, so that OnRequest and Import can tell that the
    // peer ended while they were at work.
    m_gone.push_back(peer);
    for (auto entry = m_proxies.begin(); entry != m_proxies.end();) {
        if (entry->second->Owner() == peer) {
            entry->second->Disconnect();
            entry = m_proxies.erase(entry);
        } else {
            ++entry;
        }
    }
    std::erase_if(m_releases, [&](const PendingRelease& release) { return release.owner == peer; });
    // DropPeer takes away everything the peer held, so a release still waiting would give the same
    // references back twice.
    std::erase_if(m_received, [&](const PendingRelease& release) { return release.owner == peer; });
    m_exports.DropPeer(peer);
}

}  // namespace ole
