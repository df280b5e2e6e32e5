#include "platform/mfc/OleServer.h"

#include "platform/mfc/OleLock.h"
#include "platform/ole/Activation.h"
#include "platform/ole/Apartment.h"
#include "platform/win32/Messages.h"

#include <poll.h>

void AfxOleServeUntilLastObject()
{
    ole::Apartment& apartment = *ole::CurrentApartment();
    for (;;) {
        pollfd watched{apartment.GetEndpoint().Descriptor(), POLLIN, 0};
        poll(&watched, 1, 50);
        apartment.Dispatch();
        MSG message;
        // A creator may have made a new object between the last release and this look at the
        // queue: the quit that release posted is then stale.
        const bool quit = PeekMessage(&message, nullptr, 0, 0, PM_REMOVE) && message.message == WM_QUIT;
        // A server whose creator never came ends too: nothing else would ever post its quit.
        if ((quit || ole::ClassObjectsUnclaimed()) && AfxOleCanExitApp()) {
            // Nothing was served since the check: no creator gets an object of a server that ends.
            CoSuspendClassObjects();
            return;
        }
    }
}
