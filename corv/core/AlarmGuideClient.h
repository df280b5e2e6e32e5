// CAlarmGuideClient: a configuration document's client of the alarm set-up wizard
// ("AlarmGuide.Application", the ProgID of string IDS_ALARM_GUIDE_PROGID), with the two
// alarm members of the document's interface that the wizard calls back. The wizard is
// created on first use and attached to the document; it is released with ReleaseAlarmGuide
// (the document's DeleteContents, File Close and close from its frame call it too).
//
// Owned by its document, which it keeps a pointer to; UI thread only.
#pragma once

#include "corv/core/AlarmGuideDriver.h"

#include "platform/ole/Variant.h"

#include <memory>

namespace corvane::corv {

class CClientDocument;

// The wizard is created this often, one attempt right after the other.
inline constexpr int kAlarmGuideAttempts = 5;

class CAlarmGuideClient {
public:
    explicit CAlarmGuideClient(CClientDocument* document) : m_pDocument(document) {}
    CAlarmGuideClient(const CAlarmGuideClient&) = delete;
    CAlarmGuideClient& operator=(const CAlarmGuideClient&) = delete;

    // The wizard, created and attached to the document when there is none yet; null, after
    // a message saying why, when it cannot be created or refuses the document (the next
    // use tries again). The client keeps the driver.
    CAlarmGuideDriver* GetAlarmGuide();
    // Shows the wizard at page; any failure is reported in a message.
    void ExecuteAlarmGuide(SHORT page);
    // Detaches and lets go of the wizard; nothing without one.
    void ReleaseAlarmGuide();

    // The wizard's request to show one page of the alarm set-up; failures are swallowed.
    void ActivateAlarmGuidePage(SHORT pageID);
    // Sets AlarmType = type on the alarms whose numbers (1-based, as GetAlarmsOfType gives
    // them) idArray holds as a one-dimensional VT_I4 array; numbers outside the alarm table,
    // and an idArray of any other form, change nothing. Then the alarm page is redrawn and
    // idArray cleared.
    void SetAlarmsOfType(SHORT type, VARIANT* idArray);
    // The numbers of the alarms of type, in table order, as a one-dimensional VT_I4 array in
    // idArray (cleared first); TRUE when there is at least one, else FALSE with idArray empty.
    BOOL GetAlarmsOfType(SHORT type, VARIANT* idArray);

private:
    std::unique_ptr<CAlarmGuideDriver> CreateAlarmGuide();

    CClientDocument* m_pDocument;
    std::unique_ptr<CAlarmGuideDriver> m_pAlarmGuide;
};

}  // namespace corvane::corv
