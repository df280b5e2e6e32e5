#include "corvhw/core/CookieDispatch.h"

#include "corvhw/link/base/ServerServices.h"

CCookieDispatch::CCookieDispatch(LPDISPATCH owner) : CCookieDispatcher(owner)
{
    CServerServices::LockServer();
}

CCookieDispatch::~CCookieDispatch()
{
    CServerServices::UnlockServer();
}
