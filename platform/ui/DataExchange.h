// Dialog data exchange: a dialog's DoDataExchange lists its members with the DDX_ calls that
// move each between member and control, and the DDV_ calls that check it, each DDV right
// after the DDX of its control. UpdateData(FALSE) writes the members into the controls,
// UpdateData(TRUE) reads them back and checks them. A refusal tells the user with the class
// library's standard message, puts the focus back on the control in question (its text
// selected) and ends the exchange: members read before it keep their new values, the others
// their old ones. GUI thread only.
#pragma once

#include "platform/ui/LayerStrings.h"

class CDialog;
class CWnd;

class CDataExchange {
public:
    CDataExchange(CDialog* pDlgWnd, BOOL saveAndValidate);

    // The control with id, remembered as the one a refusal goes back to. A control the dialog
    // lacks is a fault of the program: it throws CNotSupportedException.
    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id);
    // The control last prepared when it is an edit control, else null.
    CWnd* LastEditControl() const;
    // Refuses: the focus goes to the control last prepared and a CUserException ends the
    // exchange. Call it after telling the user why.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

private:
    CWnd* m_pLastControl = nullptr;
    bool m_bEditLastControl = false;
};

// Edit controls: the text, or a decimal number (spaces before and after it allowed); reading
// a text that is no number of the type refuses with "Please enter an integer." (or "Please
// enter a positive integer." for UINT).
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// A check box: BST_UNCHECKED, BST_CHECKED or 2 (indeterminate, written only to a box that
// can show it).
void DDX_Check(CDataExchange* pDX, int id, int& value);
// The radio group that starts at control id (it has WS_GROUP): the index of the checked button
// in template order, -1 for none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
// A combo box: the index of the selected item (-1 for none), or its text. Writing a text
// selects the first item that starts with it (without regard to case); an editable box that
// has none shows the text itself, a drop-down list is left without selection.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_CBString(CDataExchange* pDX, int id, CString& value);

// When reading: value outside minimum..maximum refuses with "Please enter an integer between
// %1 and %2.".
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum);
// When reading: a text longer than maxChars refuses with "Enter no more than %1 characters.".
// When writing: the edit control of the DDX before it takes no more than maxChars characters.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
