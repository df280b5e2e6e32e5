/*
 * Runs the console conversation as a chain of continuations: a step emits actions, parks a handler
 * in onCompleted_, onReply_ or onTimer_, and returns. The public event methods set now_, resume
 * the parked handler when wait_ matches the event, and hand back the gathered actions through
 * Take. Going on line opens the port and logs in at one rate after another, then reads revision
 * and capacity and requests binary mode. Failures leave through Fail, which closes the port before
 * Finished. There is a single wait_ and one slot per handler type, so a step must not start a
 * second wait while one is pending.
 */
#include "corvhw/link/console/ConsoleDialogue.h"

#include "corvhw/link/wire/Crc8.h"
#include "platform/win32/Comm.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>

namespace corvane::corvhw {

namespace {

constexpr char kUserPrompt[] = "User# > ";
constexpr char kPasswordPrompt[] = "password > ";
constexpr char kNoRights[] = "system manager";
constexpr char kModelPrefix[] = "ZV6";
constexpr char kModelSuffix[] = "00 >";
constexpr char kLoginReset[] = "\x03\x03\x03\x1B\r";
constexpr char kConsoleReset[] = "\x03\x03\x1B\r";
constexpr char kCapacityStart = 0x15;
constexpr char kBinaryAccepted = 0x06;
constexpr std::uint8_t kOffLineCode = 0x0F;

// Packed as ParseRevision does it, so this is 6.46. ReadRevision accepts only values above it:
// 6.46 is refused, 6.47 passes.
constexpr std::uint16_t kOldestRevision = 0x0646;
constexpr std::uint16_t kFirstRevisionAskingCapacity = 0x0675;
constexpr unsigned kCapacityRevision = 0x0280;
constexpr unsigned kMaxCapacityCount = 640;
constexpr std::uint32_t kBinaryMagic = 0x47554900;  // "GUI" and a zero byte
constexpr std::uint16_t kFirstDualVersion = 545;
constexpr std::uint16_t kFirstHeartbeatVersion = 567;
constexpr std::uint8_t kDualFlags = 0x15;

constexpr std::uint32_t kFallbackRates[] = {57600, 19200, 115200, 9600, 38400};
constexpr DWORD kWrongRateErrors = CE_RXPARITY | CE_FRAME | CE_BREAK;

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

unsigned BigEndian16(const std::string& block, std::size_t at)
{
    // The inner casts stop bytes from 0x80 up from being sign-extended: 0x01 0x80 gives 384. The
    // caller must make sure that at + 1 lies inside the block.
    return static_cast<unsigned>(static_cast<std::uint8_t>(block[at])) << 8 | static_cast<std::uint8_t>(block[at + 1]);
}

long ModelOfDigit(char digit)
{
    // Indexed by the prompt's digit; 0 marks a digit without a model, which CheckModel refuses.
    // "ZV6500 >" has digit 5 and so gives model 1.
    static constexpr long kModels[10] = {0, 7, 8, 6, 0, 1, 2, 3, 4, 5};
    return digit >= '0' && digit <= '9' ? kModels[digit - '0'] : 0;
}

// The model prompt's digit, or 0 when the reply holds no prompt.
char ModelDigit(const std::string& reply)
{
    const std::string prefix = kModelPrefix;
    // The search goes on past a prefix that is not a whole prompt, so the same letters earlier in
    // the reply cannot hide the real one.
    for (std::size_t at = reply.find(prefix); at != std::string::npos; at = reply.find(prefix, at + 1)) {
        const std::size_t digit = at + prefix.size();
        // The size test comes first: it guards the index and keeps digit + 1 a valid start for
        // compare, which throws beyond the end.
        if (digit < reply.size() && std::isdigit(static_cast<unsigned char>(reply[digit])) &&
            reply.compare(digit + 1, 4, kModelSuffix) == 0) {
            return reply[digit];
        }
    }
    return 0;
}

// The revision in "REVISION"'s reply, or 0 when it cannot be read.
std::uint16_t ParseRevision(const std::string& reply)
{
    std::size_t at = reply.find(' ');
    if (at == std::string::npos) {
        return 0;
    }
    at = reply.find_first_of("0123456789", at);
    if (at == std::string::npos) {
        return 0;
    }
    // If the number ends the reply, end is npos and end - at is a huge count, which substr cuts to
    // what is there.
    const std::size_t end = reply.find_first_not_of(".0123456789", at);
    const std::string number = reply.substr(at, end - at);
    unsigned major = 0;
    unsigned minor = 0;
    // The digits are read as hexadecimal, so "REVISION 6.75" gives 6 and 0x75, packed as 0x0675.
    // The limits keep minor in the low byte and the result below 0x8000.
    if (std::sscanf(number.c_str(), "%x.%x", &major, &minor) != 2 || major >= 128 || minor >= 256) {
        return 0;
    }
    return static_cast<std::uint16_t>(major * 256 + minor);
}

}  // namespace

ConsoleActions ConsoleDialogue::GoOnLine(const GoOnLineRequest& request, Clock now)
{
    now_ = now;
    running_ = true;
    request_ = request;
    outcome_ = {};
    // kLinkNoReply doubles as "nothing better known yet" for AttemptDone, and is the result when
    // there is no rate to try.
    remembered_ = kLinkNoReply;
    const HRESULT settings = CheckSettings(request.settings);
    if (FAILED(settings)) {
        Fail(settings);
        return Take();
    }
    const auto configured = static_cast<std::uint32_t>(request.settings.baud);
    rates_.clear();
    if (configured != 0) {
        rates_.push_back(configured);
    }
    // The configured rate goes first and is not repeated: 9600 with autoBaud gives 9600, 57600,
    // 19200, 115200, 38400. A configured rate of 0 leaves just the fallback rates.
    if (request.settings.autoBaud) {
        for (std::uint32_t rate : kFallbackRates) {
            if (rate != configured) {
                rates_.push_back(rate);
            }
        }
    }
    if (rates_.empty()) {
        Fail(remembered_);
        return Take();
    }
    Attempt(0);
    return Take();
}

ConsoleActions ConsoleDialogue::GoOffLine(bool messageSent, bool portOpen, Clock now)
{
    now_ = now;
    running_ = true;
    outcome_ = {};
    // The caller's word replaces the machine's own record, because LeaveConsole decides from
    // portOpen_ whether a log-out can be sent.
    portOpen_ = portOpen;
    LeaveConsole(messageSent, [this] { Finish(S_OK); });
    return Take();
}

ConsoleActions ConsoleDialogue::Completed(HRESULT result, Clock now)
{
    now_ = now;
    if (wait_ == Wait::Completion) {
        // Both the wait and the handler are cleared before the call, since the handler usually
        // parks the next step in the same members. Clearing them afterwards would wipe that step
        // out.
        wait_ = Wait::None;
        std::exchange(onCompleted_, {})(result);
    }
    return Take();
}

ConsoleActions ConsoleDialogue::Receive(const std::vector<std::uint8_t>& bytes, Clock now)
{
    now_ = now;
    if (wait_ != Wait::Read) {
        return Take();
    }
    reply_.append(bytes.begin(), bytes.end());
    // Only full pieces extend the deadline. After 100 bytes it stands; 60 more make 160, which
    // restarts it and leaves 32 counted towards the next piece.
    pieceBytes_ += bytes.size();
    if (pieceBytes_ >= kReadPiece) {
        // A full piece: the next read starts now and waits its own time-out.
        pieceBytes_ %= kReadPiece;
        deadline_ = now_ + kReadTimeout;
    }
    return Take();
}

ConsoleActions ConsoleDialogue::ReadFailed(HRESULT status, DWORD lineErrors, Clock now)
{
    now_ = now;
    if (wait_ != Wait::Read) {
        return Take();
    }
    // At least one flag must be set and none outside the mask: CE_FRAME with CE_RXPARITY counts as
    // a wrong rate, CE_FRAME with CE_OVERRUN does not.
    if (status == kSerialReadAborted && lineErrors != 0 && (lineErrors & ~kWrongRateErrors) == 0) {
        EndRead(kLinkWrongBaudRate);
    } else {
        // A success status is turned into E_FAIL, or EndRead would take the failed read for a
        // complete reply.
        EndRead(FAILED(status) ? status : E_FAIL);
    }
    return Take();
}

ConsoleActions ConsoleDialogue::Tick(Clock now)
{
    now_ = now;
    // Running out of time is the normal end of a reply, even an empty one, hence S_OK. A wait for
    // Completed has no deadline and is not ended here.
    if (wait_ == Wait::Read && now_ >= deadline_) {
        EndRead(S_OK);
    } else if (wait_ == Wait::Timer && now_ >= deadline_) {
        wait_ = Wait::None;
        std::exchange(onTimer_, {})();
    }
    return Take();
}

std::vector<std::uint8_t> ConsoleDialogue::OffLineMessage(bool reset)
{
    if (!reset) {
        return {kOffLineCode};
    }
    return {kOffLineCode, 'R', 'S', 'T'};
}

HRESULT ConsoleDialogue::CheckSettings(const ConsoleSettings& settings)
{
    if (settings.comPort < 1) {
        return kLinkBadSettings;
    }
    if (settings.dataBits < 8) {
        return kLinkBadDataBits;
    }
    if (settings.parity < 0 || settings.parity > 2) {
        return kLinkBadSettings;
    }
    if (settings.stopBits != 1 && settings.stopBits != 2) {
        return kLinkBadSettings;
    }
    return S_OK;
}

std::uint8_t ConsoleDialogue::BinaryFlags(int kind, std::uint16_t version, bool heartbeatDisabled)
{
    // kDualFlags already holds the heartbeat bit. A dual controller at version 566 gets 0x11, at
    // 567 it gets 0x15 whatever heartbeatDisabled says; a single one at 567 gets 0x04, or 0x00
    // when disabled.
    std::uint8_t flags = kind != 0 ? kDualFlags : 0x00;
    if (version < kFirstHeartbeatVersion) {
        return flags & ~kHeartbeatFlag;
    }
    if (!heartbeatDisabled) {
        flags |= kHeartbeatFlag;
    }
    return flags;
}

ConsoleActions ConsoleDialogue::Take()
{
    return std::exchange(actions_, {});
}

void ConsoleDialogue::Emit(ConsoleAction action)
{
    actions_.push_back(std::move(action));
}

void ConsoleDialogue::Finish(HRESULT result)
{
    // Leaves the port as it is: after a successful binary switch it must stay open, and the other
    // paths have closed it already.
    outcome_.result = result;
    running_ = false;
    Emit({ConsoleAction::Kind::Finished, {}, 0, result});
}

// Parked handlers capture this, so the object must stay at its address while an operation runs.
void ConsoleDialogue::AwaitCompletion(ResultHandler then)
{
    wait_ = Wait::Completion;
    onCompleted_ = std::move(then);
}

// Sends text and passes the gathered reply to then. With twice, a second read follows the first
// time-out and its bytes are appended to the same reply.
void ConsoleDialogue::Command(std::string text, bool twice, ReplyHandler then)
{
    reply_.clear();
    readAgain_ = twice;
    onReply_ = std::move(then);
    Emit({ConsoleAction::Kind::Send, Bytes(text), 0, S_OK});
    AwaitCompletion([this](HRESULT written) {
        if (FAILED(written)) {
            // Write errors become kLinkWriteFailed, after which AttemptDone tries the next rate.
            // The disabled status passes unchanged and so ends the attempts.
            std::exchange(onReply_, {})(written == kGoOnLineClientDocumentDisabled ? written : kLinkWriteFailed, {});
            return;
        }
        StartRead();
    });
}

void ConsoleDialogue::StartRead()
{
    wait_ = Wait::Read;
    pieceBytes_ = 0;
    deadline_ = now_ + kReadTimeout;
}

void ConsoleDialogue::EndRead(HRESULT result)
{
    wait_ = Wait::None;
    // A failed read skips the second one; the flag left set does no harm because the next Command
    // overwrites it.
    if (SUCCEEDED(result) && std::exchange(readAgain_, false)) {
        StartRead();
        return;
    }
    // Handler and reply are moved out first, because the handler's next Command clears reply_ and
    // replaces onReply_.
    std::exchange(onReply_, {})(result, std::exchange(reply_, {}));
}

// Each rate gets up to two log-ins, and the second result stands. Before any rate but the first,
// LeaveConsole logs out and closes the port left from the previous one.
void ConsoleDialogue::Attempt(std::size_t index)
{
    auto open = [this, index] {
        OpenPort(rates_[index], false, [this, index](HRESULT opened) {
            if (FAILED(opened)) {
                AttemptDone(index, opened);
                return;
            }
            LogIn([this, index](HRESULT first) {
                if (SUCCEEDED(first)) {
                    AttemptDone(index, first);
                    return;
                }
                LogIn([this, index](HRESULT second) { AttemptDone(index, second); });
            });
        });
    };
    if (index == 0) {
        open();
        return;
    }
    LeaveConsole(false, open);
}

// A first failure closes the port, waits kReopenDelay and tries once more with again set; the
// second result is final. portOpen_ is updated only from the result that is passed on.
void ConsoleDialogue::OpenPort(std::uint32_t rate, bool again, ResultHandler then)
{
    Emit({ConsoleAction::Kind::OpenPort, {}, rate, S_OK});
    AwaitCompletion([this, rate, again, then = std::move(then)](HRESULT opened) {
        if (SUCCEEDED(opened) || again) {
            portOpen_ = SUCCEEDED(opened);
            then(opened);
            return;
        }
        LeaveConsole(false, [this, rate, then] {
            wait_ = Wait::Timer;
            deadline_ = now_ + kReopenDelay;
            onTimer_ = [this, rate, then] { OpenPort(rate, true, then); };
        });
    });
}

// The first two commands only bring the console to a known state, so their results are ignored;
// the answer to the bare return decides. Without read or write errors the three replies take at
// least three seconds, so two log-ins at a silent rate take six.
void ConsoleDialogue::LogIn(ResultHandler then)
{
    Command(kLoginReset, false, [this, then = std::move(then)](HRESULT, std::string) {
        Command("BYE\r", false, [this, then](HRESULT, std::string) {
            Command("\r", false, [this, then](HRESULT result, std::string reply) {
                if (FAILED(result)) {
                    then(result);
                } else if (Contains(reply, kUserPrompt)) {
                    LogInWithUser(then);
                } else {
                    CheckModel(reply, then);
                }
            });
        });
    });
}

void ConsoleDialogue::LogInWithUser(ResultHandler then)
{
    // Room for the longest 64-bit value: 20 characters, the return and the terminator make 22.
    char user[24];
    std::snprintf(user, sizeof user, "%ld\r", request_.user);
    Command(user, true, [this, then = std::move(then)](HRESULT result, std::string reply) {
        if (FAILED(result)) {
            // Being asked for the user again means the number was refused. A reply with neither
            // prompt may already be the model prompt, as when no password is wanted.
            then(result);
        } else if (Contains(reply, kUserPrompt)) {
            then(kLinkBadUser);
        } else if (!Contains(reply, kPasswordPrompt)) {
            CheckModel(reply, then);
        } else {
            Command(request_.password + "\r", true, [this, then](HRESULT sent, std::string answer) {
                if (FAILED(sent)) {
                    // Tested before the user prompt, so a reply that holds both texts is reported
                    // as missing rights and not as a bad password.
                    then(sent);
                } else if (Contains(answer, kNoRights)) {
                    then(kLinkNotSystemManager);
                } else if (Contains(answer, kUserPrompt)) {
                    then(kLinkBadPassword);
                } else {
                    Command("\r", false, [this, then](HRESULT last, std::string prompt) {
                        if (FAILED(last)) {
                            then(last);
                            return;
                        }
                        CheckModel(prompt, then);
                    });
                }
            });
        }
    });
}

void ConsoleDialogue::CheckModel(const std::string& reply, const ResultHandler& then)
{
    if (reply.empty()) {
        then(kLinkNoReply);
        return;
    }
    const char digit = ModelDigit(reply);
    if (digit == 0) {
        then(kLinkNoModelPrompt);
        return;
    }
    outcome_.model = ModelOfDigit(digit);
    then(outcome_.model == 0 ? kLinkUnknownModel : S_OK);
}

// Decides whether a failure is worth another rate. No reply, write errors, wrong-rate errors and a
// missing model prompt move on; others, such as kLinkBadPassword, end the operation.
void ConsoleDialogue::AttemptDone(std::size_t index, HRESULT result)
{
    if (SUCCEEDED(result)) {
        outcome_.baud = rates_[index];
        if (request_.model != -1 && request_.model != outcome_.model) {
            Fail(kLinkWrongModel);
            return;
        }
        ReadRevision(false);
        return;
    }
    // These replace only the initial kLinkNoReply, while a missing model prompt replaces whatever
    // is stored. Wrong rate, then no prompt, then silence ends as kLinkNoModelPrompt.
    if (result == kLinkWriteFailed || result == kLinkWrongBaudRate) {
        if (remembered_ == kLinkNoReply) {
            remembered_ = result;
        }
    } else if (result == kLinkNoModelPrompt) {
        remembered_ = result;
    } else if (result != kLinkNoReply) {
        Fail(result);
        return;
    }
    if (index + 1 < rates_.size()) {
        Attempt(index + 1);
        return;
    }
    Fail(remembered_);
}

void ConsoleDialogue::ReadRevision(bool again)
{
    Command("REVISION\r", false, [this, again](HRESULT result, std::string reply) {
        // A failed command counts as revision 0, so two failures report kLinkBadRevision and not
        // the read's own error, unlike ReadCapacity.
        const std::uint16_t revision = SUCCEEDED(result) ? ParseRevision(reply) : 0;
        if (revision > kOldestRevision) {
            outcome_.revision = revision;
            ReadCapacity(false);
        } else if (!again) {
            ReadRevision(true);
        } else {
            Fail(kLinkBadRevision);
        }
    });
}

void ConsoleDialogue::ReadCapacity(bool again)
{
    char text[40];
    // From 6.75 on the command carries the format revision, as 0x0280; 6.74 gets the bare command.
    if (outcome_.revision >= kFirstRevisionAskingCapacity) {
        std::snprintf(text, sizeof text, "_SYSTEM_CAPACITY_DATA 0x%04X\r", kCapacityRevision);
    } else {
        std::snprintf(text, sizeof text, "_SYSTEM_CAPACITY_DATA\r");
    }
    Command(text, false, [this, again](HRESULT result, std::string reply) {
        const HRESULT taken = FAILED(result) ? result : TakeCapacity(reply);
        if (SUCCEEDED(taken)) {
            SwitchToBinary();
        } else if (!again) {
            ReadCapacity(true);
        } else {
            Fail(taken);
        }
    });
}

HRESULT ConsoleDialogue::TakeCapacity(const std::string& reply)
{
    // The start mark must come before the first zero byte, but the block is cut from the whole
    // reply because its binary data may hold zeros.
    const std::string text = reply.substr(0, reply.find('\0'));
    const std::size_t start = text.find(kCapacityStart);
    if (start == std::string::npos || reply.size() - start - 1 <= 3) {
        return kLinkBadCapacityBlock;
    }
    const std::string block = reply.substr(start + 1);
    const unsigned header = BigEndian16(block, 0);
    // Together with the size check below, a header length of at least 10 keeps the reads at
    // offsets 4 to 11 inside the block.
    if (header <= 9) {
        return kLinkBadCapacityBlock;
    }
    const unsigned data = BigEndian16(block, 2);
    // The header length counts from offset 2. With header 10 and data 100, the data fills offsets
    // 12 to 111 and the checksum is at 112, so 113 bytes are needed; later bytes are ignored.
    if (block.size() < header + data + 3) {
        return kLinkBadCapacityBlock;
    }
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
    if (Crc8(bytes.first(header + data + 2), 0) != bytes[header + data + 2]) {
        return kLinkBadCapacityBlock;
    }
    // Checked after the checksum, so a garbled count shows up as a bad block and not as an
    // incompatible switcher.
    if (BigEndian16(block, 6) > kMaxCapacityCount || BigEndian16(block, 10) > kMaxCapacityCount) {
        return kLinkIncompatibleCapacity;
    }
    const auto version = static_cast<std::uint16_t>(BigEndian16(block, 4));
    // A short data part or a value its formats cannot carry is the same fault: the block is bad.
    outcome_.capacity = CSystemCapacityRecord::Parse(bytes.subspan(header + 2, data), outcome_.model,
                                                     static_cast<std::int16_t>(version));
    if (!outcome_.capacity) {
        return kLinkBadCapacityBlock;
    }
    outcome_.specificationVersion = version;
    return S_OK;
}

void ConsoleDialogue::SwitchToBinary()
{
    // Reached only after TakeCapacity succeeded, which is what makes dereferencing
    // outcome_.capacity valid.
    const auto& required = request_.requiredCapacity;
    if (required && !required->IsEqual(*outcome_.capacity)) {
        Fail(kLinkCapacityDiffers);
        return;
    }
    if (request_.kind != 0 && outcome_.specificationVersion < kFirstDualVersion) {
        Fail(kLinkDualNeedsNewerVersion);
        return;
    }
    Emit({ConsoleAction::Kind::PrepareDataLink, {}, 0, S_OK});
    AwaitCompletion([this](HRESULT prepared) {
        if (FAILED(prepared)) {
            Fail(prepared);
            return;
        }
        // Must be set before SendBinarySwitch, which writes the flags into the command and reuses
        // them on its second try.
        outcome_.binaryFlags = BinaryFlags(request_.kind, outcome_.specificationVersion, request_.heartbeatDisabled);
        SendBinarySwitch(false);
    });
}

void ConsoleDialogue::SendBinarySwitch(bool again)
{
    char text[80];
    // A single controller with heartbeat sends the arguments 0x47554900 0x280 0x280 0x4.
    std::snprintf(text, sizeof text, "_BINARY_CONTROL_INTERFACE_ 0x%lX 0x%X 0x%X 0x%X\r",
                  static_cast<unsigned long>(kBinaryMagic), kCapacityRevision, kCapacityRevision,
                  static_cast<unsigned>(outcome_.binaryFlags));
    Command(text, false, [this, again](HRESULT result, std::string reply) {
        const std::size_t accepted = reply.find(kBinaryAccepted);
        if (SUCCEEDED(result) && accepted != std::string::npos) {
            // The read may already have picked up bytes that follow the acknowledgement; they are
            // kept so that the binary stream loses nothing. An acknowledgement at index 20 of 30
            // bytes leaves 9.
            outcome_.binaryTail.assign(reply.begin() + static_cast<long>(accepted) + 1, reply.end());
            Finish(S_OK);
        } else if (!again) {
            SendBinarySwitch(true);
        } else {
            Fail(FAILED(result) ? result : kLinkNoBinaryAcknowledgement);
        }
    });
}

// The original result is carried through the log-out, whose own errors are ignored, so Finished
// reports the real cause.
void ConsoleDialogue::Fail(HRESULT result)
{
    LeaveConsole(false, [this, result] { Finish(result); });
}

void ConsoleDialogue::LeaveConsole(bool messageSent, std::function<void()> then)
{
    // The steps are captured by value because they may run from a later Completed, ReadFailed or
    // Tick, long after this call has returned.
    auto closePort = [this, then = std::move(then)] {
        Emit({ConsoleAction::Kind::ClosePort, {}, 0, S_OK});
        portOpen_ = false;
        then();
    };
    auto logOut = [this, closePort] {
        // With no open port nothing is sent and the rest runs at once, within the same batch of
        // actions; ClosePort is emitted all the same.
        if (!portOpen_) {
            closePort();
            return;
        }
        Command(std::string(kConsoleReset) + "BYE\r", false, [closePort](HRESULT, std::string) { closePort(); });
    };
    if (!messageSent) {
        logOut();
        return;
    }
    // The console time-outs must be back before the reset is sent, since the line was last used by
    // the data link. The log-out follows whether or not the reset was answered.
    Emit({ConsoleAction::Kind::UseConsoleTimeouts, {}, 0, S_OK});
    Command(kConsoleReset, false, [logOut](HRESULT, std::string) { logOut(); });
}

bool HeartbeatDisabledByEnvironment()
{
    const char* value = std::getenv("DISABLE_GUI_FORCE_HEARTBEAT");
    if (value == nullptr) {
        return false;
    }
    // The terminating zero is not white space, so the loop stops at the end of a blank value,
    // which then counts as not disabled. "  yes" gives true, "1" gives false.
    while (std::isspace(static_cast<unsigned char>(*value))) {
        ++value;
    }
    return *value == 'Y' || *value == 'y';
}

}  // namespace corvane::corvhw
