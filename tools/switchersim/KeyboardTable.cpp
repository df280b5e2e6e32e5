/*
 * Describes how a keyboard's record travels and sets up the blank table. Each layout is written
 * once and instantiated for reading and for writing, so both directions keep the same field order.
 * The base class picks a layout by its code from the parts list and runs it for each entry in the
 * range. What a keyboard does now is kept apart from the records, so loads, saves and digests do
 * not touch it.
 */
#include "tools/switchersim/KeyboardTable.h"

namespace switchersim {
namespace {

constexpr std::uint8_t kGroupLockout = 0x80;
constexpr std::uint8_t kGroupRecord = 0x90;
constexpr std::uint16_t kFirstVersionWithTitle = 404;
constexpr std::uint16_t kFirstVersionWithVideoLoss = 563;
constexpr std::uint16_t kFirstVersionWithAudio = 564;
constexpr std::uint16_t kBlank = 0x20;

struct LockoutPart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext&)
    {
        wire.Bits(r.lockedUsers);
    }
};

struct GeneralPart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        const TableLimits& limits = context.limits;
        wire.Unsigned(r.logicalNumber, 2);
        // The version decides which optional fields are on the wire: at 563 the title and the
        // video loss byte travel but the audio byte does not. A load that skips a field keeps its
        // stored value, since it works on a copy of the current record.
        if (limits.specificationVersion >= kFirstVersionWithTitle) {
            wire.Title(r.title, limits.characterSetSize);
        }
        wire.Unsigned(r.enabled, 1);
        wire.Number(r.defaultMonitor, NumberWidth(limits.monitorLimit));
        if (limits.specificationVersion >= kFirstVersionWithVideoLoss) {
            wire.Unsigned(r.enableVideoLossResponse, 1);
        }
        if (limits.specificationVersion >= kFirstVersionWithAudio) {
            wire.Unsigned(r.enableAudioControl, 1);
        }
    }
};

// Reuses the two part layouts, lockouts first, so a field added to either also reaches the whole
// record and its digest.
struct WholePart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        LockoutPart::Transfer(wire, r, context);
        GeneralPart::Transfer(wire, r, context);
    }
};

const RecordPart<KeyboardRecord> kParts[] = {
    MakePart<LockoutPart, KeyboardRecord>(KeyboardTable::kLockoutCode, kGroupLockout),
    MakePart<GeneralPart, KeyboardRecord>(KeyboardTable::kGeneralCode, kGroupRecord),
    MakePart<WholePart, KeyboardRecord>(KeyboardTable::kWholeCode, kGroupRecord),
};

// The lockout set and the title get their sizes here, as the layouts pass no length for either.
KeyboardRecord BlankKeyboard(const TableLimits& limits)
{
    KeyboardRecord r;
    r.lockedUsers.resize(limits.UserSetSize());
    r.title.assign(limits.keyboardTitleLength, kBlank);
    return r;
}

}  // namespace

// Records and states are both sized by the keyboard limit, so number n means the same keyboard in
// each.
KeyboardTable::KeyboardTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<KeyboardRecord>(limits.keyboardLimit, BlankKeyboard(limits)), kParts, kWholeCode,
                  limits),
      states_(limits.keyboardLimit)
{
}

}  // namespace switchersim
