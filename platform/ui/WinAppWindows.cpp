// The members of CWinApp that only a program with windows uses (see WinApp.h).
#include "platform/mfc/WinApp.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/TemplateDocManager.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace {

// COLORREF keeps red in the lowest byte: 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
QColor ColorOf(COLORREF color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                  static_cast<int>(color >> 16 & 0xFF));
}

}  // namespace

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    // The first template creates the manager; later ones join it.
    if (!m_pDocManager)
        m_pDocManager = std::make_unique<CTemplateDocManager>();
    m_pDocManager->AddDocTemplate(docTemplate);
}

void CWinApp::OnFilePrintSetup()
{
    CPrintDialog dialog(TRUE);
    dialog.m_pd.hDevMode = m_hDevMode;
    dialog.m_pd.hDevNames = m_hDevNames;
    // On cancel the application keeps its handles, as they are written back only after IDOK.
    if (dialog.DoModal() != IDOK)
        return;
    m_hDevMode = dialog.m_pd.hDevMode;
    m_hDevNames = dialog.m_pd.hDevNames;
}

void CWinApp::SetDialogBkColor(COLORREF background, COLORREF text)
{
    // Starting from the current palette keeps the other colour roles. The change reaches the whole
    // application, not dialogs alone.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, ColorOf(background));
    palette.setColor(QPalette::WindowText, ColorOf(text));
    QApplication::setPalette(palette);
}
