/*
 * Shows a failed command's exception to the user, with a stock text as the fallback.
 */
#include "platform/ui/CommandFailure.h"

#include "platform/ui/LayerStrings.h"
#include "platform/ui/MessageBox.h"

void ReportCommandFailure(const CException& e)
{
    if (e.IsKindOf(RUNTIME_CLASS(CUserException)))
        return;
    TCHAR text[512];
    // sizeof gives the count of characters because a TCHAR is one byte here.
    if (!e.GetErrorMessage(text, sizeof text))
        AfxMessageBox(AfxLayerString(AFX_IDP_COMMAND_FAILURE), MB_ICONEXCLAMATION);
    else
        AfxMessageBox(text, MB_ICONEXCLAMATION);
}
