// The other process of the shared-object tests. Usage: helper <command> <name> [argument];
// the exit code tells the test what happened (0 = as asked).
#include "platform/win32/Kernel.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int kFailed = 2;
constexpr int kUsage = 3;

// Releases the named semaphore by argument.
int ReleaseSemaphoreCommand(const char* name, const char* count)
{
    HANDLE semaphore = OpenSemaphore(SEMAPHORE_MODIFY_STATE, FALSE, name);
    if (!semaphore)
        return kFailed;
    return ReleaseSemaphore(semaphore, std::atoi(count), nullptr) ? 0 : kFailed;
}

// Checks that the mapping starts with the argument, then writes "reply:" + argument there.
int AnswerMappingCommand(const char* name, const char* text)
{
    HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!mapping)
        return kFailed;
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!view || std::strncmp(view, text, std::strlen(text)) != 0)
        return kFailed;
    std::strcpy(view, "reply:");
    std::strcat(view, text);
    return 0;
}

// Creates a named event (signalled), then stays until killed.
int HoldEventCommand(const char* name)
{
    if (!CreateEvent(nullptr, TRUE, TRUE, name))
        return kFailed;
    for (;;)
        pause();
}

// Takes the named mutex, signals the named event argument, and ends without releasing it.
int AbandonMutexCommand(const char* name, const char* readyEvent)
{
    HANDLE mutex = OpenMutex(SYNCHRONIZE, FALSE, name);
    HANDLE ready = OpenEvent(EVENT_MODIFY_STATE, FALSE, readyEvent);
    if (!mutex || !ready || WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0)
        return kFailed;
    SetEvent(ready);
    _exit(0);  // no thread or process clean-up: as if killed
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return kUsage;
    const std::string_view command = argv[1];
    if (command == "release-semaphore" && argc == 4)
        return ReleaseSemaphoreCommand(argv[2], argv[3]);
    if (command == "answer-mapping" && argc == 4)
        return AnswerMappingCommand(argv[2], argv[3]);
    if (command == "hold-event")
        return HoldEventCommand(argv[2]);
    if (command == "abandon-mutex" && argc == 4)
        return AbandonMutexCommand(argv[2], argv[3]);
    return kUsage;
}
