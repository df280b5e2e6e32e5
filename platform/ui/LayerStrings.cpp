/*
 * Finds the text for a string id and fills its markers. The program's string table is asked first
 * and the built-in table second, so a program can reword a prompt by defining the same id. Both
 * formatting functions run through one helper, which takes its text from that same lookup.
 */
#include "platform/ui/LayerStrings.h"

#include "platform/ui/Document.h"

#include <string>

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
    {AFX_IDP_PARSE_INT, "Please enter an integer."},
    {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
    {AFX_IDP_PARSE_STRING_SIZE, "Enter no more than %1 characters."},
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

namespace {

// The text of id with "%1" and "%2" replaced; the replacements themselves are not searched.
CString FormatLayerString(UINT id, LPCTSTR s1, LPCTSTR s2)
{
    const std::string format = AfxLayerString(id).GetString();
    std::string text;
    // One pass over the format, never over the result: with s1 "a%2b" and s2 "x", "%1-%2" becomes
    // "a%2b-x". The extra step of at skips the marker's digit.
    for (std::size_t at = 0; at < format.size(); ++at) {
        // A '%' that ends the text has no digit to look at and is copied as it is.
        const bool marker = format[at] == '%' && at + 1 < format.size();
        if (marker && format[at + 1] == '1' && s1 != nullptr) {
            text += s1;
            ++at;
        } else if (marker && format[at + 1] == '2' && s2 != nullptr) {
            text += s2;
            ++at;
        } else {
            text += format[at];
        }
    }
    return CString(text.c_str());
}

}  // namespace

void AfxFormatString1(CString& result, UINT id, LPCTSTR s1)
{
    // A null s1 becomes "", which removes "%1", while the null third argument leaves a "%2"
    // standing in the text.
    result = FormatLayerString(id, s1 == nullptr ? "" : s1, nullptr);
}

void AfxFormatString2(CString& result, UINT id, LPCTSTR s1, LPCTSTR s2)
{
    result = FormatLayerString(id, s1 == nullptr ? "" : s1, s2 == nullptr ? "" : s2);
}
