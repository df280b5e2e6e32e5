// CApplication: the application object that automation clients create as
// "Corvane.Application.1". While it exists it keeps the configuration server running. UI
// thread.
#pragma once

#include "platform/mfc/CmdTarget.h"

class CApplication : public CCmdTarget {
    DECLARE_DYNCREATE(CApplication)

public:
    CApplication();
    ~CApplication() override;
};
