// CPrintPreviewSelectionDlg: the table a print preview shows, chosen from a list. The alarm
// tables of a type are offered only when the document has an alarm of that type.
//
// UI thread only.
#pragma once

#include "platform/ui/Dialog.h"

#include <vector>

namespace corvane::corv {

// The list's entries by index; 21 is the command script.
inline constexpr int kPreviewEntryCount = 23;
inline constexpr int kPreviewCommandScript = 21;

class CPrintPreviewSelectionDlg : public CDialog {
public:
    // alarmTypes: the type of each of the document's alarms (0 normal, 1 switch, 2 custom).
    explicit CPrintPreviewSelectionDlg(std::vector<int> alarmTypes, CWnd* parent = nullptr);

    // On IDOK: the index of the entry chosen.
    int m_nIndex = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    bool IsOffered(int index) const;

    std::vector<int> m_alarmTypes;
};

}  // namespace corvane::corv
