// The count that keeps an automation server running: one for every object a client may still reach (objects made
// by a class factory, enumerators, dispatchers) and one for every IClassFactory::LockServer(TRUE). A server may end
// when it is 0 and nobody else (the user) holds the application. Any thread.
#pragma once

#include "platform/win32/Types.h"

void AfxOleLockApp();
// Undoes one AfxOleLockApp; the count never goes below 0. When it reaches 0 in a program the user does not
// control (AfxOleSetUserCtrl(FALSE)), WM_QUIT is posted to the thread that took control from the user, so that
// a server started by COM ends with its last object.
void AfxOleUnlockApp();
// TRUE when the count is 0.
BOOL AfxOleCanExitApp();
// Whether the user controls the program (TRUE unless set: started by hand). FALSE, called on the main thread
// of a program started by COM, makes that thread's loop end when the count returns to 0.
void AfxOleSetUserCtrl(BOOL bUserCtrl);
BOOL AfxOleGetUserCtrl();
