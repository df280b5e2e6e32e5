/*
 * Moves values between a dialog's controls and the caller's variables, in the direction that
 * m_bSaveAndValidate gives: TRUE reads the controls, FALSE fills them. Each DDX function fetches
 * its control through PrepareCtrl or PrepareEditCtrl, which remember it as the last one. A DDV
 * function has to follow the DDX call of its own control, because a refusal shows a message and
 * then calls Fail, which goes to that last control and throws. The exchange therefore stops at the
 * first bad entry, and variables read before it keep their new values.
 */
#include "platform/ui/DataExchange.h"

#include "platform/mfc/Exceptions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/LayerStrings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

std::string_view Trimmed(std::string_view text)
{
    // isspace is undefined for negative values, which a plain char above 127 can have, hence the
    // cast.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The whole text as a number of type T; nothing for anything else, also for a number out of
// T's range.
template <typename T>
std::optional<T> NumberOf(const CString& text)
{
    std::string_view digits = Trimmed(text.GetString());
    // from_chars takes no leading plus sign, so "+5" is read as "5".
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // end must reach the end of the text, so "12x" is refused although 12 was read.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

[[noreturn]] void Refuse(CDataExchange* pDX, UINT promptId, const CString& prompt)
{
    // Must come before Fail, which throws and so never comes back here.
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, promptId);
    pDX->Fail();
}

template <typename T>
void ExchangeNumber(CDataExchange* pDX, int id, T& value, UINT promptId)
{
    CWnd* edit = pDX->PrepareEditCtrl(id);
    if (!pDX->m_bSaveAndValidate) {
        edit->SetWindowText(std::to_string(value).c_str());
        return;
    }
    CString text;
    edit->GetWindowText(text);
    const std::optional<T> number = NumberOf<T>(text);
    if (!number)
        Refuse(pDX, promptId, AfxLayerString(promptId));
    // Reached only with a number, as Refuse does not return; refused text leaves value as it was.
    value = *number;
}

CComboBox& ComboOf(CDataExchange* pDX, int id)
{
    auto* combo = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(id));
    if (combo == nullptr)
        AfxThrowNotSupportedException();
    return *combo;
}

}  // namespace

CDataExchange::CDataExchange(CDialog* pDlgWnd, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

CWnd* CDataExchange::PrepareCtrl(int id)
{
    CWnd* control = m_pDlgWnd->GetDlgItem(id);
    if (control == nullptr)
        AfxThrowNotSupportedException();
    m_pLastControl = control;
    // Cleared each time, so that an edit prepared earlier is not taken for the last control.
    m_bEditLastControl = false;
    return control;
}

CWnd* CDataExchange::PrepareEditCtrl(int id)
{
    CWnd* control = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears it. It is true only for a QLineEdit, and DDV_MaxChars
    // casts on the strength of that.
    m_bEditLastControl = qobject_cast<QLineEdit*>(control->GetWidget()) != nullptr;
    return control;
}

CWnd* CDataExchange::LastEditControl() const
{
    return m_bEditLastControl ? m_pLastControl : nullptr;
}

void CDataExchange::Fail()
{
    if (m_pLastControl != nullptr)
        m_pDlgWnd->GotoDlgCtrl(m_pLastControl);
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    ExchangeNumber(pDX, id, value, AFX_IDP_PARSE_INT);
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    // The type of value picks the range: "-1" is a number for the int overload and is refused
    // here.
    ExchangeNumber(pDX, id, value, AFX_IDP_PARSE_UINT);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    CWnd* edit = pDX->PrepareEditCtrl(id);
    if (pDX->m_bSaveAndValidate)
        edit->GetWindowText(value);
    else
        edit->SetWindowText(value);
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* box = qobject_cast<QCheckBox*>(pDX->PrepareCtrl(id)->GetWidget());
    if (box == nullptr)
        AfxThrowNotSupportedException();
    if (pDX->m_bSaveAndValidate) {
        value = box->checkState() == Qt::Checked ? BST_CHECKED : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
        return;
    }
    // A 2 for a box without a third state falls through to unchecked, as does any value other than
    // BST_CHECKED.
    if (value == 2 && box->isTristate())
        box->setCheckState(Qt::PartiallyChecked);
    else
        box->setCheckState(value == int(BST_CHECKED) ? Qt::Checked : Qt::Unchecked);
}

void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    // The control itself is not needed, but the call makes it the one Fail goes to and throws when
    // it is missing.
    pDX->PrepareCtrl(id);
    const std::vector<CWnd*> group = pDX->m_pDlgWnd->GetRadioGroup(id);
    if (group.empty())
        AfxThrowNotSupportedException();
    // Stays -1 when no button is checked. Otherwise value is the button's position in the group,
    // counted from 0 and not its id: the third gives 2.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    for (std::size_t index = 0; index < group.size(); ++index) {
        auto* button = qobject_cast<QAbstractButton*>(group[index]->GetWidget());
        if (pDX->m_bSaveAndValidate) {
            if (button->isChecked())
                value = int(index);
        } else {
            button->setChecked(int(index) == value);
        }
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    CComboBox& combo = ComboOf(pDX, id);
    if (pDX->m_bSaveAndValidate)
        index = combo.GetCurSel();
    else
        combo.SetCurSel(index);
}

void DDX_CBString(CDataExchange* pDX, int id, CString& value)
{
    CComboBox& combo = ComboOf(pDX, id);
    auto* box = qobject_cast<QComboBox*>(combo.GetWidget());
    if (pDX->m_bSaveAndValidate) {
        value = CString(box->currentText().toLocal8Bit().constData());
        return;
    }
    const QString text = QString::fromLocal8Bit(value.GetString());
    for (int item = 0; item < box->count(); ++item) {
        // The first match in list order wins: with "Reddish" listed before "Red", the value "red"
        // selects "Reddish".
        if (box->itemText(item).startsWith(text, Qt::CaseInsensitive)) {
            box->setCurrentIndex(item);
            return;
        }
    }
    box->setCurrentIndex(-1);
    // Comes after the index is cleared, because changing the index rewrites the edit's text.
    if (box->isEditable())
        box->setEditText(text);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum)
{
    // Both bounds are allowed values. Filling the controls checks nothing, so a variable out of
    // range is still shown.
    if (!pDX->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    CString prompt;
    AfxFormatString2(prompt, AFX_IDP_PARSE_INT_RANGE, std::to_string(minimum).c_str(), std::to_string(maximum).c_str());
    Refuse(pDX, AFX_IDP_PARSE_INT_RANGE, prompt);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars)
{
    if (!pDX->m_bSaveAndValidate) {
        // Limits typing from the start, but only after a DDX_Text on a line edit. ComboOf prepares
        // no edit control, so text from a combo box is caught by the length check on saving alone.
        if (CWnd* edit = pDX->LastEditControl())
            qobject_cast<QLineEdit*>(edit->GetWidget())->setMaxLength(maxChars);
        return;
    }
    if (value.GetLength() <= maxChars)
        return;
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_PARSE_STRING_SIZE, std::to_string(maxChars).c_str());
    Refuse(pDX, AFX_IDP_PARSE_STRING_SIZE, prompt);
}
