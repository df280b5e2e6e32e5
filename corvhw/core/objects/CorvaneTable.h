// CCorvaneTable: the base of every hardware table whose records are automation objects
// themselves (alarms, time events, cameras, monitors, keyboards). It holds the entries in
// numbered slots 1..count (count: the table's record limit, fixed for its life), answers
// Count, Item and _NewEnum, passes detach, hold and release on to every entry, and routes
// the switcher's records that name one entry or a range of entries to those entries.
//
// Each slot holds one internal reference on its entry, given back when the table ends.
// Device tables may build all their entries in one item block that the table owns; such
// entries are only destroyed by their final release, and the block is freed after every
// entry was released.
//
// Main thread only.
#pragma once

#include "corvhw/core/objects/ConfigurationObject.h"
#include "corvhw/core/objects/TableEntry.h"
#include "corvhw/link/base/MessageBuffer.h"

#include <memory>
#include <vector>

namespace corvane::corvhw {

class CCorvaneTable : public CNumberedConfigurationObject {
public:
    // count slots, all empty. Throws the memory exception when they cannot be had.
    CCorvaneTable(IObjectDocument* document, DWORD count);
    // Releases every entry in slot order, then frees the item block.
    ~CCorvaneTable() override;

    // Puts item into slot number (1-based), adopting the caller's reference, and releases
    // the entry that was there unless it is item itself. A number outside 1..count changes
    // nothing (the caller keeps its reference).
    void SetItem(LONG number, CTableEntry* item);
    // The entry in slot number; null when number is outside 1..count or the slot is empty.
    CTableEntry* GetItem(LONG number) const;

    LONG GetCount() const { return static_cast<LONG>(m_items.size()); }
    // The entry's IDispatch with a reference, while the table is enabled and the slot holds
    // an entry; null otherwise.
    LPDISPATCH Item(LONG number);

    // Disables the table, then every entry in number order; a detached table does nothing.
    void Detach(LPDISPATCH hardware) override;
    // The table's own sinks, then every entry's, from the last entry to the first.
    void HoldNotifications() override;
    void ReleaseNotifications() override;

    // A record for one entry: its number in the table's number format, then the entry's
    // data, which the entry decodes. A number that names no entry uses the whole record.
    std::size_t OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id) override;
    // A record for the entries first..last (two numbers): with data per entry, each entry in
    // turn decodes its part; with bits, each entry gets one byte holding its bit (least
    // significant bit first, a new byte every eighth entry) until the data runs out. The
    // bytes used; a range that is empty or leaves the table uses the whole record.
    std::size_t OnRangeMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id,
                               BOOL bits) override;

protected:
    // The item block for entries of entrySize bytes each, made once by a device table's
    // constructor before it builds its entries. Throws the memory exception when the block
    // cannot be had.
    CMessageBuffer& CreateItemBlock(std::size_t entrySize);

    LONG GetCountProperty() { return GetCount(); }
    LPUNKNOWN _NewEnum();

    DECLARE_DISPATCH_MAP()

private:
    std::size_t RouteEntries(BYTE type, std::span<const std::uint8_t> data, LONG first, LONG last, IDispatch* sink,
                             LONG id);
    std::size_t RouteBits(BYTE type, std::span<const std::uint8_t> data, LONG first, LONG last, IDispatch* sink,
                          LONG id);

    std::vector<CTableEntry*> m_items;
    std::unique_ptr<CMessageBuffer> m_pItemBlock;
};

}  // namespace corvane::corvhw
