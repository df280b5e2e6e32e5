// CNormalAlarmPge: the alarm sheet's "Normal" tab, which holds the normal alarm sheet (groups,
// monitors and alarms). This stand-in has no inner sheet yet. UI thread only.
#pragma once

#include "platform/ui/PropertySheet.h"

namespace corvane::corv {

inline constexpr UINT IDD_NORMAL_ALARM_PAGE = 162;

class CNormalAlarmPge : public CPropertyPage {
    DECLARE_DYNCREATE(CNormalAlarmPge)

public:
    CNormalAlarmPge();

    // Enables or disables the controls of the inner sheet's pages.
    void EnablePages(BOOL enable);
    // The inner sheet takes the page's client area.
    void FitSheetToParent();
};

}  // namespace corvane::corv
