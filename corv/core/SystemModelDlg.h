// CSystemModelDlg: the "Corvane System Model Selection" dialog that File New shows: one radio
// button per switcher model, ZVT 6100 chosen at first. OK stores the chosen model's code into
// the variable the dialog was given (the application's new-document model); Cancel leaves it.
// UI thread.
#pragma once

#include "corv/core/FaceDialog.h"

namespace corvane::corv {

class CSystemModelDlg : public CFaceDialog {
public:
    // newDocumentModel must outlive the dialog.
    explicit CSystemModelDlg(LONG& newDocumentModel, CWnd* parent = nullptr);

protected:
    // Checks ZVT 6100 and gives it the focus.
    BOOL OnInitDialog() override;
    void OnOK() override;
    // A model button records its model.
    BOOL OnCommand(UINT id) override;

private:
    LONG& m_rNewDocumentModel;
    LONG m_nChosenModel;
};

}  // namespace corvane::corv
