// Which names are ports, and what opening a name that is no port, or whose device is missing,
// answers.
#include "platform/win32/tests/serial/SerialTestSupport.h"

namespace {

// Accepts 1 to 255, in either case and with or without the device prefix; a leading zero is
// refused. COM257 and COM65537 would both become 1 if the number were cut to 8 or 16 bits, so the
// range must be checked before narrowing.
TEST(PortName, NumbersOutOfRangeAndOtherNamesAreNoPorts)
{
    struct Case {
        const char* name;
        std::optional<unsigned> number;
    };
    const Case cases[] = {
        {"COM1", 1u},   {"com9", 9u},   {"\\\\.\\COM10", 10u}, {"COM255", 255u},       {"COM0", {}},
        {"COM256", {}}, {"COM257", {}}, {"COM65537", {}},      {"COM01", {}},          {"COM", {}},
        {"COM1x", {}},  {"COM-1", {}},  {"LPT1", {}},          {"\\\\.\\pipe\\x", {}}, {"", {}},
        {"COM 1", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::ParseComPortName(c.name), c.number) << c.name;
}

class PortOpenTest : public SerialTest {};

TEST_F(PortOpenTest, NamesWithoutADeviceAreNotFound)
{
    MapPort("COM4", "virtual:" + (Root() / "nobody.sock").string());
    MapPort("COM5", (Root() / "no-such-tty").string());
    // This path exists and can be opened but is no tty, and it gets the same answer as a missing
    // device.
    MapPort("COM6", "/dev/null");
    for (const char* name : {"COM256", "COM0", "LPT1", "COM4", "COM5", "COM6"}) {
        Handle port(OpenPort(name));
        EXPECT_FALSE(port.valid()) << name;
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << name;
    }
}

TEST_F(PortOpenTest, CommCallsOnAHandleThatIsNoPortFail)
{
    // A valid handle of another kind, so the calls must check what the handle refers to and not
    // merely that it is open.
    Handle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    DCB dcb{};
    EXPECT_FALSE(GetCommState(event.get(), &dcb));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    DWORD done = 0;
    EXPECT_FALSE(ReadFile(event.get(), &dcb, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
