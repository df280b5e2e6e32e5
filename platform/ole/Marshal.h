// The wire form of automation values: VARIANTs, SAFEARRAYs, BSTRs and object references, as
// they travel inside the payloads of calls and replies. Pure functions on bytes; the object
// references are turned into interface pointers and back by an ObjectRefMapper that the
// caller supplies (the apartment, or a fake in tests).
//
// Little-endian, through Message.h's AppendU32/ReadU32. A VARIANT is its vt (2 bytes), then:
//   EMPTY, NULL                nothing
//   UI1                        1 byte
//   I2, BOOL                   2 bytes
//   I4, R4, ERROR              4 bytes (R4 as its IEEE bits)
//   R8, DATE                   8 bytes (IEEE bits)
//   BSTR                       byte length (4), 0xFFFFFFFF for a null BSTR, then the bytes
//   DISPATCH, UNKNOWN          an object reference (below)
//   VT_ARRAY | T               present (1); when 1: lower bound (4), count (4), the elements,
//                              each in T's form (VARIANT elements as whole VARIANTs)
//   VT_BYREF | T               the value it points at, in T's form; VT_BYREF | VT_VARIANT is
//                              followed by the whole VARIANT pointed at (never itself VT_BYREF)
// An object reference is present (1); when 1: the owner endpoint's pid (4) and start time (8),
// the object id (8) and the interface it stands for (1, InterfaceKind).
#pragma once

#include "platform/ole/EndpointId.h"
#include "platform/ole/Message.h"
#include "platform/ole/Variant.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ole {

// The interface an object reference stands for; QueryInterface reaches the others.
enum class InterfaceKind : std::uint8_t { Unknown = 0, Dispatch = 1, EnumVariant = 2 };

struct ObjectRef {
    EndpointId owner;
    std::uint64_t object = 0;
    InterfaceKind face = InterfaceKind::Unknown;

    bool operator==(const ObjectRef&) const = default;
};

// Turns interface pointers into references for one peer and back; supplied per message.
class ObjectRefMapper {
public:
    virtual ~ObjectRefMapper() = default;
    // The reference under which the peer reaches object (not null). Counts one reference as
    // held by the peer when the object is this process's, or has its owner count one when it is
    // a third process's. False when it cannot be given.
    virtual bool ToReference(IUnknown* object, InterfaceKind face, ObjectRef& ref) = 0;
    // An AddRef'ed pointer of the face's interface (cast to IUnknown*) for a reference the peer
    // sent, or null when the reference is not one the peer may present.
    virtual IUnknown* FromReference(const ObjectRef& ref) = 0;
};

// Appends wire forms to a byte buffer. A failure (a type that cannot travel, an object that
// cannot be referenced) is kept: the first one is what Failure() answers.
class MarshalWriter {
public:
    explicit MarshalWriter(ObjectRefMapper& mapper) : m_mapper(mapper) {}

    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    void U16(std::uint16_t value);
    void U32(std::uint32_t value) { AppendU32(m_bytes, value); }
    void U64(std::uint64_t value) { AppendU64(m_bytes, value); }
    // A BSTR with its exact byte length (odd lengths and embedded NULs kept); null stays null.
    void Bstr(BSTR value);
    void Object(IUnknown* object, InterfaceKind face);
    // A VARIANT of any form above; DISP_E_BADVARTYPE for the others.
    void Variant(const VARIANT& value);
    // What a by-reference VARIANT points at, in its type's form without the vt.
    void Referenced(const VARIANT& value);
    void Fail(HRESULT failure);

    HRESULT Failure() const { return m_failure; }
    bool Failed() const { return FAILED(m_failure); }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

private:
    void Value(VARTYPE vt, const void* value);
    void Array(VARTYPE vt, SAFEARRAY* array);

    ObjectRefMapper& m_mapper;
    std::vector<std::uint8_t> m_bytes;
    HRESULT m_failure = S_OK;
};

// Reads wire forms from bytes that came from a peer, trusting nothing: every length is
// checked against the bytes left before anything is allocated. After the first failure every
// read answers false, and Why() tells what was wrong.
class MarshalReader {
public:
    MarshalReader(std::span<const std::uint8_t> bytes, ObjectRefMapper& mapper) : m_bytes(bytes), m_mapper(mapper) {}

    bool U8(std::uint8_t& value);
    bool U16(std::uint16_t& value);
    bool U32(std::uint32_t& value);
    bool U64(std::uint64_t& value);
    bool I32(std::int32_t& value);
    // A new BSTR (null when null was sent); the caller frees it.
    bool Bstr(BSTR& value);
    // An AddRef'ed interface pointer of the reference's face, or null when null was sent.
    bool Object(IUnknown*& object, InterfaceKind& face);
    // A VARIANT that owns its value; by-reference forms are refused here. On failure value is
    // VT_EMPTY (whatever was read is freed).
    bool Variant(VARIANT& value);
    // A value of type vt (VT_BYREF cleared): what a by-reference value is sent as. On failure as
    // Variant.
    bool Value(VARTYPE vt, VARIANT& value);
    // Elements a count may claim, when each takes at least minSize bytes of what is left.
    bool Count(std::uint32_t& count, std::size_t minSize);
    // Refuses the message with why (a static text).
    bool Fail(const char* why);

    bool AtEnd() const { return m_offset == m_bytes.size(); }
    bool Failed() const { return m_why != nullptr; }
    const char* Why() const { return m_why ? m_why : ""; }

private:
    bool Take(std::size_t size, std::span<const std::uint8_t>& taken);
    bool OwnedValue(VARTYPE vt, VARIANT& value);
    bool Array(VARTYPE vt, VARIANT& value);

    std::span<const std::uint8_t> m_bytes;
    ObjectRefMapper& m_mapper;
    std::size_t m_offset = 0;
    int m_depth = 0;
    const char* m_why = nullptr;
};

// True for the vt of a value that may travel on its own (not by reference).
bool IsMarshalableType(VARTYPE vt);

// Bytes of a fixed-size type (UI1, I2, BOOL, I4, R4, ERROR, R8, DATE), on the wire and in memory
// alike; 0 for the others.
std::size_t ScalarSize(VARTYPE vt);
// True for the vt of a by-reference argument that may travel (VT_BYREF set).
bool IsMarshalableByRef(VARTYPE vt);

}  // namespace ole
