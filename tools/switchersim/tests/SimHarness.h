#pragma once
// Drives a Simulator the way the host would, and reads back what it sent.

#include "tools/switchersim/Simulator.h"
#include "tools/switchersim/WireFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace switchersim {

using Bytes = std::vector<std::uint8_t>;

class ManualClock : public SimClock {
public:
    std::chrono::milliseconds Now() const override { return now_; }
    void Advance(std::chrono::milliseconds step) { now_ += step; }

private:
    std::chrono::milliseconds now_{1000};
};

inline Bytes ToBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Everything the actions wrote to the line, one after another.
inline Bytes SentBytes(const SimActions& actions)
{
    Bytes sent;
    for (const SimAction& a : actions) {
        if (a.kind == SimAction::Kind::Send) {
            sent.insert(sent.end(), a.bytes.begin(), a.bytes.end());
        }
    }
    return sent;
}

inline std::string SentText(const SimActions& actions)
{
    const Bytes sent = SentBytes(actions);
    return {sent.begin(), sent.end()};
}

// The frames the actions wrote; a corrupt one shows as a frame of no class with
// sequence 0xFF, so that a test sees it was there.
inline std::vector<WireFrame> SentFrames(const SimActions& actions)
{
    FrameReader reader;
    reader.Push(SentBytes(actions));
    std::vector<WireFrame> frames;
    for (auto r = reader.Next(); r.status != FrameReader::Status::NeedMore; r = reader.Next()) {
        frames.push_back(r.status == FrameReader::Status::Frame ? r.frame : WireFrame{FrameClass::Data, 0xFF, {}});
    }
    return frames;
}

inline WireFrame Ack(std::uint8_t n, Bytes reply = {})
{
    return {FrameClass::Acknowledgement, n, std::move(reply)};
}
inline WireFrame Data(std::uint8_t n, Bytes payload = {})
{
    return {FrameClass::Data, n, std::move(payload)};
}
inline WireFrame Enquiry(std::uint8_t n)
{
    return {FrameClass::Enquiry, n, {}};
}
inline WireFrame Reject(std::uint8_t n)
{
    return {FrameClass::Reject, n, {}};
}

inline const Bytes kLoginReset = {0x03, 0x03, 0x03, 0x1B, 0x0D};
inline const Bytes kConsoleReset = {0x03, 0x03, 0x1B, 0x0D};

class SimHarness : public ::testing::Test {
protected:
    SimActions Host(const Bytes& bytes) { return sim_->Receive(bytes); }
    std::string Say(std::string_view text) { return SentText(Host(ToBytes(text))); }
    SimActions HostFrame(const WireFrame& frame) { return Host(EncodeFrame(frame)); }

    // The host's login: reset, "BYE", CR, user number, password, CR.
    std::string LogIn(long user = 1, std::string_view password = "")
    {
        Host(kLoginReset);
        Say("BYE\r");
        Say("\r");
        Say(std::to_string(user) + "\r");
        Say(std::string(password) + "\r");
        return Say("\r");
    }

    void GoOnLine(std::string_view flags = "0x0")
    {
        LogIn();
        const std::string reply = Say("_BINARY_CONTROL_INTERFACE_ 0x47554900 0x280 0x280 " + std::string(flags) + "\r");
        ASSERT_EQ(reply, "\x06");
        ASSERT_TRUE(sim_->OnLine());
    }

    void Rebuild() { sim_ = std::make_unique<Simulator>(config_, clock_); }

    ManualClock clock_;
    SimulatorConfig config_;
    std::unique_ptr<Simulator> sim_ = std::make_unique<Simulator>(config_, clock_);
};

}  // namespace switchersim
