/*
 * Pairs one LockServer with one UnlockServer over the dispatcher's life.
 */
#include "corvhw/core/CookieDispatch.h"

#include "corvhw/core/CorvHWApp.h"

CCookieDispatch::CCookieDispatch(LPDISPATCH owner) : CVectorDispatcher(owner)
{
    CCorvHWApp::LockServer();
}

CCookieDispatch::~CCookieDispatch()
{
    CCorvHWApp::UnlockServer();
}
