// CControllerSettings: a controller object's serial settings as a link reads them when it
// opens the controller's port (ILinkSettings). The hardware document has one for itself, its
// primary controller, and one for its back-up controller.
//
// Lives as long as the controller it reads. The getters read plain values and may be called
// on a link's thread while the main thread leaves them alone: the settings do not change
// while a document is on line.
#pragma once

#include "corvhw/link/session/LinkDocument.h"
#include "corvhw/tables/SystemController.h"

namespace corvane::corvhw {

class CControllerSettings final : public ILinkSettings {
public:
    explicit CControllerSettings(CSystemController& controller) : m_controller(controller) {}

    short GetComPort() override { return m_controller.GetComPortValue(); }
    long GetBaud() override { return m_controller.GetBaudRate(); }
    short GetDataBits() override { return m_controller.GetDataBitsValue(); }
    short GetParity() override { return m_controller.GetParityValue(); }
    short GetStopBits() override { return m_controller.GetStopBitsValue(); }
    BOOL GetHandshaking() override { return m_controller.GetHandshakingValue(); }
    BOOL GetAutoBaud() override { return m_controller.GetAutoBaudValue(); }
    // The rate a search found is the link's own: the client's Baud stays what it put.
    void SetBaud(long) override {}

private:
    CSystemController& m_controller;
};

}  // namespace corvane::corvhw
