/*
 * Drives the simulated switcher's text console as a host would, from login to the switch to binary
 * frames and back again. The usual path is a reset, BYE, a carriage return, the user number and
 * the password, after which the model prompt follows each answered command. Settings in config_
 * are followed by Rebuild, while faults are set directly on the running simulator and count from
 * the next line sent. The last tests check the line signals, which come back as actions next to
 * the text.
 */
#include "SimHarness.h"

#include "tools/switchersim/CapacityBlock.h"
#include "tools/switchersim/StatusTable.h"

#include <gmock/gmock.h>

namespace switchersim {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ConsoleTest : public SimHarness {
protected:
    ConsoleTest()
    {
        // User 1 has an empty password, and user 3 has a right password but is no manager, so each
        // way a login can end has a user to show it.
        config_.users = {{1, "", true}, {2, "secret", true}, {3, "op", false}};
        // The base class is already constructed when config_ changes here, so the simulator has to
        // be built again to know these users.
        Rebuild();
    }
};

TEST_F(ConsoleTest, ResetByeAndReturnAskForTheUserWhateverTheStateWas)
{
    // The comma operator runs the three calls from left to right and keeps the last reply, the one
    // to the bare carriage return.
    const std::string fromCold = (Host(kLoginReset), Say("BYE\r"), Say("\r"));
    EXPECT_THAT(fromCold, HasSubstr("User# > "));

    LogIn();
    ASSERT_EQ(sim_->ConsoleState(), ConsoleSession::State::LoggedIn);
    Host(kLoginReset);
    EXPECT_THAT(Say("BYE\r"), HasSubstr("Goodbye"));
    EXPECT_THAT(Say("\r"), HasSubstr("User# > "));

    Say("2\r");  // left waiting for a password
    // The session is waiting for a password at this point; the reset must end that wait, or BYE
    // would be taken as the password.
    Host(kLoginReset);
    Say("BYE\r");
    EXPECT_THAT(Say("\r"), HasSubstr("User# > "));
}

struct LoginCase {
    const char* name;
    long user;
    const char* password;
    bool refuse;
    const char* userReply;      // the answer to the user number contains it
    const char* passwordReply;  // the answer to the password contains it (null: not asked)
    // May be null only where passwordReply is null too, since the test returns before using it;
    // HasSubstr cannot take a null pointer.
    const char* notInPasswordReply;
    bool prompt;  // the CR after the login shows the model prompt
};

// ConsoleTest is already a googletest fixture, so the parameter comes through WithParamInterface;
// TestWithParam would add a second Test base.
class LoginTest : public ConsoleTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginTest, AnswersWhatTheHostLooksFor)
{
    const LoginCase& c = GetParam();
    sim_->GetConsoleFaults().refuseLogin = c.refuse;
    Host(kLoginReset);
    Say("BYE\r");
    Say("\r");
    const std::string userReply = Say(std::to_string(c.user) + "\r");
    EXPECT_THAT(userReply, HasSubstr(c.userReply));
    // An unknown user number gets the user prompt again and no password question, so there is no
    // second half to check.
    if (c.passwordReply == nullptr) {
        EXPECT_THAT(userReply, Not(HasSubstr("password > ")));
        return;
    }
    const std::string passwordReply = Say(std::string(c.password) + "\r");
    EXPECT_THAT(passwordReply, HasSubstr(c.passwordReply));
    EXPECT_THAT(passwordReply, Not(HasSubstr(c.notInPasswordReply)));
    const std::string afterLogin = Say("\r");
    if (c.prompt) {
        EXPECT_EQ(afterLogin, "\r\nZV6600 > ");
    } else {
        // The text stops before the model digit, so a prompt for any model would be found.
        EXPECT_THAT(afterLogin, Not(HasSubstr("ZV6")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Users, LoginTest,
    ::testing::Values(LoginCase{"manager", 2, "secret", false, "password > ", "ZV6600 > ", "User# > ", true},
                      LoginCase{"empty_password", 1, "", false, "password > ", "ZV6600 > ", "User# > ", true},
                      LoginCase{"unknown_user", 9, "", false, "User# > ", nullptr, nullptr, false},
                      LoginCase{"wrong_password", 2, "guess", false, "password > ", "User# > ", "system manager",
                                false},
                      LoginCase{"not_a_manager", 3, "op", false, "password > ", "system manager", "ZV6", false},
                      LoginCase{"refused", 2, "secret", true, "password > ", "refused", "ZV6", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, PromptShowsTheConfiguredModelDigit)
{
    for (char digit : std::string("123456789")) {
        config_.modelDigit = digit;
        Rebuild();
        // Starting from a std::string makes + append the digit; on the bare literal it would move
        // the pointer instead.
        EXPECT_EQ(LogIn(), std::string("\r\nZV6") + digit + "00 > ");
    }
}

TEST_F(ConsoleTest, RevisionIsMajorDotTwoDigitMinorInHex)
{
    struct RevisionCase {
        std::uint16_t revision;
        const char* shown;
    };
    // The high byte is shown without a leading zero and the low byte always with two digits:
    // 0x0701 gives 7.01 and 0x0A0F gives A.0F.
    const RevisionCase cases[] = {
        {0x0646, "6.46"}, {0x0647, "6.47"}, {0x0675, "6.75"}, {0x0A0F, "A.0F"}, {0x0701, "7.01"}};
    for (const RevisionCase& c : cases) {
        config_.revision = c.revision;
        Rebuild();
        LogIn();
        EXPECT_EQ(Say("REVISION\r"), std::string("\r\nREVISION ") + c.shown + "\r\nZV6600 > ");
    }
}

TEST_F(ConsoleTest, CapacityBlockFollowsTheFirst0x15InEitherCommandForm)
{
    config_.modelDigit = '8';
    config_.capacity = ModelCapacity(4);
    config_.specificationVersion = 564;
    Rebuild();
    LogIn();
    // The expected block comes from the same CapacityBlock function, so what is checked here is
    // the framing and the arguments passed, not the block's layout.
    const std::vector<std::uint8_t> block = CapacityBlock(ModelCapacity(4), 564, 0x0280);
    const std::string expected = "\r\n\x15" + std::string(block.begin(), block.end()) + "\r\nZV6800 > ";
    EXPECT_EQ(Say("_SYSTEM_CAPACITY_DATA\r"), expected);
    // The argument 0x0280 gives the same bytes as leaving it out.
    EXPECT_EQ(Say("_SYSTEM_CAPACITY_DATA 0x0280\r"), expected);
}

TEST_F(ConsoleTest, WrongCapacityCrcChangesOnlyTheCrc)
{
    LogIn();
    const std::string good = Say("_SYSTEM_CAPACITY_DATA\r");
    sim_->GetConsoleFaults().wrongCapacityCrc = true;
    const std::string bad = Say("_SYSTEM_CAPACITY_DATA\r");
    ASSERT_EQ(good.size(), bad.size());
    // The CRC is the block's last byte, just before the 11 characters of "\r\nZV6600 > ", so it
    // lies 12 from the end.
    const std::size_t crcAt = good.size() - std::string("\r\nZV6600 > ").size() - 1;
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Comparing the two conditions demands a difference at the CRC and equality at every other
        // byte.
        EXPECT_EQ(good[i] != bad[i], i == crcAt) << i;
    }
}

TEST_F(ConsoleTest, UnansweredCommandsGetNothing)
{
    const struct {
        ConsoleCommand command;
        const char* text;
    } cases[] = {
        {ConsoleCommand::Revision, "REVISION\r"},
        {ConsoleCommand::CapacityData, "_SYSTEM_CAPACITY_DATA 0x0280\r"},
        {ConsoleCommand::BinarySwitch, "_BINARY_CONTROL_INTERFACE_ 0x47554900 0x280 0x280 0x0\r"},
    };
    for (const auto& c : cases) {
        Rebuild();
        sim_->GetConsoleFaults().unanswered = {c.command};
        LogIn();
        EXPECT_EQ(Say(c.text), "") << c.text;
        // An unanswered command is not carried out in silence either: after the binary switch the
        // session is still on the text console.
        EXPECT_EQ(sim_->ConsoleState(), ConsoleSession::State::LoggedIn) << c.text;
        EXPECT_EQ(Say("\r"), "\r\nZV6600 > ") << "the rest still answered";
    }
}

TEST_F(ConsoleTest, BinarySwitchRecordsTheHostsFlags)
{
    const struct {
        const char* flags;
        std::uint32_t value;
    } cases[] = {{"0x0", 0x0}, {"0x4", 0x4}, {"0x11", 0x11}, {"0x15", 0x15}};
    for (const auto& c : cases) {
        // The case before left the simulator in binary mode, where a login could not be typed.
        Rebuild();
        GoOnLine(c.flags);
        EXPECT_EQ(sim_->BinaryFlags(), c.value) << c.flags;
        EXPECT_EQ(sim_->ConsoleState(), ConsoleSession::State::Binary);
    }
}

TEST_F(ConsoleTest, BinarySwitchWithBadArgumentsStaysOnTheConsole)
{
    // One line has a wrong first argument, the other lacks the last two. Each brings the prompt
    // back, and the session stays logged in for the next line.
    LogIn();
    for (const char* line :
         {"_BINARY_CONTROL_INTERFACE_ 0x12345678 0x280 0x280 0x0\r", "_BINARY_CONTROL_INTERFACE_ 0x47554900 0x280\r"}) {
        EXPECT_THAT(Say(line), HasSubstr("ZV6600 > ")) << line;
        EXPECT_FALSE(sim_->OnLine());
    }
}

TEST_F(ConsoleTest, BytesAfterTheBinarySwitchBelongToTheDataLink)
{
    LogIn();
    // The command and a complete frame arrive in one piece, so the session must hand over what
    // follows the carriage return instead of dropping it or reading it as text.
    Bytes chunk = ToBytes("_BINARY_CONTROL_INTERFACE_ 0x47554900 0x280 0x280 0x0\r");
    const Bytes frame = EncodeFrame(Data(1, {0x02}));
    chunk.insert(chunk.end(), frame.begin(), frame.end());
    const SimActions actions = Host(chunk);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front().bytes, Bytes{0x06});
    // The first action is the single byte 0x06 that answers the switch. It is no frame, so it is
    // left out before the rest is decoded.
    EXPECT_EQ(SentFrames({actions.begin() + 1, actions.end()}),
              std::vector<WireFrame>{Ack(1, switchersim::StatusTable::CompleteStatus())});
}

TEST_F(ConsoleTest, OffLineMessageGivesTheConsoleBackLoggedIn)
{
    // 0x0F alone takes the link down; followed by the ASCII letters RST it also asks for a reset.
    // Both are still acknowledged as frames.
    const struct {
        Bytes message;
        bool reset;
    } cases[] = {{{0x0F}, false}, {{0x0F, 0x52, 0x53, 0x54}, true}};
    for (const auto& c : cases) {
        Rebuild();
        GoOnLine();
        EXPECT_EQ(SentFrames(HostFrame(Data(1, c.message))), std::vector<WireFrame>{Ack(1)});
        EXPECT_FALSE(sim_->OnLine());
        EXPECT_EQ(sim_->ResetRequested(), c.reset);
        EXPECT_EQ(SentText(Host(kConsoleReset)), "\r\nZV6600 > ");
        Bytes logout = kConsoleReset;
        const Bytes bye = ToBytes("BYE\r");
        logout.insert(logout.end(), bye.begin(), bye.end());
        EXPECT_THAT(SentText(Host(logout)), HasSubstr("Goodbye"));
        EXPECT_EQ(sim_->ConsoleState(), ConsoleSession::State::LoggedOut);
    }
}

TEST_F(ConsoleTest, SilentConsoleAnswersNothingAndDropsClearToSend)
{
    // The value 0 lowers clear to send and 1 raises it again.
    EXPECT_EQ(sim_->FallSilent(true), (SimActions{{SimAction::Kind::SetCts, {}, 0}}));
    EXPECT_EQ(LogIn(), "");
    EXPECT_TRUE(sim_->SendBreak().empty());
    EXPECT_EQ(sim_->FallSilent(false), (SimActions{{SimAction::Kind::SetCts, {}, 1}}));
    // The prompt shows that the login typed during the silence was carried out, though nothing was
    // answered.
    EXPECT_EQ(Say("\r"), "\r\nZV6600 > ");
}

TEST_F(ConsoleTest, StoppedConsoleReadsButDoesNotAnswer)
{
    sim_->StopAnswering(true);
    EXPECT_EQ(LogIn(), "");
    sim_->StopAnswering(false);
    EXPECT_EQ(Say("\r"), "\r\nZV6600 > ") << "the login went on while unanswered";
}

TEST_F(ConsoleTest, StartSetsTheLineRateAndRaisesClearToSend)
{
    config_.lineRate = 38400;
    Rebuild();
    // The comparison covers the order as well: the rate is set before clear to send tells the host
    // it may transmit.
    EXPECT_EQ(sim_->Start(), (SimActions{{SimAction::Kind::SetRate, {}, 38400}, {SimAction::Kind::SetCts, {}, 1}}));
    EXPECT_EQ(sim_->SendBreak(), (SimActions{{SimAction::Kind::Break, {}, 3}}));
}

}  // namespace
}  // namespace switchersim
