// The configuration view's printing: File > Print... and File > Print Preview (CorvView.h).
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvView.h"
#include "corv/core/TransferDlg.h"
#include "corv/editors/AlarmPge.h"
#include "corv/editors/AudioEditor.h"
#include "corv/editors/CameraEditor.h"
#include "corv/editors/CommPortPrintGrid.h"
#include "corv/editors/KeyboardEditor.h"
#include "corv/editors/MiscGrid.h"
#include "corv/editors/MonitorEditor.h"
#include "corv/editors/NormalAlarmPages.h"
#include "corv/editors/PageGrid.h"
#include "corv/editors/RightsGrid.h"
#include "corv/editors/SeqPge.h"
#include "corv/editors/ServiceRequestEditor.h"
#include "corv/editors/TimeEventGrid.h"
#include "corv/editors/TimeEventPrintGrid.h"
#include "corv/editors/UserEditor.h"
#include "corv/gridkit/PrintPreviewSelectionDlg.h"

#include "platform/ui/PrintInfo.h"

#include <algorithm>
#include <cstring>

namespace corvane::corv {

namespace {

// Print Preview Selection codes beyond the list: the audio group table prints only.
constexpr int kAudioGroupsCode = 23;
// MakePrintGrid switches on these codes and OnFilePrintTables queues them, in places as bare
// numbers such as {3, 4, 5}, so a value changed here must change there too.
constexpr int kAlarmTypeCode = 2;
constexpr int kSwitchAlarmsCode = 6;
constexpr int kCustomAlarmsCode = 7;
constexpr int kNormalAlarmGroupsCode = 3;
constexpr int kNormalAlarmMonitorsCode = 4;
constexpr int kNormalAlarmAlarmsCode = 5;
constexpr int kFirstLockoutCode = 10;
constexpr int kLockoutCodes = 7;
constexpr int kCommPortCode = 19;
constexpr int kUsersCode = 8;
constexpr int kCamerasCode = 0;
constexpr int kSequencesCode = 9;
constexpr int kTimeEventsCode = 17;
constexpr int kKeyboardsCode = 18;
constexpr int kMonitorsCode = 1;
constexpr int kParameterOptionsCode = 20;
constexpr int kServiceRequestsCode = 22;

// A table's grid made only to print it: bound to document, without a window.
template <class Grid>
std::unique_ptr<ITablePrintGrid> PrintGridOf(CCorvDoc& document)
{
    // The grid gets no parent window and passes into the returned wrapper, which owns it from then
    // on.
    auto grid = std::make_unique<Grid>(nullptr);
    grid->BindTo(&document, nullptr);
    return std::make_unique<CEnginePrintGrid>(std::move(grid));
}

// What the titles of a table depend on, by its code.
TablePrintContext ContextOf(int code)
{
    // Codes 5 and 6 both give alarmSubPage 2, and normalAlarmSheet, which is true only for 3 to 5,
    // tells them apart. Code 3 gives sub-page 0 and code 7 gives sub-page 3.
    TablePrintContext context;
    if (code >= 3 && code <= 5) {
        context.normalAlarmSheet = true;
        context.alarmSubPage = code - 3;
    } else if (code == 6 || code == 7) {
        context.alarmSubPage = code - 4;
    }
    // Codes 10 to 16 are the lockout tables, so code 12 gives lockoutSubPage 2.
    if (code >= kFirstLockoutCode && code < kFirstLockoutCode + kLockoutCodes)
        context.lockoutSubPage = code - kFirstLockoutCode;
    if (code == kParameterOptionsCode)
        context.parameterSubPage = 2;
    return context;
}

int KindOf(int code)
{
    // The audio group code is caught before PreviewPrintKind is asked, because it is not one of
    // the preview selection's codes.
    return code == kAudioGroupsCode ? kPrintAudioGroups : PreviewPrintKind(code);
}

}  // namespace

// Returns null without a document, for a code with no case, and for the port table when its setup
// or the capacity is missing. Callers take null as nothing to print: PrintTable goes on to the
// next table and OnPrint ends the preview at the current page.
std::unique_ptr<ITablePrintGrid> CCorvView::MakePrintGrid(int code)
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr)
        return nullptr;
    switch (code) {
    case kCommPortCode:
        // Both pointers are tested because both are dereferenced to build the grid and its
        // context.
        if (CCommunicationPortSetup* setup = document->GetCommunicationPortSetup();
            setup != nullptr && document->GetCapacity() != nullptr)
            return std::make_unique<CCommPortPrintGrid>(
                *setup, CommPortContextOf(document->GetSystemModel(), *document->GetCapacity()));
        return nullptr;
    case kAlarmTypeCode:
        return PrintGridOf<CAlarmTypeGrid>(*document);
    // This grid needs one more call after binding, which PrintGridOf does not make, so it is built
    // by hand here, as are the sequence and lockout grids below.
    case kSwitchAlarmsCode: {
        auto grid = std::make_unique<CSwitchAlarmGrid>(nullptr);
        grid->BindTo(document, nullptr);
        grid->ShowMonitorColumns();
        return std::make_unique<CEnginePrintGrid>(std::move(grid));
    }
    case kCustomAlarmsCode:
        return PrintGridOf<CActivationGrid>(*document);
    case kCamerasCode:
        return PrintGridOf<CCamGrid>(*document);
    case kUsersCode:
        return PrintGridOf<CUserGrid>(*document);
    case kKeyboardsCode:
        return PrintGridOf<CKeyboardGrid>(*document);
    case kServiceRequestsCode:
        return PrintGridOf<CRssrGrid>(*document);
    case kAudioGroupsCode:
        return PrintGridOf<CAudioGrid>(*document);
    case kMonitorsCode:
        return PrintGridOf<CMonGrid>(*document);
    case kSequencesCode: {
        // The sequence the page shows, which the view keeps.
        auto grid = std::make_unique<CSeqGrid>(nullptr, GetSequenceToPrint());
        grid->BindTo(document, nullptr);
        return std::make_unique<CEnginePrintGrid>(std::move(grid));
    }
    case kParameterOptionsCode:
        return MakeMiscPrintGrid(*document);
    // There is one label for each of the kLockoutCodes tables; raising that count needs another
    // label here. The grid gets the offset from the first code, so code 13 makes the grid for
    // index 3.
    case kFirstLockoutCode:
    case kFirstLockoutCode + 1:
    case kFirstLockoutCode + 2:
    case kFirstLockoutCode + 3:
    case kFirstLockoutCode + 4:
    case kFirstLockoutCode + 5:
    case kFirstLockoutCode + 6: {
        auto grid = std::make_unique<CRightsGrid>(nullptr, code - kFirstLockoutCode);
        grid->BindTo(document, nullptr);
        grid->ShowConfiguredMonitorRows();
        return std::make_unique<CEnginePrintGrid>(std::move(grid));
    }
    case kNormalAlarmGroupsCode:
    case kNormalAlarmMonitorsCode:
    case kNormalAlarmAlarmsCode:
        return MakeNormalAlarmPrintGrid(code, *document);
    case kTimeEventsCode: {
        // The grid on the open sheet's time event page is used when there is one. Without a sheet,
        // or when the page's grid is absent or of another type, the cast leaves null and the print
        // grid is built with the view as its editor host.
        auto* grid = m_pSheet != nullptr ? dynamic_cast<CTimeEventGrid*>(m_pSheet->m_timeEventPage.GetGrid()) : nullptr;
        return grid != nullptr ? std::make_unique<CTimeEventPrintGrid>(*grid)
                               : std::make_unique<CTimeEventPrintGrid>(static_cast<CEditorHost*>(this));
    }
    default:
        return nullptr;
    }
}

CString CCorvView::ScriptText() const
{
    CCorvDoc* document = GetCorvDocument();
    CScript* script = document != nullptr ? document->GetScript() : nullptr;
    if (script == nullptr)
        return CString();
    const std::span<BYTE> bytes = script->GetBuffer();
    // The text ends at the first zero byte, or at the end of the buffer if it has none. The
    // std::string adds the terminator that CString needs, so a buffer without a zero byte is not
    // read past its end.
    const auto end = std::find(bytes.begin(), bytes.end(), BYTE(0));
    return CString(std::string(bytes.begin(), end).c_str());
}

std::vector<int> CCorvView::AlarmTypes() const
{
    std::vector<int> types;
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr)
        return types;
    // Alarm numbers start at 1. The result has one entry for each alarm, in number order, so a
    // type can occur many times.
    for (LONG number = 1; number <= document->GetAlarmCount(); ++number)
        types.push_back(document->GetAlarmType(number));
    return types;
}

// Returns false only when the printer reports a non-zero result, which ends the run in
// OnFilePrintTables. A table that has no grid counts as done.
bool CCorvView::PrintTable(CTablePrinter& printer, int code)
{
    const std::unique_ptr<ITablePrintGrid> grid = MakePrintGrid(code);
    if (!grid)
        return true;
    printer.SetContext(ContextOf(code));
    return printer.PrintNextGrid(KindOf(code), *grid) == 0;
}

void CCorvView::OnFilePrintTables()
{
    CCorvDoc* document = GetCorvDocument();
    if (document == nullptr)
        return;
    CTransferDlg dialog(*document, CTransferDlg::kPrint, this);
    if (dialog.DoModal() != IDOK)
        return;
    const WORD mask = dialog.GetPrintMask();
    const BYTE lockouts = dialog.GetLockoutPrintMask();
    const std::vector<int> types = AlarmTypes();
    const auto hasType = [&types](int type) { return std::find(types.begin(), types.end(), type) != types.end(); };

    std::vector<int> codes;
    // The codes print in the order they are added, so the order of the calls below is the order of
    // the tables on paper.
    const auto add = [&codes, mask](WORD bit, std::initializer_list<int> tableCodes) {
        if (mask & bit)
            codes.insert(codes.end(), tableCodes);
    };
    add(CTransferDlg::kPrintCameras, {0});
    add(CTransferDlg::kPrintMonitors, {1});
    // The alarm type table goes in whenever alarms are chosen, the others only if some alarm has
    // their type. With alarm types 0, 0 and 2 the codes added are 2, 3, 4, 5 and 7.
    if (mask & CTransferDlg::kPrintAlarms) {
        codes.push_back(kAlarmTypeCode);
        if (hasType(0))
            codes.insert(codes.end(), {3, 4, 5});
        if (hasType(1))
            codes.push_back(6);
        if (hasType(2))
            codes.push_back(7);
    }
    add(CTransferDlg::kPrintUsers, {8});
    add(CTransferDlg::kPrintSequences, {9});
    for (int i = 0; i < kLockoutCodes; ++i) {
        // Bit i of the lockout mask picks code 10 + i, so a mask of 5 adds codes 10 and 12. The
        // general lockout bit must be set as well.
        if ((mask & CTransferDlg::kPrintLockouts) && (lockouts & (1 << i)))
            codes.push_back(kFirstLockoutCode + i);
    }
    add(CTransferDlg::kPrintTimeEvents, {17});
    add(CTransferDlg::kPrintKeyboards, {18});
    add(CTransferDlg::kPrintParameters, {19, 20});
    add(CTransferDlg::kPrintScript, {kPreviewCommandScript});
    add(CTransferDlg::kPrintServiceRequests, {22});

    CTablePrinter printer(this);
    bool stopped = false;
    for (int code : codes) {
        if (code == kPreviewCommandScript) {
            const CString script = ScriptText();
            // An empty script is passed over without stopping the run, because the test fails
            // before the printer is called.
            stopped = !script.IsEmpty() && printer.PrintNextText(script) != 0;
        } else {
            stopped = !PrintTable(printer, code);
        }
        if (stopped)
            break;
    }
    // Reached after a full run, a stopped one and one with no codes at all; the flag tells the
    // printer which way the loop ended.
    printer.EndJob(stopped);
}

BOOL CCorvView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // Only a preview asks for a table. Cancelling clears the preview flag and the code, and
    // returning FALSE makes the framework give up the job before OnBeginPrinting.
    if (pInfo->m_bPreview) {
        CPrintPreviewSelectionDlg dialog(AlarmTypes(), this);
        if (dialog.DoModal() != IDOK) {
            pInfo->m_bPreview = FALSE;
            m_nPreviewCode = -1;
            return FALSE;
        }
        m_nPreviewCode = dialog.m_nIndex;
    }
    return DoPreparePrinting(pInfo);
}

void CCorvView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // Without a preview selection no printer is made, and OnPrint then returns at once on its null
    // m_pPrinter.
    if (!pInfo->m_bPreview || m_nPreviewCode < 0)
        return;
    pDC->SetMapMode(MM_TEXT);
    m_pPrinter = std::make_unique<CTablePrinter>(this);
    m_pPrinter->SetContext(ContextOf(m_nPreviewCode));
    // The script text or the grid is made once here and serves every page that OnPrint draws,
    // until OnEndPrinting lets it go.
    if (m_nPreviewCode == kPreviewCommandScript)
        m_strScript = ScriptText();
    else
        m_pPrintGrid = MakePrintGrid(m_nPreviewCode);
}

// The framework also calls this for screen drawing, with a null pInfo. CView's own version would
// end a job of unknown length after its first page, so it is not called here.
void CCorvView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // The table printer says where the job ends.
    if (pInfo != nullptr)
        pInfo->m_bContinuePrinting = TRUE;
}

void CCorvView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!m_pPrinter)
        return;
    if (m_nPreviewCode == kPreviewCommandScript) {
        m_pPrinter->PreviewText(pDC, pInfo, m_strScript);
        return;
    }
    if (!m_pPrintGrid) {
        // With no grid to draw, making the current page the last one keeps the preview from
        // running on through empty pages.
        pInfo->SetMaxPage(pInfo->m_nCurPage);
        return;
    }
    pDC->SetMapMode(MM_TEXT);
    // The font is created on first use and kept for later pages and previews. The negative height
    // asks for a character height of 100 units, which MM_TEXT makes device pixels.
    if (!m_previewFont.IsCreated())
        m_previewFont.CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, DEFAULT_PITCH | FF_MODERN,
                                 "Courier New");
    CFont* old = pDC->SelectObject(&m_previewFont);
    m_pPrinter->PreviewGrid(pDC, pInfo, m_nPreviewCode, *m_pPrintGrid);
    // The context must go back with the font it came with, as a font may not be deleted while it
    // is selected.
    pDC->SelectObject(old);
}

// Setting the code back to -1 keeps a later job from reusing this preview's choice. The font stays
// for the next preview.
void CCorvView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_pPrintGrid.reset();
    m_pPrinter.reset();
    m_strScript.Empty();
    m_nPreviewCode = -1;
}

}  // namespace corvane::corv
