/*
 * Keeps entry number n at index n - 1 of a vector and passes calls and switcher records on to the
 * entries. A record's leading number, or pair of numbers, is decoded first and the rest goes to
 * the entries it names; the byte count returned tells the caller where the next record starts.
 * GetItem does the bounds check that the routing relies on, so a number outside the table ends as
 * a null entry.
 */
#include "corvhw/core/objects/CorvaneTable.h"

#include "corvhw/core/objects/TableEnumerator.h"

#include "shared/TableDispids.h"

#include "platform/mfc/Exceptions.h"

#include <algorithm>

namespace corvane::corvhw {

namespace {

constexpr std::size_t kEntriesPerBitByte = 8;

}  // namespace

// The slot count comes from the number format, which the base constructor has set up by the time
// m_items is built.
CCorvaneTable::CCorvaneTable(IObjectDocument* document, DWORD count)
    : CNumberedConfigurationObject(document, count), m_items(GetNumberFormat().GetCount(), nullptr)
{
}

CCorvaneTable::~CCorvaneTable()
{
    // Entries may live inside the item block, so all of them are released before the block is
    // freed below.
    for (CTableEntry*& item : m_items) {
        if (item != nullptr)
            item->InternalRelease();
        item = nullptr;
    }
    m_items.clear();
    m_pItemBlock.reset();
}

void CCorvaneTable::SetItem(LONG number, CTableEntry* item)
{
    if (number < 1 || number > GetCount())
        return;
    CTableEntry*& slot = m_items[static_cast<std::size_t>(number - 1)];
    // A null item empties the slot and still releases the entry that was there.
    if (slot != nullptr && slot != item)
        slot->InternalRelease();
    slot = item;
}

CTableEntry* CCorvaneTable::GetItem(LONG number) const
{
    if (number < 1 || number > GetCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(number - 1)];
}

LPDISPATCH CCorvaneTable::Item(LONG number)
{
    CTableEntry* item = IsEnabled() ? GetItem(number) : nullptr;
    return item == nullptr ? nullptr : item->GetIDispatch(TRUE);
}

LPUNKNOWN CCorvaneTable::_NewEnum()
{
    return new CTableEnumerator(*this);
}

void CCorvaneTable::Detach(LPDISPATCH hardware)
{
    if (!IsEnabled())
        return;
    // Lives until the function returns, so the hold also spans the Detach calls of the entries.
    const CSinkList::COwnerHold hold(GetSinkList());
    CNumberedConfigurationObject::Detach(hardware);
    for (CTableEntry* item : m_items) {
        if (item != nullptr)
            item->Detach(hardware);
    }
}

void CCorvaneTable::HoldNotifications()
{
    CNumberedConfigurationObject::HoldNotifications();
    std::for_each(m_items.rbegin(), m_items.rend(), [](CTableEntry* item) {
        if (item != nullptr)
            item->HoldNotifications();
    });
}

void CCorvaneTable::ReleaseNotifications()
{
    CNumberedConfigurationObject::ReleaseNotifications();
    std::for_each(m_items.rbegin(), m_items.rend(), [](CTableEntry* item) {
        if (item != nullptr)
            item->ReleaseNotifications();
    });
}

std::size_t CCorvaneTable::OnEntryMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id)
{
    LONG number = 0;
    const std::size_t used = GetNumberFormat().Decode(data, number);
    CTableEntry* item = GetItem(number);
    if (item == nullptr)
        return data.size();
    // The entry's answer is capped at what is left: with 5 bytes, 2 used by the number and an
    // entry claiming 10, the result is 2 + 3 = 5.
    return used + std::min(item->OnEntryMessage(type, data.subspan(used), sink, id), data.size() - used);
}

std::size_t CCorvaneTable::OnRangeMessage(BYTE type, std::span<const std::uint8_t> data, IDispatch* sink, LONG id,
                                          BOOL bits)
{
    LONG first = 0;
    LONG last = 0;
    std::size_t used = GetNumberFormat().Decode(data, first);
    used += GetNumberFormat().Decode(data.subspan(used), last);
    // A first number left at 0 fails here, and so does a last number left at 0 after a positive
    // first.
    if (first == 0 || last > GetCount() || last < first)
        return data.size();
    const std::span<const std::uint8_t> rest = data.subspan(used);
    return used +
           (bits ? RouteBits(type, rest, first, last, sink, id) : RouteEntries(type, rest, first, last, sink, id));
}

std::size_t CCorvaneTable::RouteEntries(BYTE type, std::span<const std::uint8_t> data, LONG first, LONG last,
                                        IDispatch* sink, LONG id)
{
    std::size_t used = 0;
    // Entries share the data back to back, each starting where the previous one stopped. Once it
    // is used up, the remaining entries are still called, with an empty span.
    for (LONG number = first; number <= last; ++number) {
        CTableEntry* item = GetItem(number);
        // Without the entry nobody knows where its data ends.
        if (item == nullptr)
            return data.size();
        used += std::min(item->OnEntryMessage(type, data.subspan(used), sink, id), data.size() - used);
    }
    return used;
}

// For the range 3..12, entry 12 has index 9 and so reads bit 1 of byte 1; the whole range uses 2
// bytes. With only 1 byte of data, entries 3 to 10 are served and the loop stops at 11.
std::size_t CCorvaneTable::RouteBits(BYTE type, std::span<const std::uint8_t> data, LONG first, LONG last,
                                     IDispatch* sink, LONG id)
{
    std::size_t bytes = 0;
    for (LONG number = first; number <= last; ++number) {
        const auto index = static_cast<std::size_t>(number - first);
        const std::size_t byte = index / kEntriesPerBitByte;
        if (byte >= data.size())
            break;
        bytes = byte + 1;
        const std::uint8_t bit[] = {static_cast<std::uint8_t>(data[byte] >> (index % kEntriesPerBitByte) & 1)};
        // An empty slot is just skipped, since the position of every later bit is known without
        // it.
        if (CTableEntry* item = GetItem(number))
            item->OnEntryMessage(type, bit, sink, id);
    }
    return bytes;
}

// Needs m_items at its final size. A second call would free the earlier block under any entries
// built in it.
CMessageBuffer& CCorvaneTable::CreateItemBlock(std::size_t entrySize)
{
    m_pItemBlock = std::make_unique<CMessageBuffer>(entrySize * m_items.size());
    // A failed allocation shows as a buffer smaller than requested.
    if (m_pItemBlock->GetSize() < entrySize * m_items.size())
        AfxThrowMemoryException();
    return *m_pItemBlock;
}

// _NewEnum is listed under the table's own DISPID and under the standard DISPID_NEWENUM, which For
// Each loops ask for.
BEGIN_DISPATCH_MAP(CCorvaneTable, CNumberedConfigurationObject)
    DISP_PROPERTY_EX_ID(CCorvaneTable, "Count", TableDispid::Count, GetCountProperty, SetNotSupported, VT_I4)
    DISP_FUNCTION_ID(CCorvaneTable, "Item", TableDispid::Item, Item, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION_ID(CCorvaneTable, "_NewEnum", TableDispid::NewEnum, _NewEnum, VT_UNKNOWN, VTS_NONE)
    DISP_DEFVALUE_ID(CCorvaneTable, TableDispid::Item)
    DISP_FUNCTION_ID(CCorvaneTable, "_NewEnum", DISPID_NEWENUM, _NewEnum, VT_UNKNOWN, VTS_NONE)
END_DISPATCH_MAP()

}  // namespace corvane::corvhw
