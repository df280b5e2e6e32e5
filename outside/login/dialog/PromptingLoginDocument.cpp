/*
 * Puts a dialog in front of the base class's login and profile handling. Each override first asks
 * CanShowWindows and falls back to CLoginDocument when it says no. Otherwise it runs the dialog
 * and passes its Result on.
 */
#include "outside/login/dialog/PromptingLoginDocument.h"

#include "outside/login/dialog/LoginDlg.h"
#include "outside/login/dialog/ProfileDlg.h"

#include <cstdlib>

IMPLEMENT_DYNCREATE(CPromptingLoginDocument, CLoginDocument)

namespace {

bool CanShowWindows()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

}  // namespace

SCODE CPromptingLoginDocument::AskOperator(LPCTSTR caption, std::string& userName, std::string& password, SHORT& level)
{
    if (!CanShowWindows())
        return CLoginDocument::AskOperator(caption, userName, password, level);
    CLoginDlg dialog(caption, userName);
    // -1 means the dialog could not be shown, so there is no operator's answer in Result.
    if (dialog.DoModal() == -1)
        return E_FAIL;
    if (dialog.Result() != S_OK)
        return dialog.Result();
    // Written only after S_OK; a cancelled login leaves the caller's values as they were.
    userName = dialog.UserName();
    password = dialog.Password();
    level = dialog.Level();
    return S_OK;
}

SCODE CPromptingLoginDocument::EditProfile(LPCTSTR caption, const std::string& userName, const std::string& password)
{
    if (!CanShowWindows())
        return CLoginDocument::EditProfile(caption, userName, password);
    CProfileDlg dialog(caption, userName);
    if (dialog.DoModal() == -1)
        return E_FAIL;
    return dialog.Result();
}
