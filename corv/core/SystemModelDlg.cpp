/*
 * Maps the radio buttons to model codes through one table and holds the choice in the dialog until
 * OK writes it to the caller's variable.
 */
#include "corv/core/SystemModelDlg.h"

#include "corv/res/resource.h"

namespace corvane::corv {

namespace {

// The buttons and the type library's SYSTEM_MODEL codes they stand for. ZVT 6700 (3) has
// none.
struct ModelButton {
    UINT id;
    LONG model;
};

constexpr ModelButton kModelButtons[] = {
    {IDC_MODEL_6100, 7}, {IDC_MODEL_6200, 8}, {IDC_MODEL_6300, 6}, {IDC_MODEL_6500, 1},
    {IDC_MODEL_6600, 2}, {IDC_MODEL_6800, 4}, {IDC_MODEL_6900, 5},
};

constexpr ModelButton kInitialButton = kModelButtons[0];
// CheckRadioButton clears a range of control ids, so these bounds follow the ids, not the table's
// order; a new model button's id must lie between them.
constexpr UINT kFirstButtonId = IDC_MODEL_6500;
constexpr UINT kLastButtonId = IDC_MODEL_6100;

}  // namespace

CSystemModelDlg::CSystemModelDlg(LONG& newDocumentModel, CWnd* parent)
    : CFaceDialog(IDD_SYSTEM_MODEL, parent), m_rNewDocumentModel(newDocumentModel), m_nChosenModel(kInitialButton.model)
{
}

BOOL CSystemModelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckRadioButton(kFirstButtonId, kLastButtonId, kInitialButton.id);
    m_nChosenModel = kInitialButton.model;
    GotoDlgCtrl(GetDlgItem(kInitialButton.id));
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus.
    return FALSE;
}

void CSystemModelDlg::OnOK()
{
    m_rNewDocumentModel = m_nChosenModel;
    CDialog::OnOK();
}

BOOL CSystemModelDlg::OnCommand(UINT id)
{
    for (const ModelButton& button : kModelButtons) {
        if (button.id == id) {
            // A click on IDC_MODEL_6500, say, records 1 here.
            m_nChosenModel = button.model;
            return TRUE;
        }
    }
    return CDialog::OnCommand(id);
}

}  // namespace corvane::corv
