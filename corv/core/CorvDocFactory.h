// CCorvDocFactory: the class object that makes configuration documents for automation clients
// (one process serves every client). A document that cannot be made, because its hardware
// document cannot or memory ran out, fails the client's creation instead of reaching it. UI
// thread.
#pragma once

#include "platform/mfc/ObjectFactory.h"

namespace corvane::corv {

class CCorvDocFactory : public COleObjectFactory {
public:
    // progId must outlive the factory.
    CCorvDocFactory(REFCLSID clsid, LPCTSTR progId);

protected:
    // A new embedded document with its creation reference; null when it cannot be made.
    CCmdTarget* OnCreateObject() override;
};

}  // namespace corvane::corv
