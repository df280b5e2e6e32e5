// The serving loop of a windowless local server started by COM.
#pragma once

// Serves the calls of this thread's apartment until the release of the last object (see
// AfxOleUnlockApp) ends the server. Call on the thread that called AfxOleSetUserCtrl(FALSE).
void AfxOleServeUntilLastObject();
