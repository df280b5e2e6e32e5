// The configuration server's texts from its string resources: the tables' names and the
// default titles of numbered rows.
//
// Any thread: the string tables are constant once registered.
#pragma once

#include "platform/mfc/String.h"

namespace corvane::corv {

// String resource id; empty when no string table has it.
CString LoadedText(UINT id);
// String resource prefixId followed by n in decimal, as in "Camera12".
CString NumberedTitle(UINT prefixId, LONG n);

}  // namespace corvane::corv
