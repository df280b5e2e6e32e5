/*
 * Turns VARIANTs, strings, arrays and object references into bytes and back. Writer and reader
 * recurse alike: Variant handles the type word, then the content follows by type, and arrays go
 * element by element, so a layout change must be made in both. Interface pointers cross as
 * references that m_mapper makes and resolves. The first failure is kept on either side; the
 * reader then takes no more bytes, while the writer may go on appending, so its output counts only
 * when no failure was recorded.
 */
#include "platform/ole/Marshal.h"

#include "platform/ole/Dispatch.h"
#include "platform/ole/Message.h"
#include "platform/ole/SafeArray.h"

#include <cstring>

namespace ole {
namespace {

// Stands in the length field for a null BSTR, which keeps it distinct from an empty string,
// written as length 0.
constexpr std::uint32_t kNullBstr = 0xFFFFFFFF;
// Arrays of VARIANTs may hold arrays; a peer may not make this process recurse without end.
constexpr int kMaxDepth = 8;
// The least a VARIANT takes on the wire (its vt).
constexpr std::size_t kMinVariantSize = 2;

bool IsArrayElementType(VARTYPE vt)
{
    return vt == VT_I2 || vt == VT_I4 || vt == VT_UI1 || vt == VT_VARIANT;
}

bool IsPlainType(VARTYPE vt)
{
    // VT_VARIANT is left out on purpose: it is valid only as an array element or behind VT_BYREF.
    return vt == VT_EMPTY || vt == VT_NULL || ScalarSize(vt) != 0 || vt == VT_BSTR || vt == VT_DISPATCH ||
           vt == VT_UNKNOWN;
}

InterfaceKind FaceOf(VARTYPE vt)
{
    return vt == VT_DISPATCH ? InterfaceKind::Dispatch : InterfaceKind::Unknown;
}

}  // namespace

std::size_t ScalarSize(VARTYPE vt)
{
    // Zero also means "not a scalar", and callers branch on it, so a new fixed-size type has to be
    // listed here.
    switch (vt) {
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_R8:
    case VT_DATE:
        return 8;
    default:
        return 0;
    }
}

bool IsMarshalableType(VARTYPE vt)
{
    // Bits besides VT_ARRAY and the element type are refused. VT_ARRAY with VT_I4 is 0x2003 and
    // passes; with VT_BYREF added it is 0x6003, leaves 0x4000 and fails.
    if ((vt & VT_ARRAY) != 0)
        return (vt & ~(VT_ARRAY | VT_TYPEMASK)) == 0 && IsArrayElementType(vt & VT_TYPEMASK);
    return IsPlainType(vt);
}

bool IsMarshalableByRef(VARTYPE vt)
{
    if ((vt & VT_BYREF) == 0)
        return false;
    const VARTYPE base = vt & ~VT_BYREF;
    // IsMarshalableType refuses a bare VT_VARIANT, so a reference to a VARIANT has to be accepted
    // before that test.
    if (base == VT_VARIANT)
        return true;
    return base != VT_EMPTY && base != VT_NULL && IsMarshalableType(base);
}

// ---- writing -------------------------------------------------------------------------------

void MarshalWriter::U16(std::uint16_t value)
{
    // Low byte first, as the reader expects: 0x1234 goes out as 34, 12.
    U8(static_cast<std::uint8_t>(value));
    U8(static_cast<std::uint8_t>(value >> 8));
}

void MarshalWriter::Fail(HRESULT failure)
{
    if (SUCCEEDED(m_failure))
        m_failure = failure;
}

void MarshalWriter::Bstr(BSTR value)
{
    if (value == nullptr) {
        U32(kNullBstr);
        return;
    }
    // The length counts bytes, not characters, so embedded NULs and an odd byte count survive the
    // trip.
    const UINT length = SysStringByteLen(value);
    U32(length);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(value);
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
}

void MarshalWriter::Object(IUnknown* object, InterfaceKind face)
{
    if (object == nullptr) {
        U8(0);
        return;
    }
    ObjectRef ref;
    // On failure the null marker keeps the stream readable in form, and the recorded failure tells
    // it from a real null.
    if (!m_mapper.ToReference(object, face, ref)) {
        Fail(E_FAIL);
        U8(0);
        return;
    }
    U8(1);
    U32(static_cast<std::uint32_t>(ref.owner.pid));
    U64(ref.owner.startTime);
    U64(ref.object);
    U8(static_cast<std::uint8_t>(ref.face));
}

void MarshalWriter::Variant(const VARIANT& value)
{
    const VARTYPE vt = value.vt;
    if (!IsMarshalableType(vt) && !IsMarshalableByRef(vt)) {
        Fail(DISP_E_BADVARTYPE);
        return;
    }
    U16(vt);
    if ((vt & VT_BYREF) == 0)
        Value(vt, &value.llVal);
    else
        Referenced(value);
}

void MarshalWriter::Referenced(const VARIANT& value)
{
    if (!IsMarshalableByRef(value.vt) || value.byref == nullptr) {
        Fail(DISP_E_BADVARTYPE);
        return;
    }
    // Variant has already written the type word with VT_BYREF in it; what follows is the content
    // of the target, without a second type word unless the target is itself a VARIANT.
    const VARTYPE base = value.vt & ~VT_BYREF;
    // One level of indirection is the limit: a referenced VARIANT may not hold a reference in
    // turn.
    if (base == VT_VARIANT && (value.pvarVal->vt & VT_BYREF) != 0) {
        Fail(DISP_E_BADVARTYPE);
        return;
    }
    Value(base, value.byref);
}

void MarshalWriter::Value(VARTYPE vt, const void* value)
{
    if ((vt & VT_ARRAY) != 0) {
        Array(vt, *static_cast<SAFEARRAY* const*>(value));
        return;
    }
    if (const std::size_t size = ScalarSize(vt)) {
        std::uint64_t bits = 0;
        // The value is copied into the low bytes of a zeroed 64-bit word, which presumes a
        // little-endian host, and leaves lowest byte first. A VT_I2 of 0x0102 is written as 02,
        // 01.
        std::memcpy(&bits, value, size);
        for (std::size_t i = 0; i < size; ++i)
            U8(static_cast<std::uint8_t>(bits >> (8 * i)));
        return;
    }
    switch (vt) {
    case VT_BSTR:
        Bstr(*static_cast<const BSTR*>(value));
        return;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        Object(*static_cast<IUnknown* const*>(value), FaceOf(vt));
        return;
    case VT_VARIANT:
        Variant(*static_cast<const VARIANT*>(value));
        return;
    default:
        return;  // EMPTY and NULL carry nothing
    }
}

void MarshalWriter::Array(VARTYPE vt, SAFEARRAY* array)
{
    if (array == nullptr) {
        U8(0);
        return;
    }
    const VARTYPE element = vt & VT_TYPEMASK;
    VARTYPE held = VT_EMPTY;
    void* data = nullptr;
    // The order matters: the data is locked by the last condition, so a failure at any of them
    // leaves no lock to undo.
    if (FAILED(SafeArrayGetVartype(array, &held)) || held != element || SafeArrayGetDim(array) != 1 ||
        FAILED(SafeArrayAccessData(array, &data))) {
        Fail(DISP_E_BADVARTYPE);
        return;
    }
    U8(1);
    // Scalar elements carry no type word of their own. Three VT_I2 elements take 15 bytes: marker
    // 1, lower bound 4, count 4, data 6.
    U32(static_cast<std::uint32_t>(array->rgsabound[0].lLbound));
    U32(array->rgsabound[0].cElements);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i)
        Value(element, bytes + std::size_t{i} * array->cbElements);
    SafeArrayUnaccessData(array);
}

// ---- reading -------------------------------------------------------------------------------

bool MarshalReader::Fail(const char* why)
{
    if (m_why == nullptr)
        m_why = why;
    return false;
}

bool MarshalReader::Take(std::size_t size, std::span<const std::uint8_t>& taken)
{
    if (Failed())
        return false;
    // m_offset never exceeds the size, so this subtraction cannot wrap, whereas adding a huge size
    // to m_offset could.
    if (size > m_bytes.size() - m_offset)
        return Fail("value runs past the end of the message");
    taken = m_bytes.subspan(m_offset, size);
    m_offset += size;
    return true;
}

bool MarshalReader::U8(std::uint8_t& value)
{
    std::span<const std::uint8_t> taken;
    if (!Take(1, taken))
        return false;
    value = taken[0];
    return true;
}

bool MarshalReader::U16(std::uint16_t& value)
{
    std::span<const std::uint8_t> taken;
    if (!Take(2, taken))
        return false;
    value = static_cast<std::uint16_t>(taken[0] | (taken[1] << 8));
    return true;
}

bool MarshalReader::U32(std::uint32_t& value)
{
    std::span<const std::uint8_t> taken;
    if (!Take(4, taken))
        return false;
    value = ReadU32(taken, 0);
    return true;
}

bool MarshalReader::U64(std::uint64_t& value)
{
    std::span<const std::uint8_t> taken;
    if (!Take(8, taken))
        return false;
    value = ReadU64(taken, 0);
    return true;
}

bool MarshalReader::I32(std::int32_t& value)
{
    std::uint32_t bits = 0;
    if (!U32(bits))
        return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool MarshalReader::Count(std::uint32_t& count, std::size_t minSize)
{
    if (!U32(count))
        return false;
    // Bounds the count by the bytes left, before anything is allocated for it. With 20 bytes left
    // and a minSize of 4, 5 passes and 6 fails. minSize must not be 0.
    if (count > (m_bytes.size() - m_offset) / minSize)
        return Fail("count larger than the message can hold");
    return true;
}

bool MarshalReader::Bstr(BSTR& value)
{
    value = nullptr;
    std::uint32_t length = 0;
    if (!U32(length))
        return false;
    if (length == kNullBstr)
        return true;
    std::span<const std::uint8_t> taken;
    // Taking the bytes first proves they are present, so a false length cannot cause a large
    // allocation.
    if (!Take(length, taken))
        return false;
    value = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(taken.data()), length);
    return value != nullptr || Fail("out of memory for a string");
}

bool MarshalReader::Object(IUnknown*& object, InterfaceKind& face)
{
    object = nullptr;
    std::uint8_t present = 0;
    if (!U8(present))
        return false;
    // A null reference succeeds and leaves face untouched, so callers may look at face only when
    // object is not null.
    if (present == 0)
        return true;
    if (present != 1)
        return Fail("bad object reference marker");
    ObjectRef ref;
    std::uint8_t kind = 0;
    if (!I32(ref.owner.pid) || !U64(ref.owner.startTime) || !U64(ref.object) || !U8(kind))
        return false;
    // EnumVariant serves as the highest accepted value; a kind numbered above it is refused until
    // this bound is moved.
    if (kind > static_cast<std::uint8_t>(InterfaceKind::EnumVariant))
        return Fail("unknown interface in an object reference");
    ref.face = static_cast<InterfaceKind>(kind);
    face = ref.face;
    object = m_mapper.FromReference(ref);
    return object != nullptr || Fail("bad object reference");
}

bool MarshalReader::Variant(VARIANT& value)
{
    VariantInit(&value);
    std::uint16_t vt = 0;
    if (!U16(vt))
        return false;
    // The reader builds values it owns, so a type word with VT_BYREF is refused here. For a
    // referenced value, the content is read through Value with the base type.
    if (!IsMarshalableType(vt))
        return Fail((vt & VT_BYREF) != 0 ? "by-reference value where none may stand" : "unknown value type");
    if (OwnedValue(vt, value))
        return true;
    VariantClear(&value);
    return false;
}

bool MarshalReader::Value(VARTYPE vt, VARIANT& value)
{
    VariantInit(&value);
    // The type is already known to the caller, so no type word is read, except that a VT_VARIANT
    // brings its own.
    if (vt == VT_VARIANT) {
        if (++m_depth > kMaxDepth)
            return Fail("values nested too deeply");
        const bool read = Variant(value);
        --m_depth;
        return read;
    }
    if (OwnedValue(vt, value))
        return true;
    VariantClear(&value);
    return false;
}

bool MarshalReader::OwnedValue(VARTYPE vt, VARIANT& value)
{
    if ((vt & VT_ARRAY) != 0)
        return Array(vt, value);
    if (const std::size_t size = ScalarSize(vt)) {
        std::span<const std::uint8_t> taken;
        if (!Take(size, taken))
            return false;
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < size; ++i)
            bits |= std::uint64_t{taken[i]} << (8 * i);
        // vt is set after the content has arrived. A read that fails earlier leaves the VT_EMPTY
        // from VariantInit, and clearing it frees nothing.
        std::memcpy(&value.llVal, &bits, size);
        value.vt = vt;
        return true;
    }
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        value.vt = vt;
        return true;
    case VT_BSTR:
        if (!Bstr(value.bstrVal))
            return false;
        value.vt = VT_BSTR;
        return true;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        InterfaceKind face{};
        if (!Object(value.punkVal, face))
            return false;
        // vt is set before the interface check so that VariantClear releases the object when the
        // check fails.
        value.vt = vt;
        if (value.punkVal != nullptr && face != FaceOf(vt)) {
            VariantClear(&value);
            return Fail("object reference of the wrong interface");
        }
        return true;
    }
    default:
        return Fail("unknown value type");
    }
}

bool MarshalReader::Array(VARTYPE vt, VARIANT& value)
{
    std::uint8_t present = 0;
    if (!U8(present))
        return false;
    // vt and a null parray are set before anything is allocated, so on a later failure the
    // caller's VariantClear frees the array and the elements read so far.
    value.vt = vt;
    value.parray = nullptr;
    if (present == 0)
        return true;
    if (present != 1)
        return Fail("bad array marker");
    const VARTYPE element = vt & VT_TYPEMASK;
    std::int32_t lowerBound = 0;
    std::uint32_t count = 0;
    // A VARIANT element may be as short as its type word, so 2 is the smallest size that does not
    // refuse valid input.
    if (!I32(lowerBound) || !Count(count, element == VT_VARIANT ? kMinVariantSize : ScalarSize(element)))
        return false;
    value.parray = SafeArrayCreateVector(element, lowerBound, count);
    if (value.parray == nullptr)
        return Fail("out of memory for an array");
    // The eighth level is accepted and the ninth refused. The refusal skips the decrement, which
    // does no harm because a failed reader reads nothing more.
    if (++m_depth > kMaxDepth)
        return Fail("values nested too deeply");
    void* data = nullptr;
    SafeArrayAccessData(value.parray, &data);
    auto* bytes = static_cast<std::uint8_t*>(data);
    for (std::uint32_t i = 0; i < count && !Failed(); ++i) {
        std::uint8_t* slot = bytes + std::size_t{i} * value.parray->cbElements;
        if (element == VT_VARIANT) {
            // The result can be dropped because a failure sticks and the loop condition checks
            // Failed(). Elements not reached stay zeroed, which is VT_EMPTY.
            Variant(*reinterpret_cast<VARIANT*>(slot));
            continue;
        }
        // Only VT_I2, VT_I4 and VT_UI1 get here, so OwnedValue fills scalar without VariantInit
        // and it owns nothing to clear.
        VARIANT scalar;
        if (OwnedValue(element, scalar))
            std::memcpy(slot, &scalar.llVal, ScalarSize(element));
    }
    // Unlocking happens after a failed element too, since VariantClear cannot destroy an array
    // that is still locked.
    SafeArrayUnaccessData(value.parray);
    --m_depth;
    return !Failed();
}

}  // namespace ole
