// The simulator's data link as a host sees it: frames built here byte by byte, apart from
// the simulator's own frame code, so that a mistake shared by both cannot hide.
#include "SimHarness.h"

namespace switchersim {
namespace {

constexpr std::uint8_t kData = 0x00;
constexpr std::uint8_t kEnquiry = 0x40;
constexpr std::uint8_t kAcknowledgement = 0x80;
constexpr std::uint8_t kReject = 0xC0;

constexpr std::uint8_t kStatusRequest = 0x02;
const Bytes kSuccess = {0, 0, 0, 0, 0};

// CRC-8 of polynomial 0x25, most significant bit first, bit by bit.
std::uint8_t HostCrc(const Bytes& bytes, std::uint8_t crc)
{
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x25 : crc << 1);
        }
    }
    return crc;
}

// A short-form frame: header, length, header CRC, payload, payload CRC.
Bytes Frame(std::uint8_t header, const Bytes& payload = {})
{
    Bytes frame = {header, static_cast<std::uint8_t>(payload.size())};
    const std::uint8_t headerCrc = HostCrc(frame, 0);
    frame.push_back(headerCrc);
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(HostCrc(payload, headerCrc));
    return frame;
}

class HostSideLinkTest : public SimHarness {
protected:
    // A link just switched on, as each case needs.
    void Fresh()
    {
        Rebuild();
        GoOnLine();
    }
    Bytes Sent(const Bytes& bytes) { return SentBytes(Host(bytes)); }
};

TEST_F(HostSideLinkTest, EveryEnquiryForTheFrameExpectedNextIsRejected)
{
    const struct {
        const char* name;
        Bytes before;
        Bytes answer;
    } cases[] = {
        {"nothing received yet", {}, {}},
        {"after a frame out of sequence", Frame(kData | 3, {kStatusRequest}), Frame(kReject | 1)},
    };
    for (const auto& c : cases) {
        Fresh();
        EXPECT_EQ(Sent(c.before), c.answer) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Sent(Frame(kEnquiry | 1)), Frame(kReject | 1)) << c.name << ", enquiry " << i;
        }
        EXPECT_EQ(Sent(Frame(kData | 1, {kStatusRequest})), Frame(kAcknowledgement | 1, kSuccess)) << c.name;
    }
}

}  // namespace
}  // namespace switchersim
