/*
 * Ties the server's live-object count to this dispatcher's lifetime: locked at construction,
 * unlocked at destruction.
 */
#include "corvhw/core/server/CookieDispatch.h"

#include "corvhw/core/server/CorvHWApp.h"

namespace corvane::corvhw {

CCookieDispatch::CCookieDispatch(LPDISPATCH owner) : CVectorDispatcher(owner)
{
    CCorvHWApp::LockServer();
}

CCookieDispatch::~CCookieDispatch()
{
    CCorvHWApp::UnlockServer();
}

}  // namespace corvane::corvhw
