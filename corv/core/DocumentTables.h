// The tables and set-up objects a configuration document is made of, as far as the document
// needs them today. Each is a member of CCorvDoc, built in the document's fixed order, so
// that the full tables take the same places.
#pragma once

#include "platform/win32/Types.h"

// The primary controller's serial settings.
class COnLineSetup {
public:
    // 0 until a model or a file sets it.
    DWORD GetBaudRate() const { return m_dwBaudRate; }
    void SetBaudRate(DWORD baudRate) { m_dwBaudRate = baudRate; }

private:
    DWORD m_dwBaudRate = 0;
};

// The back-up controller's serial settings.
class CBackUpController {
public:
    DWORD GetBaudRate() const { return m_dwBaudRate; }
    void SetBaudRate(DWORD baudRate) { m_dwBaudRate = baudRate; }

private:
    DWORD m_dwBaudRate = 0;
};

// Site-wide settings; the editors' date and time texts follow its formats (see
// DocumentDateTime.h for the codes).
class CMiscellaneousSetup {
public:
    SHORT GetDateFormat() const { return m_nDateFormat; }
    void SetDateFormat(SHORT format) { m_nDateFormat = format; }
    SHORT GetTimeFormat() const { return m_nTimeFormat; }
    void SetTimeFormat(SHORT format) { m_nTimeFormat = format; }

private:
    SHORT m_nDateFormat = 0;
    SHORT m_nTimeFormat = 0;
};

// Tables whose rows later work fills in; they hold nothing yet.
class CUsers {};
class CKeyboards {};
class CCameras {};
class CMonitors {};
class CMonitorGroups {};
class CAlarms {};
class CSequences {};
class CTimeEvents {};
class CCommunicationPortSetup {};
class CEventHandler {};
class CAudioGroups {};
class CServiceRequests {};
class CScript {};
class CGridSize {};
