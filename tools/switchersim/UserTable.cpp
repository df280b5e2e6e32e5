/*
 * Lays out a user record on the wire and builds the blank users the table starts with. The whole
 * record moves as a single part, with the same template for reading and writing, so the order of
 * the calls is the order of the bytes.
 */
#include "tools/switchersim/UserTable.h"

namespace switchersim {
namespace {

constexpr std::uint8_t kGroup = 0x88;
constexpr std::uint16_t kBlank = 0x20;
// Names and passwords are plain bytes, whatever the character set of titles.
constexpr std::uint32_t kByteCharacters = 256;

struct WholePart {
    template <typename Wire, typename Record>
    static void Transfer(Wire& wire, Record& r, const RecordContext& context)
    {
        wire.Unsigned(r.logicalNumber, 2);
        // A set size of 256 selects the one-byte form of `Title`.
        wire.Title(r.name, kByteCharacters);
        wire.Title(r.password, kByteCharacters);
        wire.Unsigned(r.priority, 1);
        wire.Number(r.defaultLogonCamera, NumberWidth(context.limits.cameraLimit));
        wire.Unsigned(r.relativeSequences, 1);
        wire.Unsigned(r.acknowledgeAlarmPrivilege, 1);
        wire.Unsigned(r.primaryCameraGroup, 2);
        wire.Unsigned(r.primaryRemotePriority, 1);
    }
};

const RecordPart<UserRecord> kParts[] = {
    MakePart<WholePart, UserRecord>(UserTable::kCode, kGroup),
};

UserRecord BlankUser(const TableLimits& limits)
{
    UserRecord r;
    // These lengths fix how many bytes name and password take in each message, because `Title`
    // goes by the vector's size.
    r.name.assign(limits.userNameLength, kBlank);
    r.password.assign(limits.userPasswordLength, kBlank);
    return r;
}

}  // namespace

UserTable::UserTable(const TableLimits& limits)
    : RecordTable(kDigit, std::vector<UserRecord>(limits.userLimit, BlankUser(limits)), kParts, kCode, limits)
{
}

}  // namespace switchersim
