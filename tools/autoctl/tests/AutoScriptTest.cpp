// Scripts on autoctl's own sinks, in this process: what the steps print and assign, how waits take the calls a
// sink heard, the script's arguments, and the line each malformed or failing step is reported at.
#include "tools/autoctl/AutoScript.h"

#include "shared/StatusCodes.h"

#include "platform/ole/Activation.h"
#include "platform/win32/testsupport/ScopedCorvaneRoot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace corvane::autoctl {

namespace {

// Each test runs inside its own CoInitialize and CoUninitialize. The script object lives only
// within Run, so it has given back its variables and sinks before TearDown ends the apartment.
class AutoScriptTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override { CoUninitialize(); }

    int Run(const std::string& text, std::vector<std::string> arguments = {})
    {
        m_out.str("");
        m_err.str("");
        std::istringstream script(text);
        CAutoScript runner("test", m_out, m_err, std::move(arguments));
        return runner.Run(script);
    }

    ScopedCorvaneRoot m_root{"autoctl-script"};
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(AutoScriptTest, WaitsTakeTheCallsASinkHeardInTurn)
{
    // The two calls under 7 are taken one after the other by the first two waits. The call under 8
    // passes the sink itself, so v takes it as the last argument and names the same object as s;
    // that is why get v.#9 is heard by s. r is empty, since the sink fills in no result, and so
    // the last line prints empty. Waits of 0 seconds suffice because the calls were heard earlier.
    const char* script = "# a sink records what it is called with\n"
                         "s = sink\n"
                         "\n"
                         "call s.#7 i4:1 bstr:a:b r8:1.5\n"
                         "r = call s.#7 i4:2 null\n"
                         "call s.#8 i4:3 s\n"
                         "wait s s.#7 0\n"
                         "wait s s.#7 0\n"
                         "v = wait s s.#8 0\n"
                         "get v.#9 r\n"
                         "wait s s.#9 0\n";
    ASSERT_EQ(Run(script), 0) << m_err.str();
    // Assigning steps print nothing, so "r = call" and "v = wait" leave no line here.
    EXPECT_EQ(m_out.str(), "s.#7 empty\n"
                           "s.#8 empty\n"
                           "s s.#7 i4:1 bstr:a:b r8:1.5\n"
                           "s s.#7 i4:2 dispatch:null\n"
                           "v.#9 empty\n"
                           "s s.#9 empty\n");
    EXPECT_TRUE(m_err.str().empty());
}

TEST_F(AutoScriptTest, ArgumentsStandInForTheirNumbersAndBytesPrintsABstrsBytes)
{
    // With "a b" and 7 given, $2$1$2 becomes "7a b7" and stays one operand despite the space. $10
    // needs a tenth argument, so ten are passed. Signs without a number after them stay.
    const char* script = "s = sink\n"
                         "call s.#7 bstr:$1 i4:$2 bstr:$2$1$2 bstr:$ bstr:a$x$\n"
                         "wait s s.#7 0\n"
                         "call s.#8 bstr:$10\n"
                         "v = wait s s.#8 0\n"
                         "bytes v\n";
    ASSERT_EQ(Run(script, {"a b", "7", "", "", "", "", "", "", "", ""}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), "s.#7 empty\n"
                           "s s.#7 bstr:a b i4:7 bstr:7a b7 bstr:$ bstr:a$x$\n"
                           "s.#8 empty\n"
                           "v bytes:0:cbf29ce484222325\n");
}

// A status a sink hears between a transfer's progress report and a result of 0: whether finish passes over it.
struct SFinishCase {
    HRESULT status;
    // True when finish is to take this call and go on to the next one under 7.
    bool progress;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its status in
// hex.
void PrintTo(const SFinishCase& c, std::ostream* os)
{
    *os << std::hex << c.status;
}

// AutoScriptTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test.
class AutoScriptFinishTest : public AutoScriptTest, public ::testing::WithParamInterface<SFinishCase> {};

TEST_P(AutoScriptFinishTest, PassesOverProgressReportsToTheResult)
{
    const std::string status = "i4:" + std::to_string(GetParam().status);
    // finish meets a progress report, then the case's status, then a result of 0. The call under 8
    // in between must stay untaken, which the final wait shows.
    const std::string script = "s = sink\n"
                               "x = call s.#7 i4:1 i4:" +
                               std::to_string(kPropertyChanged + 50) +
                               "\n"
                               "x = call s.#8 i4:2 i4:0\n"
                               "x = call s.#7 i4:1 " +
                               status +
                               "\n"
                               "x = call s.#7 i4:3 i4:0\n"
                               "finish s s.#7 0\n"
                               "wait s s.#8 0\n";
    ASSERT_EQ(Run(script), 0) << m_err.str();
    // A status outside the band ends finish at the second call under 7, so the third is never
    // reached.
    const std::string result = GetParam().progress ? "s s.#7 i4:3 i4:0\n" : "s s.#7 i4:1 " + status + "\n";
    EXPECT_EQ(m_out.str(), result + "s s.#8 i4:2 i4:0\n");
}

// Each end of the band is tried with its neighbour just outside, so a changed comparison shows up;
// S_OK is the plain result.
INSTANTIATE_TEST_SUITE_P(Statuses, AutoScriptFinishTest,
                         ::testing::Values(SFinishCase{kPropertyChanged - 1, false},
                                           SFinishCase{kPropertyChanged, true}, SFinishCase{kProgressDone, true},
                                           SFinishCase{kProgressDone + 1, false}, SFinishCase{S_OK, false}));

TEST_F(AutoScriptTest, AFinishThatHeardOnlyProgressGivesUp)
{
    const std::string script = "s = sink\nx = call s.#7 i4:1 i4:" + std::to_string(kProgressDone) +
                               "\nfinish s s.#7 0\n";
    EXPECT_EQ(Run(script), 1);
    EXPECT_EQ(m_err.str(), "autoctl: test:3: s heard no s.#7 within 0 s\n");
}

struct SFailure {
    const char* script;
    const char* error;   // after "autoctl: test:"
    const char* output;  // what the steps before the failing one printed
};

void PrintTo(const SFailure& failure, std::ostream* os)
{
    *os << failure.script;
}

class AutoScriptFailureTest : public AutoScriptTest, public ::testing::WithParamInterface<SFailure> {};

TEST_P(AutoScriptFailureTest, StopsAtTheLineAndSaysWhy)
{
    const SFailure& c = GetParam();
    // A step after the failing one would print.
    EXPECT_EQ(Run(std::string(c.script) + "\nlast = sink\ncall last.#1\n"), 1);
    // The expected text starts with the line number, counted from 1 over the whole script.
    EXPECT_EQ(m_err.str(), std::string("autoctl: test:") + c.error + "\n");
    EXPECT_EQ(m_out.str(), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AutoScriptFailureTest,
    ::testing::Values(SFailure{"s = sink\nfrob s", "2: unknown step: frob", ""},
                      SFailure{"sink", "1: usage: NAME = sink", ""},
                      SFailure{"s = sink\nx = put s.#1 i4:1", "2: usage: put PATH [ARG...] VALUE", ""},
                      SFailure{"s = sink\nwait s", "2: usage: [NAME =] wait SINK PATH [SECONDS]", ""},
                      SFailure{"1x = sink", "1: not a variable name: 1x", ""},
                      SFailure{"null = sink", "1: not a variable name: null", ""},
                      SFailure{"x =", "1: nothing to assign to x", ""},
                      SFailure{"get t.#1", "1: unknown variable: t", ""},
                      SFailure{"s = sink\nget s", "2: not a member path (VARIABLE.MEMBER...): s", ""},
                      SFailure{"s = sink\nget s.Name", "2: unknown member Name of s: 0x80020006", ""},
                      SFailure{"s = sink\nget s.#1.#2", "2: s.#1 is no object: empty", ""},
                      SFailure{"s = sink\nv = get s.#1\nget v.#1", "3: v holds no object: empty", ""},
                      SFailure{"s = sink\ncall s.#1 i2:x", "2: not a value: i2:x", ""},
                      SFailure{"s = sink\ncall s.#1 &i2:1", "2: a script passes no value by reference: &i2:1", ""},
                      SFailure{"s = sink\nwait s s.#7 soon", "2: not a number of seconds: soon", ""},
                      SFailure{"s = sink\nx = call s.#7 i4:1\nwait s s.#7 0\nwait s s.#7 0",
                               "4: s heard no s.#7 within 0 s", "s s.#7 i4:1\n"},
                      SFailure{"x = create No.Such.1", "1: cannot create No.Such.1: 0x800401F3", ""},
                      SFailure{"s = sink\ncall s.#1 bstr:$1", "2: no script argument $1", ""},
                      SFailure{"s = sink\ncall s.#1 bstr:$0", "2: no script argument $0", ""},
                      SFailure{"s = sink\ncall s.#1 bstr:$99999999999999999999999",
                               "2: no script argument $99999999999999999999999", ""},
                      SFailure{"s = sink\nbytes s", "2: s holds no BSTR: dispatch:object", ""},
                      SFailure{"s = sink\nx = bytes s", "2: usage: bytes NAME", ""},
                      SFailure{"bytes t", "1: unknown variable: t", ""}));

}  // namespace

}  // namespace corvane::autoctl
