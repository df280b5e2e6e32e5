/*
 * Keeps a count of priority raises and calls the system only when that count leaves zero or
 * returns to it. The first Raise stores the current nice value before setting the raised one, and
 * the last Lower writes the stored value back if the raise took. The raised value comes from the
 * environment once, when Process is first called.
 */
#include "corvhw/core/server/PriorityClass.h"

#include "platform/log/Log.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace corvane::corvhw {

namespace {

BOOL SetThreadNice(int nice)
{
    return setpriority(PRIO_PROCESS, 0, nice) == 0 ? TRUE : FALSE;
}

int GetThreadNice()
{
    // getpriority may return -1 as a real nice value, so only errno, cleared beforehand, tells a
    // failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}

}  // namespace

CPriorityClass::CPriorityClass(int raisedNice, SetNice set, GetNice get)
    : m_nRaisedNice(raisedNice), m_set(set ? std::move(set) : SetNice(SetThreadNice)),
      m_get(get ? std::move(get) : GetNice(GetThreadNice))
{
}

CPriorityClass& CPriorityClass::Process()
{
    static CPriorityClass s_process(ParseRaisedNice(std::getenv("CORVANE_RAISED_NICE")));
    return s_process;
}

int CPriorityClass::ParseRaisedNice(const char* text)
{
    if (text == nullptr)
        return kDefaultRaisedNice;
    const char* end = text + std::strlen(text);
    int value = 0;
    const auto [last, error] = std::from_chars(text, end, value);
    // from_chars leaves value at 0 on overflow, so the sign picks the bound: -99999999999 gives
    // -20, 99999999999 gives 0.
    if (error == std::errc::result_out_of_range)
        return text[0] == '-' ? kHighestNice : 0;
    if (error != std::errc() || last != end || last == text)
        return kDefaultRaisedNice;
    return std::clamp(value, kHighestNice, 0);
}

void CPriorityClass::Raise()
{
    if (m_nCount++ != 0)
        return;
    m_nPreviousNice = m_get();
    m_bRaised = m_set(m_nRaisedNice);
    if (m_bRaised || m_bRefusalLogged)
        return;
    m_bRefusalLogged = TRUE;
    Log(LogCategory::Server, LogLevel::Info, "priority: nice {} refused, running on at nice {}", m_nRaisedNice,
        m_nPreviousNice);
}

void CPriorityClass::Lower()
{
    if (m_nCount == 0 || --m_nCount != 0 || !m_bRaised)
        return;
    m_set(m_nPreviousNice);
    m_bRaised = FALSE;
}

}  // namespace corvane::corvhw
