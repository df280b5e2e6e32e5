// The count that keeps an automation server running: one for every object a client may still reach (objects made
// by a class factory, enumerators, dispatchers) and one for every IClassFactory::LockServer(TRUE). A server may end
// when it is 0 and nobody else (the user) holds the application. Any thread.
#pragma once

#include "platform/win32/Types.h"

void AfxOleLockApp();
// Undoes one AfxOleLockApp; the count never goes below 0.
void AfxOleUnlockApp();
// TRUE when the count is 0.
BOOL AfxOleCanExitApp();
