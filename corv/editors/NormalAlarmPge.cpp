#include "corv/editors/NormalAlarmPge.h"

namespace corvane::corv {

IMPLEMENT_DYNCREATE(CNormalAlarmPge, CPropertyPage)

CNormalAlarmPge::CNormalAlarmPge() : CPropertyPage(IDD_NORMAL_ALARM_PAGE) {}

void CNormalAlarmPge::EnablePages(BOOL) {}

void CNormalAlarmPge::FitSheetToParent() {}

}  // namespace corvane::corv
