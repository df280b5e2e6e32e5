// The communication-port set-up against simulated switchers: the configuration server's
// six ports downloaded in one block and uploaded back into its RawData as they were, and
// upload replies that do not hold exactly the record and its closing byte.
#include "corvhw/tables/CommunicationPortSetup.h"
#include "corvhw/tables/tests/HostTableFixture.h"

#include "shared/StatusCodes.h"
#include "shared/TableDispids.h"

namespace corvane::corvhw {

namespace {

using namespace host_table_test;

struct SPort {
    LONG baud;
    SHORT dataBits;
    SHORT stopBits;
    LONG parity;
    LONG handshaking;
};

constexpr SPort kPorts[] = {{9600, 7, 1, 0, 0}, {57600, 8, 2, 1, 1},   {38400, 8, 1, 2, 0},
                            {4800, 7, 2, 0, 1}, {2000000, 8, 1, 1, 0}, {125000, 7, 1, 2, 1}};

// RawData as the configuration server writes it: per port, in its order, the baud rate,
// data and stop bits, parity and handshaking, little-endian, without a record count.
Bytes PortsRawData(bool blank)
{
    Bytes bytes;
    const auto put = [&](LONG value, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(blank ? 0 : static_cast<std::uint8_t>(static_cast<DWORD>(value) >> (8 * i)));
    };
    for (const SPort& port : kPorts) {
        put(port.baud, 4);
        put(port.dataBits, 2);
        put(port.stopBits, 2);
        put(port.parity, 4);
        put(port.handshaking, 4);
    }
    return bytes;
}

class CommunicationPortSetupTest : public HostTableTest {
protected:
    CCommunicationPortSetup setup{&document, document};
};

TEST_F(CommunicationPortSetupTest, DownloadsTheSixPortsInOneBlockAndUploadsThemBackAsTheyWere)
{
    CFakeConfigurationTable source(PortsRawData(false), ObjectTypeCode::CommunicationPortSetup);
    Call(setup, TableDispid::Download, &source);
    const Bytes block = {0xF8, 0x11, 0x00, 0x00, 0x25, 0x80, 7, 1, 0,    0,    0x00, 0x00, 0xE1, 0x00, 8, 2, 1,
                         1,    0x00, 0x00, 0x96, 0x00, 8,    1, 2, 0,    0x00, 0x00, 0x12, 0xC0, 7,    2, 0, 1,
                         0x00, 0x1E, 0x84, 0x80, 8,    1,    1, 0, 0x00, 0x01, 0xE8, 0x48, 7,    1,    2, 1};
    EXPECT_EQ(table.SentTo(false), std::vector<Bytes>{block});
    // The start, the empty step before the block, the block, the end.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{Heard(TableDispid::Download, kId, kPropertyChanged),
                                                    Heard(TableDispid::Download, kId, kPropertyChanged),
                                                    Heard(TableDispid::Download, kId, kPropertyChanged + 100),
                                                    Heard(TableDispid::Download, kId, S_OK)}));
    EXPECT_EQ(table.primary.CommunicationPorts().At(1).ports[4].baud, 2000000u);

    CFakeConfigurationTable target(PortsRawData(true), ObjectTypeCode::CommunicationPortSetup);
    Call(setup, TableDispid::Upload, &target);
    ASSERT_EQ(table.sent.size(), 1u);
    EXPECT_EQ(table.sent[0].message.size(), 6u);
    EXPECT_EQ(table.sent[0].message[0], 0xF9);
    EXPECT_EQ(table.sent[0].message[5], 0x11);
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, S_OK));
    EXPECT_EQ(target.GetRecordSet(PortsRawData(false).size()), PortsRawData(false));
    EXPECT_EQ(table.pending, 0);
}

struct PortReplyCase {
    const char* name;
    std::function<void(Bytes&)> alter;  // the reply: 0xF9, the token, the record, 0x00
};

class CommunicationPortMalformedReplies : public CommunicationPortSetupTest,
                                          public ::testing::WithParamInterface<PortReplyCase> {};

TEST_P(CommunicationPortMalformedReplies, FailTheUploadAsIllegalDataAndWriteNothingBack)
{
    CFakeConfigurationTable source(PortsRawData(false), ObjectTypeCode::CommunicationPortSetup);
    Call(setup, TableDispid::Download, &source);
    table.alterReply = GetParam().alter;
    CFakeConfigurationTable target(PortsRawData(true), ObjectTypeCode::CommunicationPortSetup);
    Call(setup, TableDispid::Upload, &target);
    EXPECT_EQ(Final(), Heard(TableDispid::Upload, kId, kIllegalData));
    EXPECT_EQ(target.writes, 0);
}

constexpr std::size_t kReplyHeader = 5;
constexpr std::size_t kPortSize = 8;

INSTANTIATE_TEST_SUITE_P(
    Replies, CommunicationPortMalformedReplies,
    ::testing::Values(PortReplyCase{"WithoutTheClosingZero", [](Bytes& reply) { reply.pop_back(); }},
                      PortReplyCase{"CutAfterTheThirdPortsBaudRate",
                                    [](Bytes& reply) { reply.resize(kReplyHeader + 2 * kPortSize + 4); }},
                      PortReplyCase{"WithAByteAfterTheClosingZero", [](Bytes& reply) { reply.push_back(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace corvane::corvhw
