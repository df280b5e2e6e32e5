// CAboutDlg: the About dialog with the program's name, version and rights lines, and a link
// to the product's web address: clicking it closes the dialog and opens the address. UI
// thread.
#pragma once

#include "corv/core/FaceDialog.h"
#include "corv/core/HyperlinkStatic.h"

namespace corvane::corv {

// The address behind the About dialog's link, which is also its text.
inline constexpr char kAboutAddress[] = "https://corvane.example.org/";

class CAboutDlg : public CFaceDialog {
public:
    explicit CAboutDlg(CWnd* parent = nullptr);

protected:
    // Places the link below the texts.
    BOOL OnInitDialog() override;
    // The link's command: IDOK, then the address is opened.
    BOOL OnCommand(UINT id) override;

private:
    CHyperlinkStatic m_link;
};

}  // namespace corvane::corv
