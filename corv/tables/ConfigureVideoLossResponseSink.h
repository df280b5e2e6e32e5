// CConfigureVideoLossResponseSink: the sink the document gives the camera table's
// ConfigureVideoLossResponse. The configuration view pauses the on-line status application
// before it asks the switcher to apply its video-loss response; the hardware server's answer
// arrives here and resumes the status application. Its coclass ConfigureVideoLossResponseSink
// {6CA6E783-61E5-11D2-AFC0-0060B03D9475} is served by no class factory: each document makes
// its own.
//
// The document makes one when it is constructed and keeps it for its lifetime; the sink does
// not own the document. UI thread: the hardware server's call arrives there.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/ole/Guid.h"

namespace corvane::corv {

class CConfigurationDocument;

// The sink's dispinterface IConfigureVideoLossResponseSink.
inline constexpr IID kConfigureVideoLossResponseSinkInterface{
    0x6ca6e781, 0x61e5, 0x11d2, {0xaf, 0xc0, 0x00, 0x60, 0xb0, 0x3d, 0x94, 0x75}};

class CConfigureVideoLossResponseSink : public CCmdTarget {
public:
    // Enables automation.
    explicit CConfigureVideoLossResponseSink(CConfigurationDocument* document);

    // The hardware server's answer: the document resumes its status application the way it
    // was paused. Neither the id nor the status is examined; nothing happens without a document.
    void ConfigureVideoLossResponse(LONG id, LONG status);

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

private:
    CConfigurationDocument* m_pDocument;
};

}  // namespace corvane::corv
