/*
 * Turns the arguments, by-reference results and exception details of an automation call into bytes
 * and back, leaving the form of single values to MarshalWriter and MarshalReader. The calling side
 * runs WriteArguments and later ReadByRefResults on the same DISPPARAMS; the called side reads
 * into a ReceivedArguments, whose Params() is filled once Read has succeeded, and answers with
 * WriteByRefResults. The results carry no types, so both sides depend on the same arguments in the
 * same order.
 */
#include "platform/ole/MarshalCall.h"

#include <cstring>

namespace ole {
namespace {

// The bytes a by-reference argument of type base points at.
std::size_t PointedSize(VARTYPE base)
{
    // An I2 argument points at 2 bytes, a BSTR argument at one pointer; copying more would
    // overwrite what lies behind the caller's variable.
    const std::size_t scalar = ScalarSize(base);
    return scalar ? scalar : sizeof(void*);  // BSTR, interface, SAFEARRAY
}

// Replaces the value a by-reference argument points at by value (whose contents it takes).
void Store(const VARIANT& arg, VARIANT& value)
{
    // Ownership moves by a bitwise copy, so value is reset to VT_EMPTY afterwards to leave a
    // single owner.
    const VARTYPE base = arg.vt & ~VT_BYREF;
    if (base == VT_VARIANT) {
        VariantClear(arg.pvarVal);
        *arg.pvarVal = value;
        VariantInit(&value);
        return;
    }
    // The old value is wrapped in a temporary VARIANT so that VariantClear can free it by its
    // type: a BSTR is freed, an interface released, and an I4 needs nothing.
    VARIANT old;
    VariantInit(&old);
    old.vt = base;
    std::memcpy(&old.llVal, arg.byref, PointedSize(base));
    VariantClear(&old);
    std::memcpy(arg.byref, &value.llVal, PointedSize(base));
    VariantInit(&value);
}

void ClearAll(std::vector<VARIANT>& values)
{
    for (VARIANT& value : values)
        VariantClear(&value);
}

}  // namespace

ReceivedArguments::~ReceivedArguments()
{
    // By-reference arguments only point into m_cells, whose contents the second loop frees.
    for (VARIANT& arg : m_args) {
        if ((arg.vt & VT_BYREF) == 0)
            VariantClear(&arg);
    }
    for (VARIANT& cell : m_cells)
        VariantClear(&cell);
}

bool ReceivedArguments::Read(MarshalReader& reader)
{
    std::uint32_t count = 0;
    std::uint32_t named = 0;
    // Each argument takes at least its 2-byte vt, so a count of 1000 needs 2000 unread bytes. This
    // bounds the allocations below by the size of the message.
    if (!reader.Count(count, 2) || !reader.U32(named))
        return false;
    if (named > count)
        return reader.Fail("more named arguments than arguments");
    m_named.resize(named);
    for (DISPID& id : m_named) {
        if (!reader.I32(id))
            return false;
    }
    m_args.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t vt = 0;
        if (!reader.U16(vt))
            return false;
        // Added before its value is read, so whatever was read before a failure is already in the
        // members and the destructor frees it.
        VARIANT& arg = m_args.emplace_back();
        VariantInit(&arg);
        if (IsMarshalableByRef(vt)) {
            // A deque leaves its elements in place when it grows at the end, so the byref pointers
            // of earlier arguments stay valid; a growing vector would move the cells.
            VARIANT& cell = m_cells.emplace_back();
            const VARTYPE base = vt & ~VT_BYREF;
            if (!reader.Value(base, cell))
                return false;
            arg.vt = vt;
            // The members of the VARIANT's union share one address, so that of llVal serves the
            // other types too: for VT_BYREF | VT_I4 it is where lVal lies.
            arg.byref = base == VT_VARIANT ? static_cast<void*>(&cell) : static_cast<void*>(&cell.llVal);
        } else if (!IsMarshalableType(vt)) {
            return reader.Fail("unknown argument type");
        } else if (!reader.Value(vt, arg)) {
            return false;
        }
    }
    m_params.rgvarg = m_args.data();
    m_params.rgdispidNamedArgs = m_named.data();
    m_params.cArgs = count;
    m_params.cNamedArgs = named;
    return true;
}

void WriteArguments(MarshalWriter& writer, const DISPPARAMS& params)
{
    // A malformed DISPPARAMS is only recorded in the writer, with nothing appended, so the caller
    // learns of it from Failed().
    if (params.cNamedArgs > params.cArgs || (params.cArgs != 0 && params.rgvarg == nullptr) ||
        (params.cNamedArgs != 0 && params.rgdispidNamedArgs == nullptr)) {
        writer.Fail(E_INVALIDARG);
        return;
    }
    writer.U32(params.cArgs);
    writer.U32(params.cNamedArgs);
    // DISPIDs can be negative: DISPID_PROPERTYPUT, -3, travels as 0xFFFFFFFD, and I32 restores it
    // when read.
    for (UINT i = 0; i < params.cNamedArgs; ++i)
        writer.U32(static_cast<std::uint32_t>(params.rgdispidNamedArgs[i]));
    for (UINT i = 0; i < params.cArgs; ++i)
        writer.Variant(params.rgvarg[i]);
}

void WriteByRefResults(MarshalWriter& writer, const DISPPARAMS& params)
{
    // ReadByRefResults compares this count with its own by-reference arguments before it reads a
    // value.
    std::uint32_t count = 0;
    for (UINT i = 0; i < params.cArgs; ++i)
        count += (params.rgvarg[i].vt & VT_BYREF) != 0 ? 1 : 0;
    writer.U32(count);
    for (UINT i = 0; i < params.cArgs; ++i) {
        const VARIANT& arg = params.rgvarg[i];
        if ((arg.vt & VT_BYREF) == 0)
            continue;
        writer.Referenced(arg);
    }
}

bool ReadByRefResults(MarshalReader& reader, const DISPPARAMS& params)
{
    std::vector<const VARIANT*> targets;
    for (UINT i = 0; i < params.cArgs; ++i) {
        if ((params.rgvarg[i].vt & VT_BYREF) != 0)
            targets.push_back(&params.rgvarg[i]);
    }
    std::uint32_t count = 0;
    if (!reader.U32(count))
        return false;
    if (count != targets.size())
        return reader.Fail("by-reference results do not match the arguments");
    // Sized by the caller's own arguments. The elements start zeroed, thus VT_EMPTY, so ClearAll
    // can also run over those not read yet.
    std::vector<VARIANT> values(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!reader.Value(targets[i]->vt & ~VT_BYREF, values[i])) {
            ClearAll(values);
            return false;
        }
    }
    // When two arguments point at the same variable, the later value wins and Store frees the
    // earlier one.
    for (std::size_t i = 0; i < targets.size(); ++i)
        Store(*targets[i], values[i]);
    return true;
}

void WriteExcepInfo(MarshalWriter& writer, EXCEPINFO& info)
{
    // A function pointer means nothing in another process, so the fields are filled in here.
    // Clearing it keeps a second call from filling them again.
    if (info.pfnDeferredFillIn != nullptr) {
        info.pfnDeferredFillIn(&info);
        info.pfnDeferredFillIn = nullptr;
    }
    writer.U16(info.wCode);
    writer.Bstr(info.bstrSource);
    writer.Bstr(info.bstrDescription);
    writer.Bstr(info.bstrHelpFile);
    writer.U32(info.dwHelpContext);
    writer.U32(static_cast<std::uint32_t>(info.scode));
}

bool ReadExcepInfo(MarshalReader& reader, EXCEPINFO& info)
{
    EXCEPINFO read{};
    std::uint32_t scode = 0;
    // The chain stops at the first failure, so the strings after it are still null, which
    // SysFreeString accepts.
    const bool complete = reader.U16(read.wCode) && reader.Bstr(read.bstrSource) && reader.Bstr(read.bstrDescription) &&
                          reader.Bstr(read.bstrHelpFile) && reader.U32(read.dwHelpContext) && reader.U32(scode);
    if (!complete) {
        SysFreeString(read.bstrSource);
        SysFreeString(read.bstrDescription);
        SysFreeString(read.bstrHelpFile);
        return false;
    }
    read.scode = static_cast<SCODE>(scode);
    // Strings that info held before are overwritten, not freed, so it should own none on entry.
    info = read;
    return true;
}

}  // namespace ole
