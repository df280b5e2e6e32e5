/*
 * Checks how the simulator's command line becomes a SimOptions: switcher settings, faults to
 * inject, capacity values and the choice of line or pty. Most tests go through Parse, which
 * supplies a line so that only the options of interest need naming, and then compare fields of the
 * result. Tests about the line itself call ParseOptions directly. Bad input has to end in
 * std::invalid_argument, and for capacity values the text of the complaint is checked too.
 */
#include "tools/switchersim/SimOptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace switchersim {
namespace {

SimOptions Parse(std::vector<std::string> args)
{
    // A line always goes in front, so a test about a missing line, a pty or help alone cannot use
    // this helper.
    args.insert(args.begin(), {"--line", "/tmp/x.sock"});
    return ParseOptions(args);
}

TEST(SimOptions, SwitcherSettings)
{
    const SimOptions o = Parse({"--model-digit", "8", "--revision", "6.4a", "--spec-version", "0564",
                                "--capacity-revision", "0x281", "--rate", "57600", "--user", "5", "--user",
                                "7:pw:operator", "--user", "8:x"});
    EXPECT_EQ(o.linePath, "/tmp/x.sock");
    EXPECT_EQ(o.config.modelDigit, '8');
    // The model digit also selects the capacity block, here the one ModelCapacity gives for 4.
    EXPECT_EQ(o.config.capacity, ModelCapacity(4));
    // The number before the point fills the high byte and "4a" the low one: 06 and 4A.
    EXPECT_EQ(o.config.revision, 0x064A);
    // Read as octal, 0564 would be 372.
    EXPECT_EQ(o.config.specificationVersion, 564) << "decimal even with a leading zero";
    EXPECT_EQ(o.config.capacityRevision, 0x281);
    EXPECT_EQ(o.config.lineRate, 57600u);
    ASSERT_EQ(o.config.users.size(), 3u);
    EXPECT_EQ(o.config.users[0].number, 5);
    EXPECT_EQ(o.config.users[0].password, "");
    // A user given without a role is a system manager, with or without a password; "operator"
    // takes that away.
    EXPECT_TRUE(o.config.users[0].systemManager);
    EXPECT_EQ(o.config.users[1].password, "pw");
    EXPECT_FALSE(o.config.users[1].systemManager);
    EXPECT_TRUE(o.config.users[2].systemManager);
}

TEST(SimOptions, Faults)
{
    const SimOptions o = Parse({"--refuse-login", "--wrong-capacity-crc", "--unanswered", "binary", "--unanswered",
                                "revision", "--drop", "2:ack", "--delay", "1:250", "--corrupt", "3", "--duplicate",
                                "1:data", "--stop-answering", "--silent"});
    EXPECT_TRUE(o.consoleFaults.refuseLogin);
    EXPECT_TRUE(o.consoleFaults.wrongCapacityCrc);
    EXPECT_EQ(o.consoleFaults.unanswered,
              (std::set<ConsoleCommand>{ConsoleCommand::BinarySwitch, ConsoleCommand::Revision}));
    // The four frame faults share one list in command-line order, which the indexes below rely on.
    ASSERT_EQ(o.frameFaults.size(), 4u);
    EXPECT_EQ(o.frameFaults[0].kind, FrameFaultKind::Drop);
    EXPECT_EQ(o.frameFaults[0].count, 2);
    EXPECT_EQ(o.frameFaults[0].onlyClass, FrameClass::Acknowledgement);
    EXPECT_EQ(o.frameFaults[1].kind, FrameFaultKind::Delay);
    EXPECT_EQ(o.frameFaults[1].delay, std::chrono::milliseconds(250));
    // For a delay the part after the colon is milliseconds, not a frame class, so the fault
    // applies to no particular class.
    EXPECT_FALSE(o.frameFaults[1].onlyClass);
    EXPECT_EQ(o.frameFaults[2].count, 3);
    EXPECT_EQ(o.frameFaults[3].onlyClass, FrameClass::Data);
    EXPECT_TRUE(o.stopAnswering);
    EXPECT_TRUE(o.silent);
}

TEST(SimOptions, TableFaults)
{
    // With no options, refuseBlock is 0; giving 0 explicitly is an error, as
    // RefusesWhatItCannotUse checks.
    const TableFaults none = Parse({}).tableFaults;
    EXPECT_EQ(none.refuseBlock, 0);
    EXPECT_EQ(none.commandStatus, StatusTiming::InReply);
    const TableFaults o = Parse({"--refuse-block", "2:0x182", "--command-status", "after-reply"}).tableFaults;
    EXPECT_EQ(o.refuseBlock, 2);
    EXPECT_EQ(o.refusalCode, 0x182);
    EXPECT_EQ(o.commandStatus, StatusTiming::AfterReply);
    // Without a code after the colon the refusal falls back to 0x181.
    EXPECT_EQ(Parse({"--refuse-block", "3"}).tableFaults.refusalCode, 0x181) << "packet data missing";
    EXPECT_EQ(Parse({"--command-status", "before-reply"}).tableFaults.commandStatus, StatusTiming::BeforeReply);
}

TEST(SimOptions, PtyInPlaceOfTheLine)
{
    const SimOptions o = ParseOptions(std::vector<std::string>{"--pty", "/tmp/tty", "--paced"});
    EXPECT_EQ(o.ptyPath, "/tmp/tty");
    EXPECT_TRUE(o.linePath.empty());
    EXPECT_TRUE(o.paced);
    // Parse has already added a line, so the pty makes two places to connect and is refused.
    EXPECT_THROW(Parse({"--pty", "/tmp/tty"}), std::invalid_argument) << "a line and a pty";
}

TEST(SimOptions, CapacityValuesByNameOverrideTheModelsWhereverTheyStand)
{
    // One capacity value stands before the model digit on purpose: choosing the model later must
    // not overwrite it.
    const SimOptions o = Parse({"--capacity", "CameraLimit=9000", "--model-digit", "8", "--capacity",
                                "UserNameLength=0xFFFF", "--capacity", "BroadcastMessageLength=200", "--capacity",
                                "CharacterSetSize=2147483647", "--capacity", "ControllerTemperatureSupported=255"});
    CapacityValues expected = ModelCapacity(4);
    expected[*CapacityIndexOf("CameraLimit")] = 9000;
    expected[*CapacityIndexOf("UserNameLength")] = 0xFFFF;
    expected[*CapacityIndexOf("BroadcastMessageLength")] = 200;
    // 2147483647, the largest value accepted for this entry.
    expected[*CapacityIndexOf("CharacterSetSize")] = 0x7FFFFFFF;
    expected[*CapacityIndexOf("ControllerTemperatureSupported")] = 255;
    EXPECT_EQ(o.config.capacity, expected);
}

TEST(SimOptions, RefusesACapacityValueTheBlockCannotCarry)
{
    // The upper bound depends on the entry: 2147483647, 65535 or 255. Names must match in case,
    // and an empty, negative or partly numeric value is refused with the range in the complaint.
    const struct {
        const char* setting;
        const char* told;  // part of the complaint
    } bad[] = {
        {"NoSuchLimit=5", "no value 'NoSuchLimit'"},
        {"cameralimit=5", "no value 'cameralimit'"},
        {"CameraLimit", "CameraLimit"},
        {"CameraLimit=", "0 to 2147483647"},
        {"CameraLimit=2147483648", "0 to 2147483647"},
        {"CameraLimit=-1", "0 to 2147483647"},
        {"CameraLimit=12x", "0 to 2147483647"},
        {"UserNameLength=65536", "0 to 65535"},
        {"SatelliteMaster=256", "0 to 255"},
    };
    for (const auto& b : bad) {
        try {
            Parse({"--capacity", b.setting});
            // Reached only when Parse did not throw. EXPECT_THROW would not do here, as the
            // message has to be read as well.
            ADD_FAILURE() << b.setting << " was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(b.told), std::string::npos) << b.setting << ": " << e.what();
        }
    }
}

TEST(SimOptions, HelpNeedsNoLine)
{
    EXPECT_TRUE(ParseOptions(std::vector<std::string>{"--help"}).help);
}

TEST(SimOptions, RefusesWhatItCannotUse)
{
    // Covers words where numbers belong, zero counts and codes, missing parts such as the
    // milliseconds of "--delay 1", unknown roles, classes and options, 70000 for the specification
    // version, and an option without its value.
    const std::vector<std::vector<std::string>> bad = {
        {"--rate", "fast"},
        {"--rate", "0"},
        {"--revision", "6"},
        {"--revision", "100.1"},
        {"--model-digit", "12"},
        {"--user", "x"},
        {"--user", "1:a:admin"},
        {"--drop", "0"},
        {"--drop", "1:frame"},
        {"--delay", "1"},
        {"--unanswered", "bye"},
        {"--spec-version", "70000"},
        {"--bogus", "1"},
        {"--rate"},
        {"--refuse-block", "0"},
        {"--refuse-block", "1:0"},
        {"--command-status", "later"},
    };
    for (const auto& args : bad) {
        EXPECT_THROW(Parse(args), std::invalid_argument) << args[0];
    }
    // Here the option is good, and only the absence of both line and pty makes it fail.
    EXPECT_THROW(ParseOptions(std::vector<std::string>{"--rate", "9600"}), std::invalid_argument) << "no line";
}

}  // namespace
}  // namespace switchersim
