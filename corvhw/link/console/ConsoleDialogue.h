// The host's side of the switcher's text console: log in, identify the model, read the
// software revision and the system capacity block, ask for the binary control interface,
// and the console half of going off line.
//
// A pure state machine: no threads, no I/O, no clock of its own. Every event carries the
// time, and the machine answers with actions that the caller carries out in order. The
// serial session drives it over its port:
//   - `CLinkSession::GoOnLine` goes off line first, then calls `GoOnLine` and carries out
//     the actions until `Finished`; the result, model, revision, version, capacity,
//     rate and binary flags are then in `Outcome()`. On success the port is open in the
//     binary-requested state: `Attach` stores `Outcome().baud`, pushes
//     `Outcome().binaryTail` back into the receive stream, sets the heartbeat flag when
//     `Outcome().binaryFlags` holds `kHeartbeatFlag`, and turns data-link mode on.
//   - Going off line: the session stops the CTS watcher, sends `OffLineMessage` as a
//     data-link request when the data link is up, closes the link, then calls `GoOffLine`
//     and carries out its actions until `Finished`.
// Single-threaded: the one thread that holds the session's semaphore drives it.
#pragma once

#include "corvhw/link/console/SystemCapacityRecord.h"
#include "shared/StatusCodes.h"

#include "platform/win32/Types.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane::corvhw {

// The serial settings of the controller's document or back-up controller object.
struct ConsoleSettings {
    long comPort = 1;
    long baud = 9600;
    long dataBits = 8;
    long parity = 0;    // 0 none, 1 odd, 2 even
    long stopBits = 1;  // 1 or 2
    bool handshaking = false;
    bool autoBaud = false;
};

struct GoOnLineRequest {
    ConsoleSettings settings;
    long user = 0;
    std::string password;
    long model = -1;  // -1 accepts any model
    // The capacity the switcher must report (all values equal).
    std::optional<CSystemCapacityRecord> requiredCapacity;
    int kind = 0;                    // 0 a single controller, 1 the primary of a dual pair, 2 the back-up
    bool heartbeatDisabled = false;  // see HeartbeatDisabledByEnvironment
};

// An action that says "answer with Completed" stops its batch: the machine goes on only
// when told how it went, and takes no other event meanwhile.
struct ConsoleAction {
    enum class Kind {
        OpenPort,            // open the port at `rate` with the console time-outs; answer
                             // with Completed
        ClosePort,           // close the link and the port; errors ignored
        UseConsoleTimeouts,  // back from the data link: the console time-out profile
        PrepareDataLink,     // binary time-outs, receive thread started but held;
                             // answer with Completed
        Send,                // flush, resync input, write `bytes`, flush; answer with
                             // Completed (kGoOnLineClientDocumentDisabled while the port
                             // is closed or in data-link mode), then pass what arrives to
                             // Receive or ReadFailed
        Finished,            // the operation ended with `result`; nothing follows
    };
    Kind kind = Kind::Send;
    std::vector<std::uint8_t> bytes;
    std::uint32_t rate = 0;
    HRESULT result = 0;

    bool operator==(const ConsoleAction&) const = default;
};

using ConsoleActions = std::vector<ConsoleAction>;

// What going on line found; after a failure only `result` is meaningful.
struct ConsoleOutcome {
    HRESULT result = 0;
    long model = 0;              // system model code 1..8
    std::uint16_t revision = 0;  // major * 256 + minor
    std::uint16_t specificationVersion = 0;
    std::optional<CSystemCapacityRecord> capacity;  // read from the block's data part
    std::uint32_t baud = 0;                         // the rate that answered
    std::uint8_t binaryFlags = 0;
    std::vector<std::uint8_t> binaryTail;  // reply bytes after the acknowledgement
};

class ConsoleDialogue {
public:
    using Clock = std::chrono::milliseconds;

    static constexpr std::uint8_t kHeartbeatFlag = 0x04;
    // Every console read waits this long for more; a full piece is read again at once.
    static constexpr Clock kReadTimeout{1000};
    static constexpr std::size_t kReadPiece = 128;
    static constexpr Clock kReopenDelay{2000};

    // Each starts an operation and returns its first actions; only one runs at a time
    // (a call while one runs is a contract violation).
    ConsoleActions GoOnLine(const GoOnLineRequest& request, Clock now);
    // `messageSent`: the off-line message went over the data link; `portOpen`: the port
    // is still open. Always finishes with S_OK.
    ConsoleActions GoOffLine(bool messageSent, bool portOpen, Clock now);

    // How the last OpenPort, PrepareDataLink or Send went. Ignored when none is waiting.
    ConsoleActions Completed(HRESULT result, Clock now);
    // Console bytes read. Ignored while no reply is being read.
    ConsoleActions Receive(const std::vector<std::uint8_t>& bytes, Clock now);
    // A read that failed: `status`, with the port's line-error flags (CE_...). Only parity,
    // framing and break errors under kSerialReadAborted mean a wrong line rate.
    ConsoleActions ReadFailed(HRESULT status, DWORD lineErrors, Clock now);
    // Ends reads and waits that are due; call every hundred milliseconds or so while an
    // operation runs. A reply is complete once kReadTimeout passed without a full piece.
    ConsoleActions Tick(Clock now);

    // True from GoOnLine or GoOffLine until their Finished action.
    bool Running() const { return running_; }
    const ConsoleOutcome& Outcome() const { return outcome_; }

    // The data-link payload that takes the switcher off line; with `reset` it resets.
    static std::vector<std::uint8_t> OffLineMessage(bool reset);
    // 0 or the result code of bad serial settings.
    static HRESULT CheckSettings(const ConsoleSettings& settings);
    // Flags of the binary interface switch for a controller `kind` of `version`.
    static std::uint8_t BinaryFlags(int kind, std::uint16_t version, bool heartbeatDisabled);

private:
    using ReplyHandler = std::function<void(HRESULT, std::string)>;
    using ResultHandler = std::function<void(HRESULT)>;
    enum class Wait { None, Completion, Read, Timer };

    ConsoleActions Take();
    void Emit(ConsoleAction action);
    void Finish(HRESULT result);
    void AwaitCompletion(ResultHandler then);
    void Command(std::string text, bool twice, ReplyHandler then);
    void StartRead();
    void EndRead(HRESULT result);

    void Attempt(std::size_t index);
    void OpenPort(std::uint32_t rate, bool again, ResultHandler then);
    void LogIn(ResultHandler then);
    void LogInWithUser(ResultHandler then);
    void CheckModel(const std::string& reply, const ResultHandler& then);
    void AttemptDone(std::size_t index, HRESULT result);
    void ReadRevision(bool again);
    void ReadCapacity(bool again);
    HRESULT TakeCapacity(const std::string& reply);
    void SwitchToBinary();
    void SendBinarySwitch(bool again);
    void Fail(HRESULT result);
    void LeaveConsole(bool messageSent, std::function<void()> then);

    bool running_ = false;
    bool portOpen_ = false;
    Clock now_{0};
    ConsoleActions actions_;
    ConsoleOutcome outcome_;
    GoOnLineRequest request_;
    std::vector<std::uint32_t> rates_;
    HRESULT remembered_ = 0;

    Wait wait_ = Wait::None;
    ResultHandler onCompleted_;
    std::function<void()> onTimer_;
    Clock deadline_{0};
    ReplyHandler onReply_;
    std::string reply_;
    std::size_t pieceBytes_ = 0;
    bool readAgain_ = false;
};

// True when DISABLE_GUI_FORCE_HEARTBEAT is set to a value that, after leading white
// space, begins with 'Y' or 'y'. Reads the environment; any thread.
bool HeartbeatDisabledByEnvironment();

}  // namespace corvane::corvhw
