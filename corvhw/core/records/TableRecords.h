// The records of each table as the configuration server's RawData carries them, in stream
// order. Fields that a record version added are read only from records of that version on
// (older records give them the default noted) and written only in that version's layout.
// What the fields mean is the hardware table's; here they are only carried.
#pragma once

#include "corvhw/core/records/ArchiveRecord.h"
#include "corvhw/core/records/RecordFields.h"

#include <array>
#include <string>

namespace corvane::corvhw {

class CCameraRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    SNamedBlock name;
    std::array<CByteSpan, 4> sets;
    std::array<LONG, 6> values{};
    LONG lastValue = 1;  // from version 6
};

class CMonitorRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    SNamedBlock name;
    CByteSpan lockedUsers;
    CByteSpan lockedKeyboards;
    LONG defaultCamera = 0;
    LONG overlayEnableDate = 0;
    LONG overlayEnableTitles = 0;
    LONG overlayDisplayStatus = 0;
    SHORT overlayBrightness = 0;
    SHORT overlayXPosition = 0;
    SHORT overlayYPosition = 0;
    LONG monitorGroup = 0;
    LONG alarmResponseMode = 0;
    LONG armed = 0;
    LONG enableVideoLossResponse = 255;  // from version 9
};

class CKeyboardRecord final : public CArchiveRecord {
public:
    // Records before version 6 carry no title: it reads as "Keyboard " and the record's
    // number, and is not written.
    void Serialize(CArchive& ar, WORD version) override;

    SNamedBlock name;
    CByteSpan set;
    std::array<LONG, 2> values{};
    std::array<LONG, 2> laterValues{255, 255};  // from version 9
};

class CMonitorGroupRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    SNumberBlock number;
    CByteSpan respondingKeyboards;
    LONG groupArmed = 0;
    SHORT alarmCaptureTime = 0;
    LONG userAcknowledgePermitted = 0;
    SHORT alarmVideoDwellTime = 0;
    LONG relayResponse = 0;
};

class CAlarmRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    SNamedBlock name;
    // Camera number and receiver command of each alarm camera.
    std::vector<SLongPair> alarmCameras;
    CByteSpan armAlarm;
    CByteSpan armSwitch;
    CString instructionPath;
    CString activationAction;
    CString deactivationAction;
    LONG alarmType = 0;
    LONG enableTitle = 0;
    LONG enableAction = 0;
};

class CTimeEventRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    SNumberBlock number;
    std::u16string message;
    // Camera number and receiver command.
    SLongPair camera;
    LONG function = 0;
    LONG monitor = 0;
    LONG lastMonitor = 0;
    LONG sequence = 0;
    LONG sequenceAction = 0;
    LONG alarm = 0;
    LONG lastAlarm = 0;
    LONG arm = 0;
    ULONGLONG beginTime = 0;
    ULONGLONG endTime = 0;
    LONG logToPrinter = 0;
    LONG interval = 0;
    SHORT daysOfWeek = 0;
    LONG status = 0;
};

class CAudioGroupRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    SNamedBlock name;
    CByteSpan set;
};

struct SServiceRequestAction {
    LONG number = 0;
    LONG enableAction = 0;
    CString activationAction;
    CString deactivationAction;
};

class CServiceRequestRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    SNumberBlock number;
    std::vector<SServiceRequestAction> actions;
};

class CUserRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    SNumberBlock number;
    CString name;
    CString password;
    SHORT priority = 0;
    LONG defaultLogonCamera = 0;
    LONG relativeSequences = 0;
    LONG acknowledgeAlarmPrivilege = 0;
    LONG primaryCameraGroup = 0;
    SHORT primaryRemotePriority = 0;
};

class CCommunicationPortRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    std::array<SSlot, 6> slots;
};

class CMiscellaneousSetupRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    // Every long in stream order, the short after the first two; which version added
    // which long is the record's layout table.
    std::array<LONG, 24> values{};
    SHORT shortValue = 0;
};

struct SSequenceStep {
    LONG number = 0;
    // Camera number and remote function, in the configuration's order.
    SLongPair camera;
    LONG monitor = 0;
    SHORT dwellTime = 0;
};

class CSequenceRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    SNumberBlock number;
    CString title;
    std::vector<SSequenceStep> steps;
    LONG relative = 0;
};

class CScriptRecord final : public CArchiveRecord {
public:
    void Serialize(CArchive& ar, WORD version) override;

    std::string text;
};

}  // namespace corvane::corvhw
