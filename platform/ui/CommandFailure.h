#pragma once

#include "platform/mfc/Exceptions.h"

// A command that failed with one of the class library's exceptions is told to the user in a
// message box with the exclamation icon (its own text, or "Command failed." when it has none),
// and the program goes on, as the class library's message pump does; a user exception means
// the user was told already and shows nothing. UI thread.
void ReportCommandFailure(const CException& e);
