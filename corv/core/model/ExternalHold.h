// CExternalHold: an external reference on an automation object (and through it on its
// document) for as long as a member of the object calls out, so that a client releasing its
// own references during the call cannot end the object under the member.
//
// UI thread only.
#pragma once

#include "platform/mfc/CmdTarget.h"

namespace corvane::corv {

class CExternalHold {
public:
    explicit CExternalHold(CCmdTarget& target) : m_target(target) { m_target.ExternalAddRef(); }
    CExternalHold(const CExternalHold&) = delete;
    CExternalHold& operator=(const CExternalHold&) = delete;
    ~CExternalHold() { m_target.ExternalRelease(); }

private:
    CCmdTarget& m_target;
};

}  // namespace corvane::corv
