// A document of model 1 (320 cameras, 8 monitors, 8 monitor groups, 4 alarm cameras per alarm,
// alarm titles of 16 characters, 22 characters of alarm commands) with its users, keyboards and
// device tables and an alarm table, and the little-endian pieces from which the tests build
// expected bytes.
#pragma once

#include "corv/tables/Alarms.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/MonitorGroups.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/Users.h"

#include "corv/core/model/tests/ModelFixture.h"

#include "platform/mfc/DispatchDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::corv {

namespace alarm_test {

using Bytes = std::vector<BYTE>;

inline constexpr LONG kUsers = 10;
inline constexpr LONG kKeyboards = 4;
inline constexpr LONG kCameras = 16;
inline constexpr LONG kMonitors = 8;
inline constexpr LONG kGroups = 8;
inline constexpr LONG kAlarms = 12;
inline constexpr LONG kAlarmCameras = 4;
inline constexpr LONG kAlarmCallUpCode = 0x7000510;

class AlarmFixture : public testing::Test {
protected:
    AlarmFixture()
    {
        document.systemModel = 1;
        capacity = new CCapacity(&document);
        document.capacity = capacity;
        users = new CUsers(&document, kUsers);
        document.users = users;
        keyboards = new CKeyboards(&document, kKeyboards);
        document.keyboards = keyboards;
        cameras = new CCameras(&document);
        cameras->SetSize(kCameras);
        document.cameras = cameras;
        monitors = new CMonitors(&document, kMonitors);
        document.monitors = monitors;
        groups = new CMonitorGroups(&document, kGroups);
        document.monitorGroups = groups;
        alarms = new CAlarms(&document, kAlarms);
        document.alarms = alarms;
        document.modified = FALSE;
    }
    ~AlarmFixture() override
    {
        alarms->InternalRelease();
        groups->InternalRelease();
        monitors->InternalRelease();
        cameras->InternalRelease();
        keyboards->InternalRelease();
        users->InternalRelease();
        capacity->InternalRelease();
    }

    CAlarm& Alarm(LONG number) { return *alarms->GetAt(number); }
    CAlarmCamera& AlarmCamera(LONG alarm, LONG index)
    {
        return *Alarm(alarm).GetAlarmCameraCollection().GetCameraAt(index);
    }

    model_test::CTestDocument document;
    CCapacity* capacity;
    CUsers* users;
    CKeyboards* keyboards;
    CCameras* cameras;
    CMonitors* monitors;
    CMonitorGroups* groups;
    CAlarms* alarms;
};

// Little-endian pieces of expected bytes.
inline void Append(Bytes& bytes, DWORD value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

inline Bytes& operator<<(Bytes& bytes, LONG value)
{
    Append(bytes, static_cast<DWORD>(value), 4);
    return bytes;
}

inline Bytes& operator<<(Bytes& bytes, SHORT value)
{
    Append(bytes, static_cast<WORD>(value), 2);
    return bytes;
}

inline Bytes& operator<<(Bytes& bytes, BYTE value)
{
    bytes.push_back(value);
    return bytes;
}

// An archived string shorter than 255 characters: its length byte, then its characters.
inline Bytes& operator<<(Bytes& bytes, const std::string& text)
{
    bytes.push_back(static_cast<BYTE>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

inline Bytes& operator<<(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

// text padded with blanks to length, as fixed-length titles are kept.
inline std::string Padded(const std::string& text, size_t length)
{
    return text + std::string(length - text.size(), ' ');
}

// The bytes of a BSTR made one byte per byte.
inline Bytes BytesOf(BSTR data)
{
    const auto* first = reinterpret_cast<const BYTE*>(data);
    return Bytes(first, first + SysStringByteLen(data));
}

// The bytes of a BSTR of one character per byte.
inline Bytes CharactersOf(BSTR data)
{
    Bytes bytes;
    for (UINT i = 0; i < SysStringLen(data); ++i)
        bytes.push_back(static_cast<BYTE>(data[i]));
    return bytes;
}

}  // namespace alarm_test

}  // namespace corvane::corv
