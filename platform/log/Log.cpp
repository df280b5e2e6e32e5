/*
 * Runs one diagnostic log for the whole process. Whichever public function is called first builds
 * the CDiagnosticLog, which reads the level settings once and opens its sinks, so later changes to
 * the settings have no effect on a running program. LogEnabled does the filtering by category;
 * LogWrite writes whatever it is given, and the spdlog logger itself lets all levels through.
 */
#include "platform/log/Log.h"

#include "platform/log/LogSettings.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RootFolder.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr char kLevelVariable[] = "CORVANE_LOG";
constexpr char kSettingsKey[] = "Software\\Corvane\\Diagnostics";
constexpr char kLevelValue[] = "LogLevel";
constexpr std::size_t kFileSize = 4 * 1024 * 1024;
// Counts the rotated files beside the current one, so a program's log takes up to about 12 MiB.
constexpr std::size_t kKeptFiles = 2;

// Indexed by the value of LogLevel, so the order must match that enum: LogLevel::Error is 4 and
// finds err.
constexpr spdlog::level::level_enum kSpdLevels[] = {
    spdlog::level::trace, spdlog::level::debug, spdlog::level::info,
    spdlog::level::warn,  spdlog::level::err,   spdlog::level::off,
};

std::optional<std::string> RegistryLevelText()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    char text[256] = {};
    DWORD type = 0;
    // One byte less than the buffer, so a terminating zero remains even if the stored value has
    // none. A longer value makes the query fail and counts as no setting.
    DWORD size = sizeof(text) - 1;
    const LONG result = RegQueryValueEx(key, kLevelValue, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    return std::string(text);
}

std::string SettingsText()
{
    // A variable that is set but empty still wins over the registry and gives the default levels.
    if (const char* text = std::getenv(kLevelVariable))
        return text;
    return RegistryLevelText().value_or(std::string());
}

std::string FilePath()
{
    return win32::CorvaneFolder("log") + "/" + program_invocation_short_name + ".log";
}

class CDiagnosticLog {
public:
    CDiagnosticLog() : m_path(FilePath())
    {
        const std::string text = SettingsText();
        const std::optional<LogSettings> settings = ParseLogSettings(text);
        // One bad word discards the whole text, the valid items included. The empty text always
        // parses, so the dereference holds.
        m_settings = settings.value_or(*ParseLogSettings({}));
        const std::vector<spdlog::sink_ptr> sinks = Sinks();
        m_logger = std::make_shared<spdlog::logger>("corvane", sinks.begin(), sinks.end());
        m_logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %P:%t %l %v");
        m_logger->set_level(spdlog::level::trace);
        // Every line at once: processes of one program share the file, and a line must not
        // wait in a buffer when the program ends.
        m_logger->flush_on(spdlog::level::trace);
        // Calls Write directly: LogWrite would go through TheLog, whose static is still being
        // initialized by this very constructor.
        if (!settings)
            Write(LogCategory::Server, LogLevel::Warning, "log levels \"" + text + "\" not understood; using info");
    }

    const LogSettings& Settings() const { return m_settings; }
    const std::string& Path() const { return m_path; }
    void Flush() { m_logger->flush(); }

    void Write(LogCategory category, LogLevel level, std::string_view message)
    {
        m_logger->log(kSpdLevels[static_cast<std::size_t>(level)], "[{}] {}", LogCategoryName(category), message);
    }

private:
    // Stderr always; the file when its folder can be made and the file opened.
    std::vector<spdlog::sink_ptr> Sinks()
    {
        std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_sink_mt>()};
        if (!win32::MakeFolders(win32::CorvaneFolder("log")))
            return sinks;
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(m_path, kFileSize, kKeptFiles));
        } catch (const spdlog::spdlog_ex& failure) {
            // Goes straight to stderr because the logger doesn't exist yet. The log then runs with
            // the stderr sink alone.
            std::fprintf(stderr, "log: cannot open %s: %s\n", m_path.c_str(), failure.what());
        }
        return sinks;
    }

    std::string m_path;
    LogSettings m_settings;
    std::shared_ptr<spdlog::logger> m_logger;
};

// Never destroyed: threads that outlive main (the deferred-delete worker) may still log.
CDiagnosticLog& TheLog()
{
    // The language makes this initialization happen once even when several threads log first at
    // the same time.
    static CDiagnosticLog* log = new CDiagnosticLog();
    return *log;
}

}  // namespace

bool LogEnabled(LogCategory category, LogLevel level)
{
    // Off is the highest value, so without the first test a message of level Off would pass for
    // each category, even one switched off.
    return level != LogLevel::Off && level >= TheLog().Settings().LevelOf(category);
}

void LogWrite(LogCategory category, LogLevel level, std::string_view message)
{
    TheLog().Write(category, level, message);
}

void LogOpen()
{
    TheLog();
}

// The path is given even when the file could not be opened.
std::string LogFilePath()
{
    return TheLog().Path();
}

void LogFlush()
{
    TheLog().Flush();
}
