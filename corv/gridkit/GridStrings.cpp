/*
 * Hands the grid's table of string ids and texts to the platform, once per process however often
 * it is called.
 */
#include "corv/gridkit/GridStrings.h"

#include "corv/gridkit/GridEngine.h"

#include <array>
#include <mutex>

namespace corvane::corv {

namespace {

// The 7 must match the list: one entry more does not compile, and one fewer leaves a zeroed entry
// that is registered too.
constexpr std::array<AfxStringResource, 7> kGridStrings{{
    {IDS_GRID_SAMPLE_TEXT, "Some String"},
    {IDS_GRID_HELP_PROMPT, "For Help, press F1"},
    {IDS_GRID_PASTE_AREA, "Invalid selection area for paste operation"},
    {IDS_GRID_PASTE_TRUNCATE,
     "The dimensions of the data on the clipboard is larger than the selected region. Truncate clipboard data?"},
    {IDS_GRID_CLIPBOARD_CLOSE, "Cannot close the Clipboard"},
    {IDS_GRID_ICON_COLUMN, "Block input not allowed for Icon column"},
    {IDS_GRID_FILL_QUESTION, "Fill Selected Area With Current Cell's Value?"},
}};

}  // namespace

void RegisterGridStrings()
{
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kGridStrings); });
}

}  // namespace corvane::corv
