// CDialog: a dialog built from a dialog template of the registered resources (Resources.h),
// run modal (DoModal) or modeless (Create). Dialog units convert to pixels with the base
// units of the template's font. Controls are created by class: BUTTON (push, default push,
// check box, auto check box, radio, auto radio, group box), EDIT, STATIC (left, centred,
// right text), LISTBOX, COMBOBOX, the progress bar "msctls_progress32" (range 0 to 100, at 0),
// and any class registered with RegisterDialogControlClass.
//
// Colours: once OnInitDialog has run, each static text among the dialog's controls (those of
// the template and those made in OnInitDialog) is asked its colours, first itself
// (CWnd::CtlColor), then the dialog (OnCtlColor with CTLCOLOR_STATIC), and the dialog is asked
// for its own ground (CTLCOLOR_DLG). Controls made later keep the dialog's look. Whenever the
// dialog is painted, OnEraseBkgnd may paint over its ground before the controls are drawn.
//
// Commands: a click on a push button, check box or radio button calls OnCommand with the
// control's id; Enter presses the default button, Escape and closing the window command
// IDCANCEL. This is the whole of the command routing, in place of a message map.
// GUI thread only (see UiApplication.h).
#pragma once

#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Wnd.h"
#include "platform/win32/Messages.h"

#include <memory>
#include <vector>

class CDataExchange;
struct DialogControl;
struct DialogTemplate;
class QDialog;

inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;

// The progress bar's set-position message and the edit control's text limit, with the
// Windows values.
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_UNDO = 0x00C7;
// An editable combo box's text limit.
inline constexpr UINT CB_LIMITTEXT = 0x0141;
// The editing commands an edit control takes, with the Windows values.
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;

// An edit control's notifications (CDialog::OnEditNotify), with the Windows values.
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;
inline constexpr UINT EN_MAXTEXT = 0x0501;

// Makes the window class className (compared without regard to case) available to
// templates: create makes the control's widget as a child of parent, which owns it; a
// null result fails the dialog. Registering a name again replaces the factory.
using DialogControlFactory = QWidget* (*)(const DialogControl& control, QWidget* parent);
void RegisterDialogControlClass(LPCTSTR className, DialogControlFactory create);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    // Nothing is built until DoModal or Create; parent may be null.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the dialog, calls OnInitDialog and runs until EndDialog; the dialog's widgets
    // are gone on return. Answers the result passed to EndDialog, or -1 when the template
    // is missing or a control's class is unknown.
    virtual INT_PTR DoModal();
    // Builds the dialog from templateId as a modeless window, calls OnInitDialog and shows
    // it when the template has WS_VISIBLE. FALSE under the same failures as DoModal. The
    // window lives until DestroyWindow or the object's end.
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void DestroyWindow() override;
    // Ends a modal dialog with result (at once, also from OnInitDialog); hides a modeless
    // one.
    void EndDialog(int result);

    void CheckRadioButton(int firstId, int lastId, int checkId);
    UINT IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, UINT check);
    // The length of the text copied.
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, LPCTSTR text);
    // The control's text as a decimal number; *translated (when given) FALSE and the
    // result 0 when the text is not one or is out of range.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    // Moves the focus to the control; an edit control's text is selected.
    void GotoDlgCtrl(CWnd* control);
    // The control messages the layer's controls take: PBM_SETRANGE gives a progress bar the
    // range in lParam's low and high words and answers the old one alike; PBM_SETPOS moves it
    // to wParam (kept within its range) and answers the position it had; EM_LIMITTEXT limits an
    // edit control to wParam characters (0: the largest limit), and unlike Windows also cuts
    // the text it holds or is given later to that length; EM_GETSEL answers the selection's
    // first and end positions in the low and high word (both the caret's when nothing is
    // selected) and also writes them to the DWORDs that wParam and lParam point to, when not 0;
    // EM_SETSEL selects from wParam to lParam (-1: the end). An edit control also takes
    // WM_CUT, WM_COPY, WM_PASTE (the system clipboard), WM_CLEAR (deletes the selection),
    // WM_UNDO and EM_UNDO, and EM_CANUNDO (nonzero while there is something to undo). A
    // multi-line edit (ES_MULTILINE) counts positions and its limit in its text with "\r\n"
    // line ends, refuses input past its limit whole (EN_MAXTEXT tells of it), and takes
    // WM_KEYDOWN with VK_RETURN as a new line at the caret. CB_LIMITTEXT limits the text of an
    // editable combo box to wParam characters (0: the largest limit).
    // Any other message, or a control that does not take it, answers 0.
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Dialog data exchange: FALSE writes the members into the controls, TRUE reads and checks
    // them. FALSE when a check refused (the user was told and the focus is on the control) or
    // when the dialog has no window.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // The radio buttons of the group that starts with control firstId (up to the next control
    // with WS_GROUP), in template order; empty when there is no such control.
    std::vector<CWnd*> GetRadioGroup(int firstId) const;
    // Turns rect from dialog units into pixels by the dialog's font; left as it is before
    // the dialog is built.
    void MapDialogRect(RECT& rect) const;
    // A control the dialog holds reports a click (a static text made to notify): OnCommand
    // with its id, as a button's click would.
    void OnControlCommand(UINT id) { OnCommand(id); }

protected:
    // After the controls exist; the base writes the members into the controls
    // (UpdateData(FALSE)). TRUE: the first control that takes the tab key gets the
    // focus; FALSE when the override has placed the focus itself.
    virtual BOOL OnInitDialog();
    // The colours of pWnd, a static text (CTLCOLOR_STATIC), or of the dialog itself
    // (CTLCOLOR_DLG): a brush whose colour becomes the window's ground, with pDC's text colour
    // for its text. pDC starts with the window's present colours. The layer draws a text
    // straight on its control's ground, so the text background colour pDC holds is not drawn
    // apart from it. Null (the base) keeps the dialog's look.
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // The client area is painted: the dialog's ground is there already, and the controls are
    // drawn after. TRUE when the handler erased the area itself; the base paints nothing and
    // answers FALSE.
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    // The exchange of the members with the controls (see DataExchange.h); the base has none.
    virtual void DoDataExchange(CDataExchange* pDX);
    // OnOK reads the controls (UpdateData(TRUE)) and, unless that refused, EndDialog(IDOK);
    // OnCancel EndDialog(IDCANCEL).
    virtual void OnOK();
    virtual void OnCancel();
    // A command from a control. The base calls OnOK for IDOK and OnCancel for IDCANCEL and
    // answers TRUE for them, FALSE for every other id.
    virtual BOOL OnCommand(UINT id);
    // A notification of the edit control id: EN_CHANGE after its text changed (by the user or
    // SetWindowText alike), EN_MAXTEXT when input was refused for the text limit, EN_SETFOCUS and EN_KILLFOCUS as the focus moves between the
    // dialog's windows (not when the dialog itself is activated or left). At EN_KILLFOCUS
    // GetFocus answers the window that takes the focus. The base does nothing.
    virtual void OnEditNotify(UINT id, UINT code);
    // CBN_SELCHANGE when the user chose an item of the combo box id (not when the program
    // selects one). The base does nothing.
    virtual void OnComboNotify(UINT id, UINT code);
    // A right-button press on the edit control id: TRUE when the dialog took it, and the
    // edit's own menu does not show. The base answers FALSE.
    virtual BOOL OnControlRButtonDown(UINT id);
    // The window of a built dialog is gone: destroyed by DestroyWindow, or with the window of
    // its parent. The base does nothing; a modeless dialog that owns itself deletes itself
    // here, as the class library's do.
    virtual void PostNcDestroy();

private:
    class DialogWidget;
    struct Control;

    BOOL Build(CWnd* parent, bool modal);
    BOOL BuildControls(const DialogTemplate& dialog);
    void Click(const Control& control);
    // OnCommand, with a failure told to the user (ReportCommandFailure) and the dialog going on.
    void RunCommand(UINT id);
    // OnEditNotify, with a failure told as RunCommand tells it.
    void RunEditNotify(UINT id, UINT code);
    void RunComboNotify(UINT id, UINT code);
    // OnControlRButtonDown; a failure is told as RunCommand tells it, and the press taken.
    BOOL RunRButtonDown(UINT id);
    // Gives each static text with a mnemonic the control after it as the mnemonic's target.
    void LinkMnemonics();
    // Asks the colours of the static texts and of the dialog.
    void AskColors();
    // Shows an answer on widget; nothing for a null or unknown brush.
    static void ApplyColors(QWidget& widget, HBRUSH brush, const CDC& dc);
    void ChooseRadio(const Control& chosen);
    void Destroy();
    // The widget is being deleted by its parent.
    void WidgetGone(DialogWidget* widget);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    std::unique_ptr<DialogWidget> m_pDialog;
    std::vector<std::unique_ptr<Control>> m_controls;
    bool m_bModal = false;
    bool m_bEnded = false;
    int m_nModalResult = -1;
};
