// CUserWire: a user's record as the switcher takes it: the logical number in two bytes
// (big-endian; none, -1, and any number of 0 or below travel as 0), the name and the
// password in fixed fields of the capacity's lengths, blank-filled, the priority as one
// byte of priority - 1, the default logon camera in the camera number format, the relative
// sequences and acknowledge privileges in a byte each, the primary camera group in two
// bytes and the primary remote priority as one byte of priority - 1. A plain value; any
// thread.
#pragma once

#include "corvhw/core/records/RecordWire.h"
#include "corvhw/core/records/TableRecords.h"

namespace corvane::corvhw {

class CUserWire {
public:
    // The priorities that the one-byte field can carry.
    static constexpr LONG kHighestPriority = 1;
    static constexpr LONG kLowestPriority = 256;

    // nameLength and passwordLength bytes; cameraFormat: how camera numbers travel.
    CUserWire(std::size_t nameLength, std::size_t passwordLength, const CNumberFormat& cameraFormat);

    std::size_t GetRecordSize() const;
    void Encode(const CUserRecord& record, CWireWriter& out) const;
    // A name or password cut short is left as it was; a missing priority byte reads as 256,
    // a missing privilege byte as 255, a camera group cut short as 65535.
    void Decode(CWireReader& in, CUserRecord& record) const;

private:
    // The record's fields in order, for either direction.
    template <class Fields, class Record>
    void Describe(Fields& wire, Record& record) const;

    std::size_t m_nNameLength;
    std::size_t m_nPasswordLength;
    CNumberFormat m_cameraFormat;
};

// Whether the users of a download may go to the switcher, given one at a time.
class CUserDownloadCheck {
public:
    void Add(const CUserRecord& user);
    // kIllegalData when a priority or primary remote priority lies outside
    // kHighestPriority..kLowestPriority, which its byte cannot carry; else
    // kLevelOneUserRequired unless a user has priority 1; else S_OK.
    HRESULT GetResult() const;

private:
    BOOL m_bLevelOne = FALSE;
    BOOL m_bUncarried = FALSE;
};

}  // namespace corvane::corvhw
