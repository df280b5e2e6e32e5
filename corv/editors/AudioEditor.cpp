/*
 * Edits the audio groups in a grid with one row per group: its logical number, title and camera
 * list. Users see and type logical camera numbers, while a group stores a bit set of physical
 * ones, so formatting and parsing translate through the camera table in opposite directions. A
 * changed cell goes by its column to a store method, which checks the text, writes to the group
 * and reports in the status line. BindTo must have run before any of this, because it sets the
 * limits and sizes the bit buffer that parsing fills. The page supplies the grid, its buttons, and
 * download, upload and printing of the table.
 */
#include "corv/editors/AudioEditor.h"

#include "corv/editors/EditorDocument.h"
#include "corv/editors/EditorText.h"
#include "corv/editors/PageGrid.h"

#include "corv/gridkit/TablePrinter.h"
#include "corv/tables/AudioGroups.h"
#include "corv/tables/Cameras.h"
#include "corv/tables/Capacity.h"

#include "corv/core/model/ConfigurationDocument.h"

#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace corvane::corv {

using editor_text::Decimal;
using editor_text::DecimalValue;
using editor_text::IsDigits;

namespace {

enum : UINT {
    IDS_AUDIO_GROUP_NUMBER = 14,
    IDS_AUDIO_GROUP_TITLE_HEADER = 15,
    IDS_AUDIO_GROUP_CAMERAS = 16,
    IDS_AUDIO_GROUP = 17,
    IDS_AUDIO_GROUP_NO_CAMERAS = 32,
    IDS_AUDIO_GROUP_NUMBER_RANGE = 33,
    IDS_AUDIO_GROUP_NUMBER_SWAP = 34,
    IDS_AUDIO_GROUP_TITLE_MODIFIED = 35,
    IDS_AUDIO_GROUP_INVALID_CAMERAS = 36,
    IDS_AUDIO_GROUP_NUMBER_BLOCK = 37,
    IDS_AUDIO_GROUP_CAMERAS_MODIFIED = 38,
    IDS_AUDIO_GROUP_NUMBER_MODIFIED = 46,
};

constexpr std::array<AfxStringResource, 12> kAudioGroupStrings{{
    {IDS_AUDIO_GROUP_NUMBER, "Group Number"},
    {IDS_AUDIO_GROUP_TITLE_HEADER, "Group Title"},
    {IDS_AUDIO_GROUP_CAMERAS, "Cameras"},
    {IDS_AUDIO_GROUP, "Group"},
    {IDS_AUDIO_GROUP_NO_CAMERAS, "None"},
    {IDS_AUDIO_GROUP_NUMBER_RANGE, "Group Number must be number in the range of 1 to "},
    {IDS_AUDIO_GROUP_NUMBER_SWAP,
     "The logical Group Number %d is already being used for group (row) %d.  Do you want to swap these numbers?"},
    {IDS_AUDIO_GROUP_TITLE_MODIFIED, "Group Title modified successfully"},
    {IDS_AUDIO_GROUP_INVALID_CAMERAS, "Invalid (logical) camera number(s)"},
    {IDS_AUDIO_GROUP_NUMBER_BLOCK, "Block input not allowed for Group number column"},
    {IDS_AUDIO_GROUP_CAMERAS_MODIFIED, "Camera group modified successfully"},
    {IDS_AUDIO_GROUP_NUMBER_MODIFIED, "Group Number modified successfully"},
}};

void RegisterAudioGroupStrings()
{
    // Runs for each grid built, but the table is registered a single time.
    static std::once_flag once;
    std::call_once(once, [] { AfxRegisterStringTable(kAudioGroupStrings); });
}

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// A column's header text id and its width, counted in DefaultWidthUnit units.
struct ColumnSpec {
    UINT header;
    int width;
};

// Indexed by column number, so the entries must stay in the order of the column constants.
constexpr ColumnSpec kColumns[kAudioGroupColumns] = {
    {IDS_AUDIO_GROUP, 8},
    {IDS_AUDIO_GROUP_NUMBER, 12},
    {IDS_AUDIO_GROUP_TITLE_HEADER, 16},
    {IDS_AUDIO_GROUP_CAMERAS, 32},
};

// 0 to 9 have one digit, 999 has three, 1000 has four. A negative value also gives 1.
int DigitsOf(LONG value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

// Empty text counts as blank; a tab or other white space does not.
bool IsBlank(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != ' ')
            return false;
    return true;
}

// Numbers ascending, each run of three or more as first-last: 1-3,5,6,9.
CString NumberList(const std::vector<LONG>& numbers)
{
    // The input must be ascending without repeats, since an equal neighbour would end a run. For
    // 1,2,3,5,6,9 the first pass spans three numbers and writes 1-3, the second spans two and
    // writes 5,6, the third writes 9.
    CString text;
    size_t at = 0;
    while (at < numbers.size()) {
        size_t end = at;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1)
            ++end;
        if (!text.IsEmpty())
            text += ",";
        // The difference of the indexes is one less than the run's length, so 2 means three
        // numbers.
        if (end - at >= 2) {
            text += Decimal(numbers[at]) + "-" + Decimal(numbers[end]);
        } else {
            text += Decimal(numbers[at]);
            if (end != at)
                text += "," + Decimal(numbers[end]);
        }
        at = end + 1;
    }
    return text;
}

}  // namespace

// ---- grid ----

IMPLEMENT_DYNAMIC(CAudioGrid, CGridCtrl)

CAudioGrid::CAudioGrid(CEditorHost* host) : m_pHost(host)
{
    // Has to come first: headers and messages are later loaded by id from this table.
    RegisterAudioGroupStrings();
    m_nMaxRows = 1;
    m_nMaxColumns = kAudioGroupColumns;
    SetFixedRowClass(0, RUNTIME_CLASS(CHeaderCell));
    SetFixedColumnClass(0, RUNTIME_CLASS(CHeaderCell));
    for (int column = 1; column < kAudioGroupColumns; ++column)
        SetColumnClass(column, RUNTIME_CLASS(CEditCell));
}

CAudioGrid::~CAudioGrid() = default;

void CAudioGrid::BindTo(CConfigurationDocument* document, CGridSize*)
{
    m_pDocument = document;
    CCapacity* capacity = document != nullptr ? document->GetCapacity() : nullptr;
    // Without capacity or groups the document is dropped, and GroupOf then returns null for each
    // row.
    if (capacity == nullptr || document->GetAudioGroups() == nullptr) {
        m_pDocument = nullptr;
        return;
    }
    // The header takes row 0, so a limit of 32 gives 33 rows.
    m_nMaxRows = static_cast<int>(capacity->GetAudioGroupLimit()) + 1;
    m_nCameraLimit = capacity->GetAudioGroupCameraLimit();
    m_nLogicalGroupLimit = capacity->GetLogicalAudioGroupNumberLimit();
    m_nLogicalCameraLimit = capacity->GetLogicalCameraNumberLimit();
    m_nCameraDigits = DigitsOf(m_nLogicalCameraLimit);
    // Rounded up to whole bytes: 12 cameras need (12 + 7) / 8 = 2 bytes, 16 also need 2, and 17
    // need 3.
    m_cameraBuffer.Resize(static_cast<SHORT>((m_nCameraLimit + 7) / 8));
}

void CAudioGrid::InitGrid()
{
    CEditorDocument* document = m_pHost != nullptr ? m_pHost->GetEditorDocument() : nullptr;
    // The limits must be known before the base class sets the grid up with the row count.
    if (document != nullptr)
        BindTo(&document->GetConfiguration(), &document->GetGridSize());
    CGridCtrl::InitGrid();
}

CAudioGroup* CAudioGrid::GroupOf(int row) const
{
    // Rows and groups share their numbers from 1, so the header row is never taken for a group.
    if (m_pDocument == nullptr || row < 1 || row >= m_nMaxRows)
        return nullptr;
    CAudioGroups* groups = m_pDocument->GetAudioGroups();
    return groups != nullptr ? groups->GetAt(row) : nullptr;
}

void CAudioGrid::InitializeColWidths()
{
    const int unit = DefaultWidthUnit();
    for (int column = 0; column < kAudioGroupColumns; ++column)
        SetColWidth(column, kColumns[column].width * unit, FALSE);
}

void CAudioGrid::OnGetFixedCellText(int row, int column, CString& text)
{
    if (row == 0)
        text = column < kAudioGroupColumns ? Text(kColumns[column].header) : CString();
    else if (column == 0)
        text = Decimal(row);
    else
        OnGetCellText(row, column, text);
}

void CAudioGrid::OnGetCellText(int row, int column, CString& text)
{
    text.Empty();
    CAudioGroup* group = GroupOf(row);
    if (group == nullptr)
        return;
    switch (column) {
    case kAudioGroupRowColumn:
        text = Decimal(row);
        break;
    case kAudioGroupNumberColumn: {
        const LONG n = group->GetLogicalNumber();
        // 0 means the group has no number. It shows as two blanks, which StoreNumber reads as no
        // change, so leaving such a cell untouched stores nothing.
        text = n == 0 ? CString("  ") : Decimal(n);
        break;
    }
    case kAudioGroupTitleColumn:
        text = group->GetText();
        break;
    case kAudioGroupCamerasColumn:
        text = FormatCameraList(group->GetCameraSet());
        break;
    default:
        break;
    }
}

// Bit n - 1 stands for physical camera n. Logical numbers need not follow the physical order, so
// they are collected first and sorted afterwards: cameras 1, 2 and 3 with the logical numbers 12,
// 10 and 11 show as 10-12. When no member has a number, the text is the same "None" that
// ParseCameraList accepts as an empty set.
CString CAudioGrid::FormatCameraList(const CBitSet& set) const
{
    std::vector<LONG> numbers;
    CCameras* cameras = m_pDocument != nullptr ? m_pDocument->GetCameras() : nullptr;
    for (LONG camera = 1; camera <= m_nCameraLimit; ++camera) {
        if (!set.GetBit(camera - 1))
            continue;
        CCamera* row = cameras != nullptr ? cameras->GetAt(camera) : nullptr;
        // A camera that lost its number since it joined has none to show.
        if (row != nullptr && row->GetLogicalNumber() > 0)
            numbers.push_back(row->GetLogicalNumber());
    }
    if (numbers.empty())
        return Text(IDS_AUDIO_GROUP_NO_CAMERAS);
    std::sort(numbers.begin(), numbers.end());
    // Cameras that share a logical number show it once; NumberList also relies on there being no
    // repeats.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return NumberList(numbers);
}

// Takes a logical number and sets the bit of its physical camera. The physical number is checked
// as well, since it becomes the index into a buffer sized for m_nCameraLimit bits.
BOOL CAudioGrid::ApplyCamera(LONG n)
{
    if (n < 1 || n > m_nLogicalCameraLimit)
        return FALSE;
    CCameras* cameras = m_pDocument != nullptr ? m_pDocument->GetCameras() : nullptr;
    const LONG physical = cameras != nullptr ? cameras->PhysicalNumber(n) : 0;
    if (physical < 1 || physical > m_nCameraLimit)
        return FALSE;
    m_cameraBuffer.SetBit(physical - 1, TRUE);
    return TRUE;
}

// Reads the text in one pass, applying an item at each comma. The result is left in
// m_cameraBuffer, which may be partly filled after a failure, so a caller may use it only on TRUE.
BOOL CAudioGrid::ParseCameraList(const CString& text)
{
    m_cameraBuffer.ClearAll();
    if (text.IsEmpty() || text.CompareNoCase(Text(IDS_AUDIO_GROUP_NO_CAMERAS)) == 0 || IsBlank(text))
        return TRUE;
    LONG first = 0;
    LONG second = 0;
    int firstDigits = 0;
    int secondDigits = 0;
    bool range = false;
    // Closes the item read so far and resets the state for the next. In "3-5,8" the comma sets the
    // cameras 3, 4 and 5, and the end of the text sets 8. An item without digits fails, so "1,,2"
    // and a trailing comma are refused.
    auto applyItem = [&]() -> bool {
        if (range) {
            if (firstDigits == 0 || secondDigits == 0 || first > second)
                return false;
            // Each number in the range must name a camera; a single gap fails the whole list.
            for (LONG n = first; n <= second; ++n)
                if (!ApplyCamera(n))
                    return false;
        } else {
            if (firstDigits == 0 || !ApplyCamera(first))
                return false;
        }
        first = second = 0;
        firstDigits = secondDigits = 0;
        range = false;
        return true;
    };
    for (int i = 0; i < text.GetLength(); ++i) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            LONG& number = range ? second : first;
            int& digits = range ? secondDigits : firstDigits;
            // Keeps the number from growing without bound. With a limit of 999 the count is 3: a
            // fourth digit is still taken, as in 0012, and a fifth fails. ApplyCamera checks the
            // value itself.
            if (digits > m_nCameraDigits)
                return FALSE;
            number = number * 10 + (ch - '0');
            ++digits;
        } else if (ch == '-') {
            if (range)
                return FALSE;
            // From here on digits go to the second number. Another "-" in the same item, as in
            // 1-2-3, is refused by the check above.
            range = true;
        } else if (ch == ',') {
            if (!applyItem())
                return FALSE;
        } else if (ch != ' ') {
            return FALSE;
        }
    }
    // The last item has no comma after it, so it is applied here.
    return applyItem() ? TRUE : FALSE;
}

void CAudioGrid::ShowStatus(const CString& text)
{
    if (m_pHost != nullptr)
        m_pHost->SetStatusText(text);
}

void CAudioGrid::Refuse(const CString& text)
{
    Beep();
    ShowStatus(text);
}

int CAudioGrid::Ask(const CString& text, UINT type)
{
    return CWnd::MessageBox(text, nullptr, type);
}

void CAudioGrid::OnCellChange(int row, int column, const CString& text)
{
    // The header row and rows without a group are ignored quietly.
    CAudioGroup* group = GroupOf(row);
    if (group == nullptr)
        return;
    switch (column) {
    case kAudioGroupNumberColumn:
        StoreNumber(row, *group, text);
        break;
    case kAudioGroupTitleColumn:
        group->SetText(text);
        ShowStatus(Text(IDS_AUDIO_GROUP_TITLE_MODIFIED));
        break;
    case kAudioGroupCamerasColumn:
        StoreCameras(*group, text);
        break;
    default:
        break;
    }
}

void CAudioGrid::StoreNumber(int row, CAudioGroup& group, const CString& text)
{
    // A cleared cell, or one that showed no number, keeps the group's number; and one number
    // never goes to several groups at once.
    if (IsBlank(text) || m_bFilling)
        return;
    // Text that is not all digits becomes 0, which the range check refuses together with numbers
    // that are too large.
    const LONG n = IsDigits(text) ? DecimalValue(text) : 0;
    if (n < 1 || n > m_nLogicalGroupLimit) {
        Refuse(Text(IDS_AUDIO_GROUP_NUMBER_RANGE) + Decimal(m_nLogicalGroupLimit));
        return;
    }
    const LONG current = group.GetLogicalNumber();
    // Storing the same number again reports success without searching the other rows.
    if (n == current) {
        ShowStatus(Text(IDS_AUDIO_GROUP_NUMBER_MODIFIED));
        return;
    }
    // Looks for another row that already holds the number; its own row is passed over as null.
    for (int other = 1; other < m_nMaxRows; ++other) {
        CAudioGroup* holder = other != row ? GroupOf(other) : nullptr;
        if (holder == nullptr || holder->GetLogicalNumber() != n)
            continue;
        // An undo puts back what a swap exchanged without asking again.
        if (!m_bUndoing) {
            CString question;
            question.Format(Text(IDS_AUDIO_GROUP_NUMBER_SWAP), static_cast<int>(n), other);
            if (Ask(question, MB_OKCANCEL) != IDOK) {
                // Refusing the swap also ends a running paste, so its remaining cells are not
                // stored and raise no further questions.
                StopPaste();
                return;
            }
        }
        // The holder takes this group's old number, so the two stay distinct. With 5 in row 2 and
        // 9 in row 7, entering 9 in row 2 moves 5 to row 7. If this group had no number, the
        // holder is left with 0 and shows blank.
        holder->SetLogicalNumber(current);
        // The other row changed outside the edited cell, so it has to be redrawn explicitly.
        InvalidateCell(other, kAudioGroupNumberColumn, TRUE);
        InvalidateCell(row, kAudioGroupNumberColumn, TRUE);
        break;
    }
    group.SetLogicalNumber(n);
    ShowStatus(Text(IDS_AUDIO_GROUP_NUMBER_MODIFIED));
}

// The text is parsed completely before the group is touched, so an invalid list leaves the old
// cameras in place.
void CAudioGrid::StoreCameras(CAudioGroup& group, const CString& text)
{
    if (!ParseCameraList(text)) {
        Refuse(Text(IDS_AUDIO_GROUP_INVALID_CAMERAS));
        return;
    }
    VARIANT cameras;
    VariantInit(&cameras);
    cameras.vt = VT_BSTR;
    // The VARIANT owns this string, and VariantClear frees it, so the clear must come after
    // SetCameras has read it.
    cameras.bstrVal = m_cameraBuffer.ToBstr();
    group.SetCameras(cameras);
    VariantClear(&cameras);
    group.SetModified(TRUE);
    ShowStatus(Text(IDS_AUDIO_GROUP_CAMERAS_MODIFIED));
}

void CAudioGrid::OnRButtonDown(UINT flags, POINT point)
{
    RightButtonDown(flags, static_cast<int>(point.x), static_cast<int>(point.y));
}

// The number column is kept out of the fill that other columns get, as one number must not reach
// several groups. A click there on a block is refused with a message; otherwise it just makes the
// cell current.
void CAudioGrid::RightButtonDown(UINT flags, int x, int y)
{
    CGridHitInfo hit;
    GetCCUnderPt(GridPoint{x, y}, hit);
    // A negative row or column means the point hit no cell.
    if (hit.m_nRow < 0 || hit.m_nCol < 0)
        return;
    if (hit.m_nCol != kAudioGroupNumberColumn) {
        OnRButtonDownFill(flags, x, y);
        return;
    }
    // Selection rectangles count cells, with right and bottom included. One whose edges coincide
    // is a single cell and does not count as a block.
    const bool inBlock = std::any_of(m_selection.begin(), m_selection.end(), [&hit](const RECT& rect) {
        return (rect.left != rect.right || rect.top != rect.bottom) && rect.left <= hit.m_nCol &&
               hit.m_nCol <= rect.right && rect.top <= hit.m_nRow && hit.m_nRow <= rect.bottom;
    });
    if (inBlock) {
        Refuse(Text(IDS_AUDIO_GROUP_NUMBER_BLOCK));
        return;
    }
    SetCurCell(hit.m_nRow, hit.m_nCol, 0, 0, 0);
}

// ---- page ----

IMPLEMENT_DYNCREATE(CAudioPge, CPropPage)

CAudioPge::CAudioPge() : CPropPage(IDD_AUDIO_GROUP_EDITOR) {}

// The position in the array is the button's index on the page; an index outside it gives 0.
int CAudioPge::GetButtonId(int index)
{
    static const int kIds[] = {IDC_PAGE_SAVE, IDC_PAGE_PRINT, IDC_PAGE_DOWNLOAD, IDC_PAGE_UPLOAD, IDC_PAGE_HELP};
    return index >= 0 && index < 5 ? kIds[index] : 0;
}

UINT CAudioPge::GetColumnHelpId(int column)
{
    static const UINT kIds[] = {32832, 32833, 32834};
    return column >= 0 && column < 3 ? kIds[column] : 0;
}

std::unique_ptr<CEditorGrid> CAudioPge::CreateGrid()
{
    return std::make_unique<CPageGrid>(std::make_unique<CAudioGrid>(GetHost()));
}

// Null until the page has its grid, so callers check before printing or redrawing.
CAudioGrid* CAudioPge::GetAudioGrid() const
{
    auto* grid = dynamic_cast<CPageGrid*>(GetGrid());
    return grid != nullptr ? dynamic_cast<CAudioGrid*>(&grid->Grid()) : nullptr;
}

// Null when the host or its document is missing; the table methods below then do nothing or return
// null.
CConfigurationDocument* CAudioPge::Document() const
{
    CEditorHost* host = GetHost();
    CEditorDocument* document = host != nullptr ? host->GetEditorDocument() : nullptr;
    return document != nullptr ? &document->GetConfiguration() : nullptr;
}

CCorvaneTable* CAudioPge::GetTable()
{
    CConfigurationDocument* document = Document();
    return document != nullptr ? document->GetAudioGroups() : nullptr;
}

void CAudioPge::DownloadTable()
{
    if (CConfigurationDocument* document = Document(); document != nullptr && document->GetAudioGroups() != nullptr)
        document->GetAudioGroups()->Download(nullptr, 0);
}

void CAudioPge::UploadTable()
{
    CConfigurationDocument* document = Document();
    if (document == nullptr || document->GetAudioGroups() == nullptr)
        return;
    document->GetAudioGroups()->Upload(nullptr, 0);
    // The cells read their text from the groups whenever they are drawn, so a redraw is enough to
    // show the table's contents after the upload.
    if (CAudioGrid* grid = GetAudioGrid())
        grid->Invalidate(FALSE);
}

void CAudioPge::OnPrint()
{
    CAudioGrid* grid = GetAudioGrid();
    if (grid == nullptr)
        return;
    CTablePrinter printer(this);
    printer.PrintGrid(kPrintAudioGroups, CEnginePrintGrid(*grid));
}

}  // namespace corvane::corv
