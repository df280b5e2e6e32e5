// The serving loop of a windowless local server started by COM.
#pragma once

// Serves the calls of this thread's apartment until the release of the last object (see
// AfxOleUnlockApp) ends the server, or until no creator has come for the server's class objects
// within ole::kUnclaimedServerLifetime (and nothing holds the application); its class objects are
// then withdrawn from creators (CoSuspendClassObjects), so that what the server does on its way
// out may serve calls without making new objects. Call on the thread that called AfxOleSetUserCtrl(FALSE).
void AfxOleServeUntilLastObject();
