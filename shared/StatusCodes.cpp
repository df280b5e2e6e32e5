/*
 * Turns a status code into the text shown for it or the name a log uses, from two constant tables.
 * A text is looked up by exact value first; a code that is not listed, or is listed without a
 * text, is then judged by its bits in the table of classes. Names come from the first table alone.
 * No state changes here, so the functions can be called in any order, and the pointers and views
 * they return refer to static data that lasts as long as the program.
 */
#include "shared/StatusCodes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace corvane {

namespace {

// Shared by three link failures: bad settings, no reply and no model prompt. They have the same
// string id too, so only the code or its name tells them apart.
constexpr SStatusText kCheckSetup{63785, "check Transfer/Communication Setup", TextUse::Append};

// Each code has one entry, as the search stops at the first match and would not reach a second. An
// empty {} leaves use at TextUse::None, which sends FindStatusText on to the classes:
// kLinkWriteFailed, 0xA1801016, has bit 31 set and bit 25 clear and so shows "Communication
// error". The Reason texts bring their own leading " - "; the Append texts have no separator.
constexpr SStatusCode kStatusCodes[] = {
    {kPropertyChanged, "kPropertyChanged", {}},
    {kPropertyResent, "kPropertyResent", {}},
    {kProgressDone, "kProgressDone", {}},

    {kSwitcherErrorBase, "kSwitcherErrorBase", {}},
    {kSwitcherOutOfMemory, "kSwitcherOutOfMemory", {63814, " - Process out of memory", TextUse::Reason}},
    {kSequenceDownloadInProgress,
     "kSequenceDownloadInProgress",
     {63815, " - Sequence download already in progress", TextUse::Reason}},
    {kSequenceBeingProgrammed,
     "kSequenceBeingProgrammed",
     {63816, " - A sequence is being programmed (probably from a keyboard)", TextUse::Reason}},
    {kSequenceRunning,
     "kSequenceRunning",
     {63817, " - The sequence is running -- Stop the sequence and retry", TextUse::Reason}},
    {kSequencesTooLong,
     "kSequencesTooLong",
     {63818, " - Sequence too long -- Total steps from all sequences exceed limit", TextUse::Reason}},
    {kSequenceDataInvalid,
     "kSequenceDataInvalid",
     {63819, " - Data invalid; Sequence may contain incomplete steps", TextUse::Reason}},
    {kPacketDataMissing, "kPacketDataMissing", {63820, " - Packet data missing", TextUse::Reason}},
    {kIllegalPacketDataLength, "kIllegalPacketDataLength", {63821, " - Illegal packet data length", TextUse::Reason}},
    {kUnknownTableType, "kUnknownTableType", {63822, " - Table type not recognized by Corvane", TextUse::Reason}},
    {kIncompatibleSoftwareRevisions,
     "kIncompatibleSoftwareRevisions",
     {63823, " - Incompatible Software Revisions", TextUse::Reason}},
    {kIllegalTableData, "kIllegalTableData", {63824, " - Illegal data in table", TextUse::Reason}},
    {kIllegalTableSize, "kIllegalTableSize", {63825, " - Illegal table size", TextUse::Reason}},
    {kIllegalData, "kIllegalData", {63826, " - Illegal data detected", TextUse::Reason}},
    {kLevelOneUserRequired, "kLevelOneUserRequired", {63827, " - At least one level 1 user required", TextUse::Reason}},

    {kGoOnLineClientDocumentDisabled, "kGoOnLineClientDocumentDisabled", {}},
    {kGoOnLineLinkDocumentDisabled, "kGoOnLineLinkDocumentDisabled", {63780, "Corvane went offline", TextUse::Replace}},
    {kGoOnLineLinkDocument, "kGoOnLineLinkDocument", {63781, "Document already online", TextUse::Append}},
    {kGoOnLineInvalidCapacity, "kGoOnLineInvalidCapacity", {63782, "Invalid system capacity", TextUse::Append}},
    {kPortInUse, "kPortInUse", {63784, "Incompatible system already online", TextUse::Append}},
    {kLinkBadSettings, "kLinkBadSettings", kCheckSetup},
    {kLinkBadDataBits,
     "kLinkBadDataBits",
     {63787, "Offline - 8 data bits required - check Transfer/Communication Setup", TextUse::Replace}},
    {kLinkNoReply, "kLinkNoReply", kCheckSetup},
    {kLinkBadUser, "kLinkBadUser", {63788, "Invalid user number", TextUse::Append}},
    {kLinkBadPassword, "kLinkBadPassword", {63789, "Invalid user password", TextUse::Append}},
    {kLinkNotSystemManager,
     "kLinkNotSystemManager",
     {63790, "System Administrator privilege required", TextUse::Append}},
    {kLinkNoModelPrompt, "kLinkNoModelPrompt", kCheckSetup},
    {kLinkUnknownModel, "kLinkUnknownModel", {63791, "Unknown Corvane model", TextUse::Append}},
    {kLinkWrongModel, "kLinkWrongModel", {63792, "Incorrect Corvane model", TextUse::Append}},
    {kLinkBadRevision, "kLinkBadRevision", {63793, "Old Corvane Software revision", TextUse::Append}},
    {kLinkBadCapacityBlock, "kLinkBadCapacityBlock", {63794, "System capacity data error", TextUse::Replace}},
    {kLinkIncompatibleCapacity,
     "kLinkIncompatibleCapacity",
     {63795, "System capacity data incompatible revision", TextUse::Append}},
    {kLinkUnexpectedException, "kLinkUnexpectedException", {63796, "Corvane initialization error", TextUse::Append}},
    {kLinkCapacityDiffers,
     "kLinkCapacityDiffers",
     {63797, "Corvane firmware incompatible.  Refer to manual for upgrade information", TextUse::Append}},
    {kLinkNoBinaryAcknowledgement,
     "kLinkNoBinaryAcknowledgement",
     {63798, "Corvane binary control mode failed", TextUse::Replace}},
    {kRealTimeNotInitialized,
     "kRealTimeNotInitialized",
     {63799, "Real-time initialization data not received", TextUse::Replace}},
    {kAttachedNotOnLine, "kAttachedNotOnLine", {63800, "Corvane real-time processing failed", TextUse::Replace}},
    {kLinkWriteFailed, "kLinkWriteFailed", {}},
    {kLinkWrongBaudRate, "kLinkWrongBaudRate", {}},
    {kRemoteRevisionsIncompatible, "kRemoteRevisionsIncompatible", {}},
    {kLinkDualNeedsNewerVersion, "kLinkDualNeedsNewerVersion", {}},
    {kAttachRefused, "kAttachRefused", {}},
    {kSystemTimeOutOfRange, "kSystemTimeOutOfRange", {}},
    {kNotDualDocument, "kNotDualDocument", {}},
    {kMirroringIsEnabled, "kMirroringIsEnabled", {}},
    {kControllerSwitchRunning, "kControllerSwitchRunning", {}},
    {kOtherControllerInUse, "kOtherControllerInUse", {}},
    {kControllerLinkMissing, "kControllerLinkMissing", {}},
    {kNoControllerInUse, "kNoControllerInUse", {}},
    {kSpecificationVersionsDiffer, "kSpecificationVersionsDiffer", {}},
    {kNotSupportedBySpecification, "kNotSupportedBySpecification", {}},
    {kBroadcastingMessageRefused, "kBroadcastingMessageRefused", {}},
    {kServerAlreadyInitialized, "kServerAlreadyInitialized", {}},
    {kServerNullDocument, "kServerNullDocument", {}},
    {kServerInvalidArgument, "kServerInvalidArgument", {}},
    {kServerAttachFailed, "kServerAttachFailed", {}},
    {kServerPagesFailed, "kServerPagesFailed", {}},
    {kSupervisorAlreadyRunning, "kSupervisorAlreadyRunning", {}},

    {kFileNotFound,
     "kFileNotFound",
     {63779, "Remote host not found, running old CORVHW.EXE, or wrong Comm Port specified", TextUse::Replace}},
    {kWaitTimedOut, "kWaitTimedOut", {}},
    {kSerialReadAborted, "kSerialReadAborted", {}},
    {kCommEventTimedOut, "kCommEventTimedOut", {}},
    {kSerialBufferCancelled, "kSerialBufferCancelled", {}},
};

// The texts of codes without one of their own, by the code's bits; the first match counts.
struct SStatusClass {
    // A code is in the class when code & mask equals bits, so a bit set in bits but not in mask
    // would keep the row from matching anything.
    std::uint32_t mask;
    std::uint32_t bits;
    SStatusText shown;
};

constexpr std::uint32_t kIrqBusyError = 0x045F;

// The narrow row must stay ahead of the broad one after it: 0x8007045F masked with 0x8200FFFF
// gives 0x8000045F and takes the IRQ text, but it meets the second row as well, which would claim
// it if it came first. The last two rows differ in bit 25 and cannot both match. A code with bit
// 31 clear, such as 0, matches no row.
constexpr SStatusClass kStatusClasses[] = {
    {0x8200FFFF,
     0x80000000 | kIrqBusyError,
     {63803, "Offline - IRQ Busy - check other applications for conflicts", TextUse::Replace}},
    {0x82000000, 0x80000000, {63802, "Communication error", TextUse::Append}},
    {0x82000000, 0x82000000, {63801, "Unknown Corvane error", TextUse::Append}},
};

}  // namespace

// Compares the whole value, so the progress word 0x20000032 (50 percent) finds nothing, although
// kPropertyChanged and kProgressDone at the ends of that range have entries.
const SStatusCode* FindStatusCode(HRESULT code)
{
    const auto* entry = std::find_if(std::begin(kStatusCodes), std::end(kStatusCodes),
                                     [code](const SStatusCode& e) { return e.code == code; });
    return entry == std::end(kStatusCodes) ? nullptr : entry;
}

const SStatusText* FindStatusText(HRESULT code)
{
    // Finding an entry is not enough: kWaitTimedOut is listed without a text and must go on to its
    // class, where 0x80070102 gives "Communication error". The null test comes first because an
    // unlisted code has no entry to read.
    if (const SStatusCode* entry = FindStatusCode(code); entry && entry->shown.use != TextUse::None)
        return &entry->shown;
    return FindStatusClassText(code);
}

// Does not consult the code table, so kLinkBadUser (0xA1801008) gives "Communication error" here
// but "Invalid user number" from FindStatusText.
const SStatusText* FindStatusClassText(HRESULT code)
{
    // HRESULT is signed; the cast keeps its 32 bits and makes the comparison with the masks
    // unsigned.
    const auto bits = static_cast<std::uint32_t>(code);
    for (const SStatusClass& c : kStatusClasses) {
        if ((bits & c.mask) == c.bits)
            return &c.shown;
    }
    return nullptr;
}

// Drops the string id and the use, so a caller that has to place the text in a message needs
// FindStatusText. The empty view has a null data pointer; go by its length.
std::string_view ResultText(HRESULT code)
{
    const SStatusText* text = FindStatusText(code);
    return text ? text->text : std::string_view();
}

// There is no fallback to a class: 0x80004005 has no name, though ResultText gives "Communication
// error" for it.
std::string_view StatusName(HRESULT code)
{
    const SStatusCode* entry = FindStatusCode(code);
    return entry ? entry->name : std::string_view();
}

}  // namespace corvane
