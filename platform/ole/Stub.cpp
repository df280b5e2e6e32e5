/*
 * Carries out calls that another process makes on objects held here. ServeCall reads the object id
 * and the operation, looks the object up for that peer and hands the same reader on, so each
 * handler continues where the last read stopped. A request that cannot be read or names an unknown
 * object or operation is logged and yields no reply, while a failure of the object itself travels
 * back as the reply's HRESULT. Results are written by a MarshalWriter and packed by Finish.
 */
#include "platform/ole/Stub.h"

#include "platform/log/Log.h"
#include "platform/ole/EnumVariant.h"
#include "platform/ole/MarshalCall.h"

#include <optional>

namespace ole {
namespace {

// Returns the empty result itself, so a handler can log and leave in one statement.
std::optional<Reply> Refuse(const EndpointId& peer, const char* why)
{
    Log(LogCategory::Automation, LogLevel::Warning, "automation: refused a call of process {}: {}", peer.pid, why);
    return std::nullopt;
}

// The reply for what writer holds, or the writer's failure with nothing else.
Reply Finish(HRESULT answer, MarshalWriter& writer)
{
    // The call has already run by now; if its results cannot be written, the caller sees this
    // failure in place of the answer.
    if (writer.Failed())
        return Reply{writer.Failure(), {}, {}};
    return Reply{answer, std::move(writer.Bytes()), {}};
}

// Gives null when the object lacks the interface, which the handlers answer with E_NOINTERFACE.
template <class Interface>
CComPtr<Interface> As(IUnknown* object, REFIID riid)
{
    CComPtr<Interface> found;
    CComPtr<IUnknown>(object).QueryInterface(riid, found);
    return found;
}

std::optional<Reply> ServeInvoke(IUnknown* object, MarshalReader& reader, ObjectRefMapper& mapper,
                                 const EndpointId& peer)
{
    std::int32_t dispid = 0;
    std::uint32_t lcid = 0;
    std::uint16_t flags = 0;
    std::uint8_t wants = 0;
    ReceivedArguments arguments;
    // The reads follow the order of the request and stop at the first that fails. Leftover bytes
    // also refuse the call, before the object is touched.
    if (!reader.I32(dispid) || !reader.U32(lcid) || !reader.U16(flags) || !reader.U8(wants) ||
        !arguments.Read(reader) || !reader.AtEnd())
        return Refuse(peer, reader.Failed() ? reader.Why() : "bytes after the arguments");
    CComPtr<IDispatch> dispatch = As<IDispatch>(object, IID_IDispatch);
    if (!dispatch)
        return Reply{E_NOINTERFACE, {}, {}};

    VARIANT result;
    // The result is written to the reply even when the caller did not ask for it or Invoke failed,
    // so it must start out as a valid empty VARIANT.
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argErr = 0;
    const HRESULT answer = dispatch->Invoke(dispid, IID_NULL, lcid, flags, arguments.Params(),
                                            (wants & kWantResult) ? &result : nullptr,
                                            (wants & kWantExcepInfo) ? &info : nullptr, &argErr);
    const bool hasExcepInfo = answer == DISP_E_EXCEPTION && (wants & kWantExcepInfo) != 0;
    MarshalWriter writer(mapper);
    // The order is result, by-reference values, a flag byte, the exception details if that byte is
    // 1, and the argument index. The receiving side has to read it the same way.
    writer.Variant(result);
    WriteByRefResults(writer, *arguments.Params());
    writer.U8(hasExcepInfo ? 1 : 0);
    if (hasExcepInfo)
        WriteExcepInfo(writer, info);
    writer.U32(argErr);
    // The result and the strings belong to this function and can be freed once written.
    // SysFreeString accepts the nulls left when no exception was filled in.
    VariantClear(&result);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return Finish(answer, writer);
}

std::optional<Reply> ServeGetIDsOfNames(IUnknown* object, MarshalReader& reader, ObjectRefMapper& mapper,
                                        const EndpointId& peer)
{
    std::uint32_t lcid = 0;
    std::uint32_t count = 0;
    if (!reader.U32(lcid) || !reader.Count(count, 4))
        return Refuse(peer, reader.Why());
    // Starting from nulls lets freeNames run over the whole vector even when reading stops
    // halfway.
    std::vector<BSTR> names(count, nullptr);
    auto freeNames = [&] {
        for (BSTR name : names)
            SysFreeString(name);
    };
    for (BSTR& name : names) {
        if (!reader.Bstr(name) || name == nullptr) {
            freeNames();
            return Refuse(peer, reader.Failed() ? reader.Why() : "null name");
        }
    }
    CComPtr<IDispatch> dispatch = As<IDispatch>(object, IID_IDispatch);
    if (!dispatch) {
        freeNames();
        return Reply{E_NOINTERFACE, {}, {}};
    }
    std::vector<DISPID> ids(count, DISPID_UNKNOWN);
    const HRESULT answer = dispatch->GetIDsOfNames(IID_NULL, names.data(), count, lcid, ids.data());
    freeNames();
    MarshalWriter writer(mapper);
    writer.U32(count);
    // The ids are sent even when the lookup fails, so a caller can see which names stayed
    // DISPID_UNKNOWN.
    for (DISPID id : ids)
        writer.U32(static_cast<std::uint32_t>(id));
    return Finish(answer, writer);
}

std::optional<Reply> ServeEnum(CallOp op, IUnknown* object, MarshalReader& reader, ObjectRefMapper& mapper,
                               const EndpointId& peer)
{
    std::uint32_t count = 0;
    if ((op == CallOp::Next || op == CallOp::Skip) && !reader.U32(count))
        return Refuse(peer, reader.Why());
    CComPtr<IEnumVARIANT> enumerator = As<IEnumVARIANT>(object, IID_IEnumVARIANT);
    if (!enumerator)
        return Reply{E_NOINTERFACE, {}, {}};
    MarshalWriter writer(mapper);
    switch (op) {
    case CallOp::Next: {
        // One element at a time: a peer's count claims no memory here.
        std::vector<VARIANT> elements;
        HRESULT answer = S_OK;
        while (elements.size() < count) {
            VARIANT element;
            VariantInit(&element);
            ULONG fetched = 0;
            answer = enumerator->Next(1, &element, &fetched);
            if (FAILED(answer) || fetched == 0)
                break;
            // The vector now owns the element's contents, which are cleared after being written
            // below.
            elements.push_back(element);
        }
        // Asked for 5 with 3 left, the fourth fetch brings nothing, and the reply is S_FALSE with
        // 3 elements. After a failure the error is kept and the elements fetched so far are still
        // sent.
        if (SUCCEEDED(answer))
            answer = elements.size() == count ? S_OK : S_FALSE;
        writer.U32(static_cast<std::uint32_t>(elements.size()));
        for (VARIANT& element : elements) {
            writer.Variant(element);
            VariantClear(&element);
        }
        return Finish(answer, writer);
    }
    case CallOp::Skip:
        return Reply{enumerator->Skip(count), {}, {}};
    case CallOp::Reset:
        return Reply{enumerator->Reset(), {}, {}};
    // ServeCall sends four operations here, so this is Clone.
    default: {
        CComPtr<IEnumVARIANT> clone;
        const HRESULT answer = enumerator->Clone(&clone);
        if (FAILED(answer))
            return Reply{answer, {}, {}};
        writer.Object(clone, InterfaceKind::EnumVariant);
        return Finish(answer, writer);
    }
    }
}

}  // namespace

std::optional<Reply> ServeCall(const ObjectTable& exports, ObjectRefMapper& mapper, const EndpointId& peer,
                               const Message& request)
{
    MarshalReader reader(request.payload, mapper);
    std::uint64_t target = 0;
    std::uint8_t op = 0;
    if (!reader.U64(target) || !reader.U8(op))
        return Refuse(peer, reader.Why());
    // This reference keeps the object alive for the whole call, even if other references are
    // released meanwhile.
    CComPtr<IUnknown> object = exports.Find(target, peer);
    if (!object)
        return Refuse(peer, "no object of that id is held by the caller");
    // The byte comes from the peer and may match no CallOp; such values fall through to the
    // refusal below.
    switch (static_cast<CallOp>(op)) {
    case CallOp::Invoke:
        return ServeInvoke(object, reader, mapper, peer);
    case CallOp::GetIDsOfNames:
        return ServeGetIDsOfNames(object, reader, mapper, peer);
    case CallOp::Next:
    case CallOp::Skip:
    case CallOp::Reset:
    case CallOp::Clone:
        return ServeEnum(static_cast<CallOp>(op), object, reader, mapper, peer);
    }
    return Refuse(peer, "unknown operation");
}

}  // namespace ole
