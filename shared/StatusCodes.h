// The system's status codes: the status words that sinks hear, the switcher's table error
// codes, the hardware server's results and the link's own statuses. Each code has one name
// here and, where the configuration server shows one, its text with the string id it has
// in that server's string table and the way the text enters the message it is shown in.
#pragma once

#include "platform/win32/Types.h"

#include <string_view>

namespace corvane {

// Status words of the event-sink calls. A transfer's sink hears progress as
// kPropertyChanged + percent (0 to 100), up to kProgressDone, then 0 or a failure.
inline constexpr HRESULT kPropertyChanged = 0x20000000;
inline constexpr HRESULT kPropertyResent = 0x20000001;
inline constexpr HRESULT kProgressDone = 0x20000064;

// The switcher's table error codes: a switcher result c other than 0 arrives as
// kSwitcherErrorBase | c. The mirroring digest check also answers kSwitcherErrorBase alone
// for equal digests.
inline constexpr HRESULT kSwitcherErrorBase = static_cast<HRESULT>(0xA0000000);
inline constexpr HRESULT kSwitcherOutOfMemory = static_cast<HRESULT>(0xA0000080);
inline constexpr HRESULT kSequenceDownloadInProgress = static_cast<HRESULT>(0xA0000083);
inline constexpr HRESULT kSequenceBeingProgrammed = static_cast<HRESULT>(0xA0000084);
inline constexpr HRESULT kSequenceRunning = static_cast<HRESULT>(0xA0000085);
inline constexpr HRESULT kSequencesTooLong = static_cast<HRESULT>(0xA0000086);
inline constexpr HRESULT kSequenceDataInvalid = static_cast<HRESULT>(0xA0000180);
inline constexpr HRESULT kPacketDataMissing = static_cast<HRESULT>(0xA0000181);
inline constexpr HRESULT kIllegalPacketDataLength = static_cast<HRESULT>(0xA0000182);
inline constexpr HRESULT kUnknownTableType = static_cast<HRESULT>(0xA1801201);
inline constexpr HRESULT kIncompatibleSoftwareRevisions = static_cast<HRESULT>(0xA1801202);
inline constexpr HRESULT kIllegalTableData = static_cast<HRESULT>(0xA1801203);
inline constexpr HRESULT kIllegalTableSize = static_cast<HRESULT>(0xA1801204);
inline constexpr HRESULT kIllegalData = static_cast<HRESULT>(0xA1801205);
inline constexpr HRESULT kLevelOneUserRequired = static_cast<HRESULT>(0xA1971201);
// A camera's query (device information, position) that the switcher took and did not answer
// in time.
inline constexpr HRESULT kCameraQueryTimedOut = static_cast<HRESULT>(0xA0000221);

// The hardware server's results of going on line. kGoOnLineClientDocumentDisabled also
// stands for a closed port or a link already in data-link mode, for a failed registration
// with the dispatcher and for a partner server's reply that cannot be used.
inline constexpr HRESULT kGoOnLineClientDocumentDisabled = static_cast<HRESULT>(0xA1801000);
inline constexpr HRESULT kGoOnLineLinkDocumentDisabled = static_cast<HRESULT>(0xA1801001);
inline constexpr HRESULT kGoOnLineLinkDocument = static_cast<HRESULT>(0xA1801002);
inline constexpr HRESULT kGoOnLineInvalidCapacity = static_cast<HRESULT>(0xA1801003);
inline constexpr HRESULT kPortInUse = static_cast<HRESULT>(0xA1801004);
inline constexpr HRESULT kLinkBadSettings = static_cast<HRESULT>(0xA1801005);
inline constexpr HRESULT kLinkBadDataBits = static_cast<HRESULT>(0xA1801006);
inline constexpr HRESULT kLinkNoReply = static_cast<HRESULT>(0xA1801007);
inline constexpr HRESULT kLinkBadUser = static_cast<HRESULT>(0xA1801008);
inline constexpr HRESULT kLinkBadPassword = static_cast<HRESULT>(0xA1801009);
inline constexpr HRESULT kLinkNotSystemManager = static_cast<HRESULT>(0xA180100A);
inline constexpr HRESULT kLinkNoModelPrompt = static_cast<HRESULT>(0xA180100B);
inline constexpr HRESULT kLinkUnknownModel = static_cast<HRESULT>(0xA180100C);
inline constexpr HRESULT kLinkWrongModel = static_cast<HRESULT>(0xA180100D);
inline constexpr HRESULT kLinkBadRevision = static_cast<HRESULT>(0xA180100E);
inline constexpr HRESULT kLinkBadCapacityBlock = static_cast<HRESULT>(0xA180100F);
inline constexpr HRESULT kLinkIncompatibleCapacity = static_cast<HRESULT>(0xA1801010);
inline constexpr HRESULT kLinkUnexpectedException = static_cast<HRESULT>(0xA1801011);
inline constexpr HRESULT kLinkCapacityDiffers = static_cast<HRESULT>(0xA1801012);
inline constexpr HRESULT kLinkNoBinaryAcknowledgement = static_cast<HRESULT>(0xA1801013);
inline constexpr HRESULT kRealTimeNotInitialized = static_cast<HRESULT>(0xA1801014);
inline constexpr HRESULT kAttachedNotOnLine = static_cast<HRESULT>(0xA1801015);
inline constexpr HRESULT kLinkWriteFailed = static_cast<HRESULT>(0xA1801016);
inline constexpr HRESULT kLinkWrongBaudRate = static_cast<HRESULT>(0xA1801017);
inline constexpr HRESULT kRemoteRevisionsIncompatible = static_cast<HRESULT>(0xA1801018);
inline constexpr HRESULT kLinkDualNeedsNewerVersion = static_cast<HRESULT>(0xA1801019);
inline constexpr HRESULT kAttachRefused = static_cast<HRESULT>(0xA180101A);
// A SystemTime put of a date outside the years 100 to 9999.
inline constexpr HRESULT kSystemTimeOutOfRange = static_cast<HRESULT>(0xA1801101);
// Refusals of ControllerInUse and ControllerMirroringEnabled: not a valid dual document,
// mirroring is enabled, a controller switch or mirroring operation runs, the other
// controller is in use, the requested (primary, back-up) link is missing, no controller is
// in use, the two controllers' specification versions differ.
inline constexpr HRESULT kNotDualDocument = static_cast<HRESULT>(0xA1801102);
inline constexpr HRESULT kMirroringIsEnabled = static_cast<HRESULT>(0xA1801103);
inline constexpr HRESULT kControllerSwitchRunning = static_cast<HRESULT>(0xA1801104);
inline constexpr HRESULT kOtherControllerInUse = static_cast<HRESULT>(0xA1801105);
inline constexpr HRESULT kControllerLinkMissing = static_cast<HRESULT>(0xA1801106);
inline constexpr HRESULT kNoControllerInUse = static_cast<HRESULT>(0xA1801107);
inline constexpr HRESULT kSpecificationVersionsDiffer = static_cast<HRESULT>(0xA1801108);
// An operation that the specification version of the controller in use does not know yet.
inline constexpr HRESULT kNotSupportedBySpecification = static_cast<HRESULT>(0xA1801109);
// A BroadcastingMessage put of true: a monitor's broadcast message is only taken off.
inline constexpr HRESULT kBroadcastingMessageRefused = static_cast<HRESULT>(0xA1949101);

// The answers of the status server's and the supervisor's Initialize: already initialised,
// a null document, an argument out of range, documents that cannot be attached, status
// pages that cannot be built, another supervisor running on this computer.
inline constexpr HRESULT kServerAlreadyInitialized = static_cast<HRESULT>(0x80040250);
inline constexpr HRESULT kServerNullDocument = static_cast<HRESULT>(0x80040251);
inline constexpr HRESULT kServerInvalidArgument = static_cast<HRESULT>(0x80040252);
inline constexpr HRESULT kServerAttachFailed = static_cast<HRESULT>(0x80040253);
inline constexpr HRESULT kServerPagesFailed = static_cast<HRESULT>(0x80040255);
inline constexpr HRESULT kSupervisorAlreadyRunning = static_cast<HRESULT>(0x80040257);
// The status options of a configuration file lack their storage, stream or status server.
inline constexpr HRESULT kStatusOptionsUnavailable = 1;
// The status server's GetEventOptions: the operator changed nothing.
inline constexpr HRESULT kEventOptionsUnchanged = 1;

// Win32 errors as the link reports them: a missing port or pipe, a wait that timed out, a
// read or write the driver aborted after a line error, a WaitForCommEvent or a serial write
// that timed out.
inline constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002);
inline constexpr HRESULT kWaitTimedOut = static_cast<HRESULT>(0x80070102);
inline constexpr HRESULT kSerialReadAborted = static_cast<HRESULT>(0x800703E3);
inline constexpr HRESULT kCommEventTimedOut = static_cast<HRESULT>(0x800705B4);
// A serial buffer dropped before it was sent or read.
inline constexpr HRESULT kSerialBufferCancelled = static_cast<HRESULT>(0xA00704C7);

// How a code's text enters the message that shows it.
enum class TextUse {
    None,     // the code has no text of its own
    Reason,   // appended to "Download Not Successful" or "Upload Not Successful"
    Append,   // appended to "Corvane online attempt failed --"
    Replace,  // shown in place of "Corvane online attempt failed --"
};

struct SStatusText {
    UINT stringId = 0;  // in the configuration server's string table; 0 for none
    std::string_view text;
    TextUse use = TextUse::None;
};

struct SStatusCode {
    HRESULT code;
    std::string_view name;
    SStatusText shown;  // empty for a code without a text of its own
};

// The entry of code; null for a code the system does not define.
const SStatusCode* FindStatusCode(HRESULT code);

// The text the system shows for code: the code's own; for a code without one, that of its
// class: "Communication error" when bit 31 is set and bit 25 is clear (the IRQ busy text
// when the low 16 bits are the Win32 error 0x045F), "Unknown Corvane error" when both are
// set. Null for any other code.
const SStatusText* FindStatusText(HRESULT code);

// The text of code's class alone, by its bits as FindStatusText tells them, whatever text the
// code has of its own; null for a code of no class.
const SStatusText* FindStatusClassText(HRESULT code);

// FindStatusText's text; empty when there is none.
std::string_view ResultText(HRESULT code);

// The name of code for logs ("kLinkNoReply"); empty for a code the system does not define.
std::string_view StatusName(HRESULT code);

}  // namespace corvane
