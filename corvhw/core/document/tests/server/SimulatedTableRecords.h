// The record sets of the simulator program's switcher (the one it plays without options but
// the line's) as a configuration server's tables hold them: the whole camera and monitor
// tables, every field that travels set, or blank; keyboards, monitor groups, users, time
// events, audio groups, service requests, sequences, alarms, the two set-ups and the script with fields set
// that the switcher keeps as they are sent.
#pragma once

#include "corvhw/core/document/tests/server/SwitcherClient.h"
#include "corvhw/core/records/MonitorTransferRecords.h"
#include "corvhw/core/records/TableRecords.h"
#include "corvhw/core/records/TimeEventWire.h"
#include "corvhw/core/transfers/tests/CameraRecordSet.h"
#include "corvhw/link/base/TextConversions.h"

#include <bit>

namespace corvane::corvhw {

namespace simulated_tables {

using switcher_client::kRate;
using transfer_test::Bytes;

// The simulator program's switcher when it is given no options but the line's.
inline switchersim::SimulatorConfig SimulatedSwitcher()
{
    // Everything but the rate stays at the simulator's defaults. SwitcherClientTest::SetLine puts
    // the same kRate on the controllers as their Baud, so both ends of the line agree.
    switchersim::SimulatorConfig config;
    config.lineRate = kRate;
    return config;
}

// Builds the capacity by parsing the capacity data the simulator itself makes for this
// configuration, so the record counts, set sizes and layouts below follow the simulator's
// configuration and no limit is written out here.
inline CSystemCapacityRecord SimulatedCapacity()
{
    const switchersim::SimulatorConfig config = SimulatedSwitcher();
    return *CSystemCapacityRecord::Parse(switchersim::CapacityData(config.capacity, config.specificationVersion),
                                         switchersim::ModelCodeOfDigit(config.modelDigit),
                                         static_cast<std::int16_t>(config.specificationVersion));
}

// A byte pattern that differs by record and by field: byte i is n * 7 + salt + i, cut to eight
// bits. Monitor 2 with salt 5 gives 19, 20, 21 and so on; monitor 40 starts at 285, which is
// stored as 29. A set that came back shifted by a byte or under the neighbouring record would not
// compare equal.
inline CByteSpan Set(std::size_t bytes, LONG n, int salt)
{
    CByteSpan set(bytes);
    for (std::size_t i = 0; i < bytes; ++i)
        set[i] = static_cast<BYTE>(n * 7 + salt + static_cast<int>(i));
    return set;
}

// Monitor n with every field that travels set; every seventh has no logical number.
inline void FillMonitor(LONG n, const SMonitorRecordLayout& layout, LONG cameras, LONG groups, CMonitorRecord& r)
{
    // Monitors 7, 14 and so on get -1; the others are offset by 100 (monitor 8 gets 108), so a
    // logical number cannot be mistaken for the monitor's own number.
    r.name.block.value = n % 7 == 0 ? -1 : n + 100;
    // The title always fills its slots, padded with blanks, and only the first letter varies:
    // monitor 1 gets B, monitor 26 gets A. A layout without title slots leaves the string empty,
    // hence the check before index 0.
    r.name.title.assign(layout.titleSlots, u' ');
    if (!r.name.title.empty())
        r.name.title[0] = static_cast<char16_t>(u'A' + n % 26);
    // The salts 5 and 6 keep the two sets of one monitor apart, so exchanging them would show.
    r.lockedUsers = Set(layout.userSetBytes, n, 5);
    r.lockedKeyboards = Set(layout.keyboardSetBytes, n, 6);
    // Stays within 1 to cameras: with 16 cameras, monitor 15 gets camera 16 and monitor 16 gets
    // camera 1.
    r.defaultCamera = n % cameras + 1;
    // The date and title flags are opposites in each monitor: odd numbers show the date, even ones
    // the titles.
    r.overlayEnableDate = n % 2;
    r.overlayEnableTitles = (n + 1) % 2;
    r.overlayDisplayStatus = n % 3;
    // The different moduli keep the three small and stop them from running in step for long:
    // monitor 55 has brightness 55, x 5 and y 55.
    r.overlayBrightness = static_cast<SHORT>(n % 200);
    r.overlayXPosition = static_cast<SHORT>(n % 50);
    r.overlayYPosition = static_cast<SHORT>(n % 60);
    r.monitorGroup = n % groups + 1;
    r.alarmResponseMode = n % 2;
    // Changes every second monitor while alarmResponseMode changes every one, so monitors 1 to 4
    // go through all four combinations of the two flags.
    r.armed = (n / 2) % 2;
    // Set only where the layout has a byte for it. A value that does not travel could not come
    // back from the switcher, and the round trip compares whole record sets.
    if (layout.videoLossByte)
        r.enableVideoLossResponse = (n / 3) % 2;
}

// The RawData of the simulated switcher's whole camera table, filled or blank.
inline Bytes CameraTable(bool filled)
{
    const SCameraRecordLayout layout = transfer_test::SimulatedCameraLayout(SimulatedSwitcher());
    // The blank table has as many records as the filled one, since filled is tested for each
    // record and not for the count. The tests use the blank one as the target of an upload.
    const LONG count = SimulatedCapacity().GetValue(SystemCapacityDispid::CameraLimit);
    return transfer_test::ArchiveRecordSet<CCameraRecord>(count, count, [&](LONG n, CCameraRecord& r) {
        if (filled)
            transfer_test::FillCamera(n, layout, r);
    });
}

// Keeps the same signature as CameraTable, because the test's table list holds both as pointers to
// functions taking filled.
inline Bytes MonitorTable(bool filled)
{
    const switchersim::SimulatorConfig config = SimulatedSwitcher();
    const CSystemCapacityRecord capacity = SimulatedCapacity();
    // The layout and the limits must come from the same configuration, or the set sizes and title
    // slots would not fit the monitors the switcher has.
    const SMonitorRecordLayout layout = SMonitorRecordLayout::Of(capacity, config.specificationVersion);
    const LONG cameras = capacity.GetValue(SystemCapacityDispid::CameraLimit);
    const LONG groups = capacity.GetValue(SystemCapacityDispid::MonitorGroupLimit);
    const LONG monitors = capacity.GetValue(SystemCapacityDispid::MonitorLimit);
    return transfer_test::ArchiveRecordSet<CMonitorRecord>(monitors, monitors, [&](LONG n, CMonitorRecord& r) {
        if (filled)
            FillMonitor(n, layout, cameras, groups, r);
    });
}

// Nothing is cached: each call builds the configuration and parses the capacity again.
inline LONG SimulatedLimit(DISPID limit)
{
    return SimulatedCapacity().GetValue(limit);
}

inline Bytes MonitorGroupTable(bool filled)
{
    // One bit a keyboard, rounded up to whole bytes: 8 keyboards take 1 byte, 9 take 2.
    const auto keyboardSetBytes = static_cast<std::size_t>((SimulatedLimit(SystemCapacityDispid::KeyboardLimit) + 7) /
                                                           8);
    return transfer_test::ArchiveRecordSet<CMonitorGroupRecord>(SimulatedLimit(SystemCapacityDispid::MonitorGroupLimit),
                                                                [&](LONG n, CMonitorGroupRecord& r) {
                                                                    // The number and the size of the set belong to a
                                                                    // blank record too, so they are set before the early
                                                                    // return.
                                                                    r.number.value = n;
                                                                    r.respondingKeyboards = CByteSpan(keyboardSetBytes);
                                                                    if (!filled)
                                                                        return;
                                                                    // Stores n itself as the first byte, so group 3 sets
                                                                    // the two lowest bits. This needs a set of at least
                                                                    // one byte, that is, a keyboard limit above 0.
                                                                    r.respondingKeyboards[0] = static_cast<BYTE>(n);
                                                                    r.groupArmed = n % 2;
                                                                    // Grows with the group, 120 for group 4, and fits a
                                                                    // SHORT up to group 1092.
                                                                    r.alarmCaptureTime = static_cast<SHORT>(30 * n);
                                                                    r.alarmVideoDwellTime = static_cast<SHORT>(n + 200);
                                                                });
}

// The first user has priority 1, as the switcher requires of a user table.
inline Bytes UserTable(bool filled)
{
    return transfer_test::ArchiveRecordSet<CUserRecord>(SimulatedLimit(SystemCapacityDispid::UserLimit),
                                                        [&](LONG n, CUserRecord& r) {
                                                            r.number.value = n;
                                                            // Set ahead of the early return, so that a blank
                                                            // table meets the switcher's rule as well. Every
                                                            // user after the first gets 2.
                                                            r.priority = static_cast<SHORT>(n == 1 ? 1 : 2);
                                                            if (!filled)
                                                                return;
                                                            r.name = ("U" + std::to_string(n)).c_str();
                                                            r.password = "p";
                                                            // Odd users get camera 2, even users camera 1.
                                                            r.defaultLogonCamera = 1 + n % 2;
                                                            r.primaryRemotePriority = 1;
                                                        });
}

inline Bytes AudioGroupTable(bool filled)
{
    // Sized by the audio groups' own camera limit, not by the switcher's CameraLimit.
    const auto cameraSetBytes = static_cast<std::size_t>(
        (SimulatedLimit(SystemCapacityDispid::AudioGroupCameraLimit) + 7) / 8);
    return transfer_test::ArchiveRecordSet<CAudioGroupRecord>(SimulatedLimit(SystemCapacityDispid::AudioGroupLimit),
                                                              [&](LONG n, CAudioGroupRecord& r) {
                                                                  r.name.block.value = n;
                                                                  r.set = CByteSpan(cameraSetBytes);
                                                                  if (!filled)
                                                                      return;
                                                                  r.name.title = u"AUDIO";
                                                                  r.set[0] = static_cast<BYTE>(n);
                                                              });
}

inline Bytes KeyboardTable(bool filled)
{
    // A keyboard's set is one of users, so the user limit sizes it; in a monitor group it is the
    // keyboard limit that counts.
    const auto userSetBytes = static_cast<std::size_t>((SimulatedLimit(SystemCapacityDispid::UserLimit) + 7) / 8);
    return transfer_test::ArchiveRecordSet<CKeyboardRecord>(SimulatedLimit(SystemCapacityDispid::KeyboardLimit),
                                                            [&](LONG n, CKeyboardRecord& r) {
                                                                r.name.block.value = n;
                                                                r.set = CByteSpan(userSetBytes);
                                                                if (!filled)
                                                                    return;
                                                                r.name.title = u"KB";
                                                                r.set[0] = static_cast<BYTE>(n);
                                                                // The second value runs from 0 to 9 and wraps, so
                                                                // keyboard 10 has 0 again.
                                                                r.values = {1, n % 10};
                                                                r.laterValues = {1, 2};
                                                            });
}

// Sequences of one step each, camera n on monitor 1 for five seconds; blank: no steps.
inline Bytes SequenceTable(bool filled)
{
    const LONG cameras = SimulatedLimit(SystemCapacityDispid::CameraLimit);
    return transfer_test::ArchiveRecordSet<CSequenceRecord>(SimulatedLimit(SystemCapacityDispid::SequenceLimit),
                                                            [&](LONG n, CSequenceRecord& r) {
                                                                r.number.number = n;
                                                                if (!filled)
                                                                    return;
                                                                r.title = "SEQ";
                                                                SSequenceStep step;
                                                                step.number = 1;
                                                                // Sequence 1 shows camera 1, and the count wraps at
                                                                // the camera limit: with 16 cameras, sequence 17
                                                                // shows camera 1 again. FillMonitor's formula starts
                                                                // at camera 2 instead.
                                                                step.camera = {(n - 1) % cameras + 1, 0};
                                                                step.monitor = 1;
                                                                step.dwellTime = 5;
                                                                r.steps = {step};
                                                            });
}

// Alarms of the first type showing camera n, armed in monitor group 1.
inline Bytes AlarmTable(bool filled)
{
    const LONG cameras = SimulatedLimit(SystemCapacityDispid::CameraLimit);
    const auto armBytes = static_cast<std::size_t>((SimulatedLimit(SystemCapacityDispid::MonitorGroupLimit) + 7) / 8);
    return transfer_test::ArchiveRecordSet<CAlarmRecord>(
        SimulatedLimit(SystemCapacityDispid::AlarmLimit), [&](LONG n, CAlarmRecord& r) {
            r.name.block.value = n;
            // The camera list has its full length even in a blank alarm; a filled one uses only
            // the first entry and leaves the others as empty pairs.
            r.alarmCameras.assign(static_cast<std::size_t>(SimulatedLimit(SystemCapacityDispid::AlarmCameraLimit)),
                                  SLongPair{});
            // Both sets get one bit a monitor group. Only armAlarm is given a bit further down;
            // armSwitch keeps its size and nothing more in either kind of table.
            r.armAlarm = CByteSpan(armBytes);
            r.armSwitch = CByteSpan(armBytes);
            if (!filled)
                return;
            r.alarmType = 1;
            r.enableTitle = 1;
            r.name.title = u"AL";
            r.alarmCameras[0] = {(n - 1) % cameras + 1, 0};
            r.armAlarm[0] = 1;
        });
}

// Events that do nothing but log, each at its own hour of a day, without an end.
inline Bytes TimeEventTable(bool filled)
{
    return transfer_test::ArchiveRecordSet<CTimeEventRecord>(
        SimulatedLimit(SystemCapacityDispid::TimeEventLimit), [&](LONG n, CTimeEventRecord& r) {
            r.number.number = n;
            if (!filled)
                return;
            DATE begin = 0;
            // The hour wraps after a day: event 23 begins at 23:30, event 24 at 00:30.
            MakeOleDate({2026, 3, 1, static_cast<BYTE>(n % 24), 30, 0}, begin);
            // The record holds the bits of the DATE, a double, in an integer. A converting cast
            // would drop the fraction, which is where a DATE keeps the time of day.
            r.beginTime = std::bit_cast<ULONGLONG>(begin);
            r.endTime = std::bit_cast<ULONGLONG>(CTimeEventWire::kNoDate);
            r.logToPrinter = 1;
            r.daysOfWeek = 0x3E;
        });
}

// Two actions a request, the first enabled with short texts.
inline Bytes ServiceRequestTable(bool filled)
{
    return transfer_test::ArchiveRecordSet<CServiceRequestRecord>(
        SimulatedLimit(SystemCapacityDispid::ServiceRequestLimit), [&](LONG n, CServiceRequestRecord& r) {
            r.number.number = n;
            // Both actions exist and carry their numbers 1 and 2 in a blank request too; the
            // filled one adds to the first only.
            r.actions.resize(2);
            for (std::size_t a = 0; a < r.actions.size(); ++a)
                r.actions[a].number = static_cast<LONG>(a + 1);
            if (!filled)
                return;
            r.actions[0].enableAction = 1;
            r.actions[0].activationAction = "ON";
            r.actions[0].deactivationAction = "OFF";
        });
}

using transfer_test::SingleRecordRawData;

inline Bytes CommunicationPortTable(bool filled)
{
    CCommunicationPortRecord record;
    // The rate doubles from slot to slot while the last two values cycle with different periods:
    // slot 0 gets 1200, 0 and 0, and an index of 5 gives 38400, 2 and 1.
    if (filled)
        for (std::size_t i = 0; i < record.slots.size(); ++i)
            record.slots[i] = {static_cast<LONG>(1200 << i), 8, 1, static_cast<LONG>(i % 3), static_cast<LONG>(i % 2)};
    return SingleRecordRawData(record);
}

inline Bytes MiscellaneousSetupTable(bool filled)
{
    CMiscellaneousSetupRecord record;
    if (filled) {
        record.values.fill(1);
        // A field outside the values array, which the fill above does not reach.
        record.shortValue = 30;
    }
    return SingleRecordRawData(record);
}

inline Bytes ScriptTable(bool filled)
{
    // A blank script keeps the text of a newly made record. The filled one has two lines, the last
    // of them ended by a line feed as well.
    CScriptRecord script;
    if (filled)
        script.text = "MON 1 CAM 2\nMON 2 CAM 3\n";
    return SingleRecordRawData(script);
}

}  // namespace simulated_tables

}  // namespace corvane::corvhw
