#include "platform/ui/LayerStrings.h"

#include "platform/ui/Document.h"

namespace {

constexpr AfxStringResource kLayerStrings[] = {
    {AFX_IDS_UNTITLED, "Untitled"},
    {AFX_IDS_ALLFILTER, "All Files (*.*)"},
    {AFX_IDS_OPENFILE, "Open"},
    {AFX_IDS_SAVEFILE, "Save As"},
    {AFX_IDS_SAVEFILECOPY, "Save As"},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    {AFX_IDP_COMMAND_FAILURE, "Command failed."},
    {AFX_IDP_FAILED_TO_START_PRINT, "Could not start print job."},
    {AFX_IDS_MDICHILD, "Activate this window"},
    {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
};

}  // namespace

CString AfxLayerString(UINT id)
{
    CString text;
    if (text.LoadString(id))
        return text;
    for (const AfxStringResource& entry : kLayerStrings) {
        if (entry.id == id)
            return CString(entry.text);
    }
    return text;
}
