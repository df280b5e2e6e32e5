#include "corvhw/core/CookieDispatch.h"

#include "corvhw/link/base/ServerServices.h"

CCookieDispatch::CCookieDispatch(LPDISPATCH owner) : CCookieDispatcher(owner)
{
    CCorvHWApp::LockServer();
}

CCookieDispatch::~CCookieDispatch()
{
    CCorvHWApp::UnlockServer();
}
