/*
 * Keeps time as a pair: the switcher's time when last set and the reading of the simulator's clock
 * at that moment. Now adds the clock's progress since then, so nothing has to tick. Answer either
 * leaves the pair alone or replaces both halves, then replies with the time that results; a
 * refused message gets a failure result instead.
 */
#include "tools/switchersim/SwitcherClock.h"

#include "tools/switchersim/WireFields.h"

#include <algorithm>

namespace switchersim {
namespace {

struct TimeFields {
    unsigned year;
    unsigned month;
    unsigned day;
    unsigned hour;
    unsigned minute;
    unsigned second;
};

// Needs the full eight bytes, which Answer checks first; year bytes 07 EA give 7 * 256 + 234 =
// 2026.
TimeFields ReadFields(std::span<const std::uint8_t> message)
{
    return {static_cast<unsigned>(message[1] << 8 | message[2]),
            message[3],
            message[4],
            message[5],
            message[6],
            message[7]};
}

}  // namespace

SwitcherClock::SwitcherClock(const SimClock& clock, std::chrono::sys_seconds start)
    : clock_(clock), setTime_(start), setAt_(clock.Now())
{
}

bool SwitcherClock::Handles(std::uint8_t messageCode) const
{
    return messageCode == kSystemTime;
}

std::vector<std::uint8_t> SwitcherClock::Answer(std::span<const std::uint8_t> message)
{
    using namespace std::chrono;
    if (message.size() != kMessageLength) {
        return ResultReply(-1);
    }
    // The code byte is left out of the test, as it is not zero even in a read.
    if (std::all_of(message.begin() + 1, message.end(), [](std::uint8_t b) { return b == 0; })) {
        return TimeReply();
    }
    const TimeFields f = ReadFields(message);
    const year_month_day date{year(static_cast<int>(f.year)), month(f.month), day(f.day)};
    // ok() knows month lengths and leap years, so 30 February is refused; second 60 is refused
    // too.
    if (!date.ok() || f.hour > 23 || f.minute > 59 || f.second > 59) {
        return ResultReply(-1);
    }
    setTime_ = sys_days(date) + hours(f.hour) + minutes(f.minute) + seconds(f.second);
    setAt_ = clock_.Now();
    return TimeReply();
}

std::chrono::sys_seconds SwitcherClock::Now() const
{
    // Part seconds are cut off: 1999 ms after setting adds one second. setAt_ stays put, so the
    // cut does not accumulate.
    return setTime_ + std::chrono::duration_cast<std::chrono::seconds>(clock_.Now() - setAt_);
}

std::vector<std::uint8_t> SwitcherClock::TimeReply() const
{
    using namespace std::chrono;
    const sys_seconds now = Now();
    const sys_days today = floor<days>(now);
    const year_month_day date(today);
    const hh_mm_ss<seconds> time(now - today);
    WireWriter reply;
    reply.Unsigned(kStatusRecord, 1);
    reply.Unsigned(kSystemTime, 1);
    reply.Unsigned(static_cast<std::uint32_t>(static_cast<int>(date.year())), 2);
    reply.Unsigned(static_cast<unsigned>(date.month()), 1);
    reply.Unsigned(static_cast<unsigned>(date.day()), 1);
    reply.Unsigned(static_cast<std::uint32_t>(time.hours().count()), 1);
    reply.Unsigned(static_cast<std::uint32_t>(time.minutes().count()), 1);
    reply.Unsigned(static_cast<std::uint32_t>(time.seconds().count()), 1);
    return reply.Take();
}

}  // namespace switchersim
