/*
 * Turns calls on a local COM object into requests to the process that owns the real one. A call
 * first passes Ready, then builds its request with Begin or BeginInvoke, goes out through Send,
 * and decodes the reply with a MarshalReader. The PeerMapper made for the request also serves the
 * reply, and it needs a live apartment, which is why Ready comes before it. Waiting for an answer
 * can serve incoming calls, so the apartment pointer may have become null by the time a request
 * returns. A reply that does not decode ends in Damaged.
 */
#include "platform/ole/Proxy.h"

#include "platform/ole/Apartment.h"
#include "platform/ole/MarshalCall.h"

#include <algorithm>
#include <string>

namespace ole {
namespace {

// Maps a kind to its own bit in m_faces: a kind with value 2 gives 4. The mask has eight bits, so
// a kind's value must stay below 8.
std::uint8_t Bit(InterfaceKind face)
{
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(face));
}

}  // namespace

Proxy::Proxy(Apartment& apartment, const ObjectRef& ref)
    : m_apartment(&apartment), m_owner(ref.owner), m_object(ref.object), m_faces(Bit(ref.face))
{
}

IUnknown* Proxy::Face(InterfaceKind face)
{
    // Handing out a face also records it as known, so a later QueryInterface for that kind needs
    // no request.
    m_faces |= Bit(face);
    AddRef();
    switch (face) {
    case InterfaceKind::Dispatch:
        return static_cast<IDispatch*>(this);
    case InterfaceKind::EnumVariant:
        return static_cast<IEnumVARIANT*>(this);
    case InterfaceKind::Unknown:
        break;
    }
    // IUnknown is a base of both interfaces, so the path has to be chosen. Going through IDispatch
    // each time yields the same pointer, which identity compares rely on.
    return static_cast<IUnknown*>(static_cast<IDispatch*>(this));
}

HRESULT Proxy::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // An interface other than the three is one of the object's dispatch interfaces, or none.
    InterfaceKind face = InterfaceKind::Dispatch;
    const bool isFace = FaceOfIid(riid, face);
    // Permission is settled before Face runs, because Face adds the reference the caller will own
    // and a refusal must not leave one behind.
    if (const HRESULT granted = isFace ? Granted(riid, face) : GrantedDispatchInterface(riid); FAILED(granted))
        return granted;
    IUnknown* found = Face(face);
    // Each cast undoes the one Face made for the same kind. The two bases have separate IUnknown
    // parts, so casting back to the other interface would give a wrong pointer.
    switch (face) {
    case InterfaceKind::Dispatch:
        *ppv = static_cast<IDispatch*>(found);
        break;
    case InterfaceKind::EnumVariant:
        *ppv = static_cast<IEnumVARIANT*>(found);
        break;
    case InterfaceKind::Unknown:
        *ppv = found;
        break;
    }
    return S_OK;
}

HRESULT Proxy::Granted(REFIID riid, InterfaceKind face)
{
    if (face == InterfaceKind::Unknown || (m_faces & Bit(face)) != 0)
        return S_OK;
    const HRESULT asked = Remote(riid);
    // Only a grant is remembered; after a refusal or a failed request the next query asks the
    // owner again.
    if (SUCCEEDED(asked))
        m_faces |= Bit(face);
    return asked;
}

HRESULT Proxy::GrantedDispatchInterface(REFIID riid)
{
    if (std::find(m_dispatchInterfaces.begin(), m_dispatchInterfaces.end(), riid) != m_dispatchInterfaces.end())
        return S_OK;
    const HRESULT asked = Remote(riid);
    if (SUCCEEDED(asked))
        m_dispatchInterfaces.push_back(riid);
    return asked;
}

HRESULT Proxy::Remote(REFIID riid)
{
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    std::vector<std::uint8_t> payload;
    AppendU64(payload, m_object);
    // The IID travels as its raw bytes in memory, right after the object id, so both ends must lay
    // out the structure alike.
    const auto* iid = reinterpret_cast<const std::uint8_t*>(&riid);
    payload.insert(payload.end(), iid, iid + sizeof(IID));
    Reply reply;
    return m_apartment->Request(m_owner, MessageKind::QueryInterface, payload, reply);
}

HRESULT Proxy::ShareWith(const EndpointId& holder)
{
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    std::vector<std::uint8_t> payload;
    AppendU64(payload, m_object);
    // The holder is named by process id and start time together, since a process id alone can be
    // reused after its process ends.
    AppendU32(payload, static_cast<std::uint32_t>(holder.pid));
    AppendU64(payload, holder.startTime);
    Reply reply;
    return m_apartment->Request(m_owner, MessageKind::AddReference, payload, reply);
}

HRESULT Proxy::Ready() const
{
    // The null test has to come first, as the thread test goes through the apartment.
    if (m_apartment == nullptr)
        return CO_E_OBJNOTCONNECTED;
    return m_apartment->OnMainThread() ? S_OK : RPC_E_WRONG_THREAD;
}

ULONG Proxy::AddRef()
{
    return ++m_references;
}

ULONG Proxy::Release()
{
    const ULONG left = --m_references;
    if (left != 0)
        return left;
    // The apartment is told that the last local reference went, and its answer decides whether the
    // proxy is deleted here. A disconnected proxy has no apartment to tell and deletes itself.
    // Nothing may touch members after this line.
    if (m_apartment == nullptr || m_apartment->ProxyGone(*this))
        delete this;
    return 0;
}

HRESULT Proxy::GetTypeInfoCount(UINT* pctinfo)
{
    // Answered without asking the owner: the count is 0, in keeping with GetTypeInfo, which offers
    // none.
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT Proxy::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

// Gives each Call request its common head, the object id and then the operation code; the caller
// appends the operands in the order the owner reads them.
MarshalWriter Proxy::Begin(ObjectRefMapper& mapper, std::uint8_t op) const
{
    MarshalWriter writer(mapper);
    writer.U64(m_object);
    writer.U8(op);
    return writer;
}

HRESULT Proxy::Send(MarshalWriter& writer, Reply& reply)
{
    // The writer keeps a marshaling failure until this point, so the methods above can append
    // operands without testing each one, and a broken request is never sent.
    if (writer.Failed())
        return writer.Failure();
    // Passing on a third process's object asked its owner and served calls meanwhile.
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    return m_apartment->Request(m_owner, MessageKind::Call, writer.Bytes(), reply);
}

HRESULT Proxy::Damaged(const MarshalReader& reader)
{
    // Null when the owner's connection ended right after the reply came.
    if (m_apartment != nullptr)
        m_apartment->GetEndpoint().Close(m_owner, ("damaged reply: " + std::string(reader.Why())).c_str());
    return RPC_E_INVALID_DATA;
}

HRESULT Proxy::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId)
{
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (cNames != 0 && (rgszNames == nullptr || rgDispId == nullptr))
        return E_POINTER;
    PeerMapper mapper(*m_apartment, m_owner);
    MarshalWriter writer = Begin(mapper, static_cast<std::uint8_t>(CallOp::GetIDsOfNames));
    writer.U32(lcid);
    writer.U32(cNames);
    for (UINT i = 0; i < cNames; ++i) {
        // The writer takes a BSTR, so each name is copied into a temporary one that is freed as
        // soon as it has been written.
        BSTR name = SysAllocString(rgszNames[i]);
        writer.Bstr(name);
        SysFreeString(name);
    }
    Reply reply;
    const HRESULT answer = Send(writer, reply);
    // The payload is tested, not the answer: a failing answer that brings DISPIDs still has them
    // stored for the caller, while an empty payload leaves only the HRESULT to pass on.
    if (reply.payload.empty())
        return answer;
    MarshalReader reader(reply.payload, mapper);
    std::uint32_t count = 0;
    if (!reader.U32(count))
        return Damaged(reader);
    // The caller's array has room for cNames entries, so a reply with another count is refused
    // before anything is stored in it.
    if (count != cNames) {
        reader.Fail("a DISPID count other than the names'");
        return Damaged(reader);
    }
    for (UINT i = 0; i < cNames; ++i) {
        if (!reader.I32(rgDispId[i]))
            return Damaged(reader);
    }
    return answer;
}

MarshalWriter Proxy::BeginInvoke(ObjectRefMapper& mapper, DISPID dispid, LCID lcid, WORD flags,
                                 const DISPPARAMS& params, std::uint8_t wants) const
{
    MarshalWriter writer = Begin(mapper, static_cast<std::uint8_t>(CallOp::Invoke));
    writer.U32(static_cast<std::uint32_t>(dispid));
    writer.U32(lcid);
    writer.U16(flags);
    writer.U8(wants);
    WriteArguments(writer, params);
    return writer;
}

HRESULT Proxy::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    // A null pDispParams counts as a call with no arguments.
    DISPPARAMS none{};
    const DISPPARAMS& params = pDispParams ? *pDispParams : none;
    PeerMapper mapper(*m_apartment, m_owner);
    // The wants byte tells the owner which outputs the caller has room for: a result pointer
    // without an EXCEPINFO pointer sets kWantResult alone.
    MarshalWriter writer = BeginInvoke(
        mapper, dispIdMember, lcid, wFlags, params,
        static_cast<std::uint8_t>((pVarResult ? kWantResult : 0) | (pExcepInfo ? kWantExcepInfo : 0)));
    Reply reply;
    const HRESULT answer = Send(writer, reply);
    return ReadInvokeAnswer(mapper, answer, reply, params, pVarResult, pExcepInfo, puArgErr);
}

HRESULT Proxy::WriteMethodCall(DISPID dispid, const DISPPARAMS& params, std::vector<std::uint8_t>& payload)
{
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    PeerMapper mapper(*m_apartment, m_owner);
    MarshalWriter writer = BeginInvoke(mapper, dispid, 0, DISPATCH_METHOD, params, 0);
    if (writer.Failed())
        return writer.Failure();
    // Passing on a third process's object asked its owner and served calls meanwhile.
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    // The bytes are moved out only after the last check, so payload stays untouched on each
    // failure path.
    payload = std::move(writer.Bytes());
    return S_OK;
}

// Works with the apartment it is given, not with m_apartment, which may be null by now. The null
// outputs make the shared decoder read the values and drop them.
HRESULT Proxy::ReadMethodAnswer(Apartment& apartment, HRESULT answer, const Reply& reply)
{
    PeerMapper mapper(apartment, m_owner);
    const DISPPARAMS none{};
    return ReadInvokeAnswer(mapper, answer, reply, none, nullptr, nullptr, nullptr);
}

// Decodes the fields in their fixed order: result, by-reference values, a flag byte, exception
// information if the flag is set, and the argument index. They follow one another without offsets,
// so even those the caller does not want must be read to reach the next.
HRESULT Proxy::ReadInvokeAnswer(ObjectRefMapper& mapper, HRESULT answer, const Reply& reply, const DISPPARAMS& params,
                                VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    if (reply.payload.empty())
        return answer;
    MarshalReader reader(reply.payload, mapper);
    VARIANT result;
    std::uint8_t hasExcepInfo = 0;
    if (!reader.Variant(result))
        return Damaged(reader);
    if (!ReadByRefResults(reader, params) || !reader.U8(hasExcepInfo)) {
        VariantClear(&result);
        return Damaged(reader);
    }
    EXCEPINFO info{};
    if (hasExcepInfo != 0 && !ReadExcepInfo(reader, info)) {
        VariantClear(&result);
        return Damaged(reader);
    }
    std::uint32_t argErr = 0;
    if (!reader.U32(argErr)) {
        VariantClear(&result);
        return Damaged(reader);
    }
    // The plain structure copy hands the VARIANT's contents to the caller, who must clear them;
    // when no result is wanted they are released here.
    if (pVarResult != nullptr)
        *pVarResult = result;
    else
        VariantClear(&result);
    if (hasExcepInfo != 0 && pExcepInfo != nullptr)
        *pExcepInfo = info;
    // The argument index means something only for these two errors, so for other answers the
    // caller's variable is left alone.
    if ((answer == DISP_E_TYPEMISMATCH || answer == DISP_E_PARAMNOTFOUND) && puArgErr != nullptr)
        *puArgErr = argErr;
    return answer;
}

HRESULT Proxy::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    // Without a place for the count a caller could not tell a short batch, so null is accepted
    // only when one element is asked for.
    if (rgVar == nullptr || (pCeltFetched == nullptr && celt != 1))
        return E_POINTER;
    PeerMapper mapper(*m_apartment, m_owner);
    MarshalWriter writer = Begin(mapper, static_cast<std::uint8_t>(CallOp::Next));
    writer.U32(celt);
    Reply reply;
    const HRESULT answer = Send(writer, reply);
    if (pCeltFetched != nullptr)
        *pCeltFetched = 0;
    if (reply.payload.empty())
        return answer;
    MarshalReader reader(reply.payload, mapper);
    std::uint32_t fetched = 0;
    // The array holds celt elements. With celt 3, a reply announcing 4 is refused before the first
    // one is stored.
    if (!reader.Count(fetched, 2) || fetched > celt) {
        reader.Fail("more elements than asked for");
        return Damaged(reader);
    }
    for (std::uint32_t i = 0; i < fetched; ++i) {
        if (reader.Variant(rgVar[i]))
            continue;
        // If element 2 cannot be read, elements 0 and 1 are cleared again and the fetched count
        // stays 0.
        for (std::uint32_t j = 0; j < i; ++j)
            VariantClear(&rgVar[j]);
        return Damaged(reader);
    }
    if (pCeltFetched != nullptr)
        *pCeltFetched = fetched;
    return answer;
}

HRESULT Proxy::Skip(ULONG celt)
{
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    PeerMapper mapper(*m_apartment, m_owner);
    MarshalWriter writer = Begin(mapper, static_cast<std::uint8_t>(CallOp::Skip));
    writer.U32(celt);
    Reply reply;
    // The reply carries nothing to decode here; the HRESULT is the whole answer.
    return Send(writer, reply);
}

HRESULT Proxy::Reset()
{
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    PeerMapper mapper(*m_apartment, m_owner);
    MarshalWriter writer = Begin(mapper, static_cast<std::uint8_t>(CallOp::Reset));
    Reply reply;
    return Send(writer, reply);
}

HRESULT Proxy::Clone(IEnumVARIANT** ppEnum)
{
    if (ppEnum == nullptr)
        return E_POINTER;
    *ppEnum = nullptr;
    if (const HRESULT ready = Ready(); FAILED(ready))
        return ready;
    PeerMapper mapper(*m_apartment, m_owner);
    MarshalWriter writer = Begin(mapper, static_cast<std::uint8_t>(CallOp::Clone));
    Reply reply;
    const HRESULT answer = Send(writer, reply);
    // Success has to bring an object, so the reply is then read without first testing for an empty
    // payload, unlike in Next.
    if (FAILED(answer))
        return answer;
    MarshalReader reader(reply.payload, mapper);
    IUnknown* clone = nullptr;
    InterfaceKind face{};
    if (!reader.Object(clone, face))
        return Damaged(reader);
    // The cast below is valid only for a pointer that came as the EnumVariant face. An object of
    // another face is not passed on, so its reference is released here.
    if (clone == nullptr || face != InterfaceKind::EnumVariant) {
        if (clone != nullptr)
            clone->Release();
        reader.Fail("clone is no enumerator");
        return Damaged(reader);
    }
    *ppEnum = static_cast<IEnumVARIANT*>(clone);
    return answer;
}

}  // namespace ole
