// The texts of table transfers and of going on line, as the operator reads them: every
// transfer reason and every going-on-line result comes from the string table under the id
// the status-code table gives it.
#include "corv/core/TransferTexts.h"

#include "shared/ErrorCodes.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Errors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace corvane::corv {

namespace {

// Compares the complete texts an operator gets for a table transfer and for going on line.
// LockoutSubject derives a subject from a table's name, TransferStartText announces the transfer,
// TransferEndText reports its outcome from a status, and OnLineResultText does the same for an
// attempt to go on line. The two status functions are checked code by code, including codes that
// have no text of their own and fall back to a general one.
constexpr TransferDirection kDown = TransferDirection::Download;
constexpr TransferDirection kUp = TransferDirection::Upload;

// Gives EXPECT_EQ a std::string, which it compares by content and prints readably.
std::string Text(const CString& text)
{
    return text.GetString();
}

struct SubjectCase {
    const char* owner;
    const char* subject;
};

// What stands before the first "Table" is kept and "Lockout Tables" put after it: "Camera Table"
// leaves "Camera " and gives "Camera Lockout Tables". "Monitor Table Table" shows that the first
// match counts, not the last. If the word is missing, or nothing stands before it, the result is
// "Lockout Tables" alone.
TEST(LockoutSubjectTest, CutsTheOwnersNameBeforeItsFirstTable)
{
    const SubjectCase cases[] = {
        {"Camera Table", "Camera Lockout Tables"},
        {"Monitor Table Table", "Monitor Lockout Tables"},
        {"Keyboards", "Lockout Tables"},
        {"Table", "Lockout Tables"},
        {"", "Lockout Tables"},
    };
    for (const SubjectCase& c : cases)
        EXPECT_EQ(Text(LockoutSubject(c.owner)), c.subject) << c.owner;
}

struct StartCase {
    TransferDirection direction;
    const char* subject;
    const char* owner;
    const char* text;
};

// A subject that is not empty wins over the owner, so lockout tables can be announced under the
// name LockoutSubject makes. When the owner is used, "CTS Actions Table" is shown as "Duocom
// Actions Table". With both empty the text ends after the verb and its blank.
TEST(TransferStartTextTest, NamesTheSubjectOrElseTheOwnerTable)
{
    const StartCase cases[] = {
        {kDown, "", "Camera Table", "Downloading Camera Table"},
        {kUp, "", "Camera Table", "Uploading Camera Table"},
        {kDown, "Sequence", "Sequence Table", "Downloading Sequence"},
        {kUp, "Camera Lockout Tables", "Camera Table", "Uploading Camera Lockout Tables"},
        {kDown, "", "CTS Actions Table", "Downloading Duocom Actions Table"},
        {kUp, "", "CTS Actions Table", "Uploading Duocom Actions Table"},
        {kDown, "", "", "Downloading "},
    };
    for (const StartCase& c : cases)
        EXPECT_EQ(Text(TransferStartText(c.direction, c.subject, c.owner)), c.text) << c.owner << "/" << c.subject;
}

// The label becomes the last part of the test's name, so it must be unique within the list and
// hold only letters, digits and underscores, as GoogleTest demands.
struct EndCase {
    const char* label;
    TransferDirection direction;
    HRESULT status;
    const char* text;
};

// Without this operator GoogleTest would print a failing case as raw bytes.
std::ostream& operator<<(std::ostream& out, const EndCase& c)
{
    return out << c.label;
}

class TransferEndTextTest : public ::testing::TestWithParam<EndCase> {};

// The " - " appears only together with a reason, so a status without one must end right after
// "Successful", with no separator left hanging.
TEST_P(TransferEndTextTest, AppendsTheReasonOfAFailureDirectly)
{
    EXPECT_EQ(Text(TransferEndText(GetParam().direction, GetParam().status)), GetParam().text);
}

// The last four rows are failures without a transfer reason: a general error, a code that belongs
// to going on line, a switcher code with no text and a change broadcast. They must give the bare
// failure text and not borrow one from elsewhere: kLinkBadUser has a text in OnLineResultText but
// none here.
INSTANTIATE_TEST_SUITE_P(
    Statuses, TransferEndTextTest,
    ::testing::Values(
        EndCase{"DownloadDone", kDown, S_OK, "Download Successful"},
        EndCase{"UploadDone", kUp, S_OK, "Upload Successful"},
        EndCase{"OutOfMemory", kDown, kSwitcherOutOfMemory, "Download Not Successful - Process out of memory"},
        EndCase{"SequenceDownloading", kDown, kSequenceDownloadInProgress,
                "Download Not Successful - Sequence download already in progress"},
        EndCase{"SequenceProgrammed", kDown, kSequenceBeingProgrammed,
                "Download Not Successful - A sequence is being programmed (probably from a keyboard)"},
        EndCase{"SequenceRunning", kUp, kSequenceRunning,
                "Upload Not Successful - The sequence is running -- Stop the sequence and retry"},
        EndCase{"SequencesTooLong", kDown, kSequencesTooLong,
                "Download Not Successful - Sequence too long -- Total steps from all sequences exceed limit"},
        EndCase{"SequenceDataInvalid", kDown, kSequenceDataInvalid,
                "Download Not Successful - Data invalid; Sequence may contain incomplete steps"},
        EndCase{"PacketDataMissing", kUp, kPacketDataMissing, "Upload Not Successful - Packet data missing"},
        EndCase{"PacketLength", kDown, kIllegalPacketDataLength,
                "Download Not Successful - Illegal packet data length"},
        EndCase{"UnknownTable", kDown, kUnknownTableType,
                "Download Not Successful - Table type not recognized by Corvane"},
        EndCase{"Revisions", kUp, kIncompatibleSoftwareRevisions,
                "Upload Not Successful - Incompatible Software Revisions"},
        EndCase{"TableData", kDown, kIllegalTableData, "Download Not Successful - Illegal data in table"},
        EndCase{"TableSize", kDown, kIllegalTableSize, "Download Not Successful - Illegal table size"},
        EndCase{"IllegalData", kUp, kIllegalData, "Upload Not Successful - Illegal data detected"},
        EndCase{"LevelOneUser", kDown, kLevelOneUserRequired,
                "Download Not Successful - At least one level 1 user required"},
        EndCase{"Unspecified", kDown, E_FAIL, "Download Not Successful"},
        EndCase{"GoingOnLineCode", kUp, kLinkBadUser, "Upload Not Successful"},
        EndCase{"SwitcherCodeWithoutReason", kDown, kSwitcherErrorBase | 5, "Download Not Successful"},
        EndCase{"ChangeBroadcastAsResult", kDown, kPropertyResent, "Download Not Successful"}),
    [](const auto& info) { return std::string(info.param.label); });

// As with EndCase, the label names the test and has to be unique and free of blanks and
// punctuation.
struct OnLineCase {
    const char* label;
    HRESULT status;
    const char* text;
};

std::ostream& operator<<(std::ostream& out, const OnLineCase& c)
{
    return out << c.label;
}

class OnLineResultTextTest : public ::testing::TestWithParam<OnLineCase> {};

// The result takes one of two shapes: the failure prefix with a reason behind it, or a sentence
// that stands alone, such as "Corvane went offline". Which one applies depends on the code, so
// each row spells out the whole text.
TEST_P(OnLineResultTextTest, FollowsOrReplacesTheFailureText)
{
    EXPECT_EQ(Text(OnLineResultText(GetParam().status)), GetParam().text);
}

// A macro, because adjacent string literals join at compile time and a constant array could not be
// joined that way. No blank follows the dashes, so a full text reads "Corvane online attempt
// failed --Invalid user number".
#define FAILED_TEXT "Corvane online attempt failed --"

// Codes without a text of their own fall back by class: kLinkWriteFailed, a plain Windows error
// and even the transfer reason kSequenceRunning become "Communication error". 0xA2000001, with
// bits 31 and 25 set, is an unknown Corvane error; the cast is needed because the value exceeds a
// signed HRESULT. 0x12345678 has bit 25 but not bit 31 and gets the prefix with nothing behind it.
// COM's SUCCEEDED would accept that value, so success here cannot be judged by the sign.
INSTANTIATE_TEST_SUITE_P(
    Results, OnLineResultTextTest,
    ::testing::Values(
        OnLineCase{"Online", S_OK, "Corvane Online"},
        OnLineCase{"HostNotFound", kFileNotFound,
                   "Remote host not found, running old CORVHW.EXE, or wrong Comm Port specified"},
        OnLineCase{"WentOffline", kGoOnLineLinkDocumentDisabled, "Corvane went offline"},
        OnLineCase{"AlreadyOnline", kGoOnLineLinkDocument, FAILED_TEXT "Document already online"},
        OnLineCase{"InvalidCapacity", kGoOnLineInvalidCapacity, FAILED_TEXT "Invalid system capacity"},
        OnLineCase{"PortInUse", kPortInUse, FAILED_TEXT "Incompatible system already online"},
        OnLineCase{"BadSettings", kLinkBadSettings, FAILED_TEXT "check Transfer/Communication Setup"},
        OnLineCase{"DataBits", kLinkBadDataBits, "Offline - 8 data bits required - check Transfer/Communication Setup"},
        OnLineCase{"NoReply", kLinkNoReply, FAILED_TEXT "check Transfer/Communication Setup"},
        OnLineCase{"BadUser", kLinkBadUser, FAILED_TEXT "Invalid user number"},
        OnLineCase{"BadPassword", kLinkBadPassword, FAILED_TEXT "Invalid user password"},
        OnLineCase{"NotSystemManager", kLinkNotSystemManager, FAILED_TEXT "System Administrator privilege required"},
        OnLineCase{"NoModelPrompt", kLinkNoModelPrompt, FAILED_TEXT "check Transfer/Communication Setup"},
        OnLineCase{"UnknownModel", kLinkUnknownModel, FAILED_TEXT "Unknown Corvane model"},
        OnLineCase{"WrongModel", kLinkWrongModel, FAILED_TEXT "Incorrect Corvane model"},
        OnLineCase{"OldRevision", kLinkBadRevision, FAILED_TEXT "Old Corvane Software revision"},
        OnLineCase{"CapacityBlock", kLinkBadCapacityBlock, "System capacity data error"},
        OnLineCase{"CapacityRevision", kLinkIncompatibleCapacity,
                   FAILED_TEXT "System capacity data incompatible revision"},
        OnLineCase{"Initialisation", kLinkUnexpectedException, FAILED_TEXT "Corvane initialization error"},
        OnLineCase{"Firmware", kLinkCapacityDiffers,
                   FAILED_TEXT "Corvane firmware incompatible.  Refer to manual for upgrade information"},
        OnLineCase{"BinaryMode", kLinkNoBinaryAcknowledgement, "Corvane binary control mode failed"},
        OnLineCase{"RealTimeData", kRealTimeNotInitialized, "Real-time initialization data not received"},
        OnLineCase{"RealTimeProcessing", kAttachedNotOnLine, "Corvane real-time processing failed"},
        OnLineCase{"ResultWithoutText", kLinkWriteFailed, FAILED_TEXT "Communication error"},
        OnLineCase{"OtherWindowsError", HResultFromWin32(ERROR_ACCESS_DENIED), FAILED_TEXT "Communication error"},
        OnLineCase{"TransferReasonCountsByItsClass", kSequenceRunning, FAILED_TEXT "Communication error"},
        OnLineCase{"IrqBusy", HResultFromWin32(0x045F), "Offline - IRQ Busy - check other applications for conflicts"},
        OnLineCase{"Bits31And25", static_cast<HRESULT>(0xA2000001), FAILED_TEXT "Unknown Corvane error"},
        OnLineCase{"NoClass", 0x12345678, FAILED_TEXT}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

}  // namespace corvane::corv
