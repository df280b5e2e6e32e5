// CBroadcastMessageDlg: the "BROADCAST MESSAGE" dialog of the main frame's Broadcast...
// command: one edit for the text that the switcher shows on its monitors, no longer than the
// switcher's broadcast message length. OK gives IDOK with the text in m_strMessage. UI
// thread.
#pragma once

#include "corv/core/FaceDialog.h"

#include "platform/mfc/String.h"

namespace corvane::corv {

class CBroadcastMessageDlg : public CFaceDialog {
public:
    // maxLength: the characters the message may have (the active document's capacity's
    // BroadcastMessageLength).
    CBroadcastMessageDlg(LONG maxLength, CWnd* parent);

    // The message; empty at first.
    CString m_strMessage;

protected:
    // Limits the edit to the message length, shows m_strMessage in it and puts the focus
    // there.
    BOOL OnInitDialog() override;
    // Takes the edit's text into m_strMessage.
    void OnOK() override;

private:
    LONG m_nMaxLength;
};

}  // namespace corvane::corv
