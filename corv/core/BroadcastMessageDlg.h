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
    // Shows m_strMessage in the edit, limits it to the message length and puts the focus
    // there.
    BOOL OnInitDialog() override;
    // The edit's text and m_strMessage, which OK refuses when it is longer than the message
    // length.
    void DoDataExchange(CDataExchange* pDX) override;

private:
    LONG m_nMaxLength;
};

}  // namespace corvane::corv
