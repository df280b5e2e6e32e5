// CMessageTarget: how the switcher's status records reach an automation object of the
// hardware server. The status queue splits a message into records and hands each to the
// receiver of its type; every operation answers how many bytes of data it used, so that
// the next record can follow. sink and id name the request a record answers (null and 0
// for unsolicited records). Main thread only.
#pragma once

#include "platform/ole/Dispatch.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane::corvhw {

class CMessageTarget {
public:
    CMessageTarget() = default;
    CMessageTarget(const CMessageTarget&) = delete;
    CMessageTarget& operator=(const CMessageTarget&) = delete;

    // One record of type (the low nibble of its type byte, or 0x70 plus it for an extended
    // record); data is what follows the type byte. This base uses all of it.
    virtual std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id);
    // A range of entries: data per entry, or one bit per entry when bits is set. This base
    // uses all of it.
    virtual std::size_t OnRangeMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id,
                                       BOOL bits);
    // The switcher changed the table; this base uses nothing.
    virtual std::size_t OnTableChanged(std::span<const std::uint8_t> data);

protected:
    ~CMessageTarget() = default;
};

}  // namespace corvane::corvhw
