/*
 * Runs tabbed property sheets on Qt widgets: Build makes the window, the tab panel, the first page
 * and, for a modal sheet, the buttons, and later pages get their windows when first activated. A
 * tab click, a key or a call to SetActivePage on an open sheet ends in Activate, which lets either
 * page refuse before anything visible changes. A non-null m_pSheet means that the window exists,
 * and m_nActive is the index that the page list, the tab bar and the shown page have to agree on.
 * The window ends through Destroy, or through WidgetGone when Qt deletes it with its parent; both
 * finish with PostNcDestroy, after which the sheet object may be gone.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/ui/KeyState.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowStyles.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>

namespace {

// Pixels between the sheet's edge and its tab control, and between the tab control's border
// and the page in it.
constexpr int kSheetMargin = 7;
// Build adds this border around the first page and PageArea takes it off again, so both must use
// the same value or pages change size when shown.
constexpr int kPanelBorder = 3;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
// The face colour the dialogs are painted with, so that the sheet and its pages are one ground.
const QColor kDialogFace(192, 192, 192);
// WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE: a window of its own.
constexpr DWORD kDefaultSheetStyle = 0x80000000 | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;

// The virtual key of a key event, 0 for a key without one here.
int VirtualKeyOf(const QKeyEvent& event)
{
    // Qt's codes for letters and digits equal the virtual keys, so they pass through unchanged.
    // Function keys are mapped by their distance from F1: Key_F5 gives VK_F1 + 4.
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    struct KeyPair {
        int qtKey;
        int virtualKey;
    };
    // Several Qt keys may share one virtual key. Qt reports Shift+Tab as Key_Backtab, so it is
    // mapped to VK_TAB here and PreTranslateMessage tells the direction from the Shift state.
    static constexpr KeyPair kKeys[] = {
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Minus, VK_OEM_MINUS},
        {Qt::Key_Shift, VK_SHIFT},    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    };
    for (const KeyPair& pair : kKeys)
        if (pair.qtKey == key)
            return pair.virtualKey;
    return 0;
}

// An unknown template and a template without a caption both give an empty string, so a tab can
// always be made.
CString CaptionOf(UINT templateId)
{
    const DialogTemplate* dialog = FindDialogResource(templateId);
    return CString(dialog != nullptr && dialog->caption != nullptr ? dialog->caption : "");
}

// The tab control: its tabs along the top and a raised panel below them, in which the sheet
// places the active page.
class TabPanel final : public QWidget {
public:
    // The tab bar belongs to the panel through Qt's parent link. Its own base line is switched off
    // because paintEvent draws the frame below the tabs.
    explicit TabPanel(QWidget* parent) : QWidget(parent), m_tabs(new QTabBar(this))
    {
        m_tabs->setDrawBase(false);
        m_tabs->setExpanding(false);
    }

    QTabBar& Tabs() const { return *m_tabs; }
    int TabHeight() const { return m_tabs->sizeHint().height(); }

protected:
    void resizeEvent(QResizeEvent*) override { m_tabs->setGeometry(0, 0, width(), TabHeight()); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        // The frame starts one pixel above the lower edge of the tabs so that the two overlap
        // without a gap. With tabs 24 high in a panel of 200, it starts at 23 and is 177 high,
        // ending exactly at 200.
        frame.rect = QRect(0, TabHeight() - 1, width(), height() - TabHeight() + 1);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
    }

private:
    QTabBar* m_tabs;
};

}  // namespace

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

QTabBar* CTabCtrl::Tabs() const
{
    // The cast gives null both when there is no widget and when the widget is not a TabPanel;
    // GetItemCount and GetCurSel then answer 0 and -1.
    auto* panel = dynamic_cast<TabPanel*>(GetWidget());
    return panel != nullptr ? &panel->Tabs() : nullptr;
}

int CTabCtrl::GetItemCount() const
{
    QTabBar* tabs = Tabs();
    return tabs != nullptr ? tabs->count() : 0;
}

int CTabCtrl::GetCurSel() const
{
    QTabBar* tabs = Tabs();
    return tabs != nullptr ? tabs->currentIndex() : -1;
}

// Tells a page of its new size.
class CPropertyPage::SizeWatch final : public QObject {
public:
    explicit SizeWatch(CPropertyPage& page) : m_page(page) {}

protected:
    // Answers false in every case, so the page's widget still handles the resize itself after
    // OnSize has run.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == m_page.GetWidget()) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            m_page.OnSize(0, size.width(), size.height());
        }
        return false;
    }

private:
    CPropertyPage& m_page;
};

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : CDialog(templateId), m_nIDTemplate(templateId), m_nIDCaption(captionId)
{
}

// A page that is destroyed while still in a sheet takes itself out, so the sheet is not left with
// a dangling pointer. The sheet's own destructor clears m_pSheet first, so either may go before
// the other.
CPropertyPage::~CPropertyPage()
{
    if (m_pSheet != nullptr)
        m_pSheet->ForgetPage(*this);
}

BOOL CPropertyPage::OnSetActive()
{
    // CreatePage sets this flag again for each new window, so a page whose window is made a second
    // time also skips the transfer on its first activation.
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    // The flag is cleared directly and not through SetModified, so the Apply button is not
    // recomputed for each page; ApplyPages does that once at the end.
    m_bModified = FALSE;
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

void CPropertyPage::SetModified(BOOL changed)
{
    m_bModified = changed;
    if (m_pSheet != nullptr)
        m_pSheet->UpdateApply();
}

CString CPropertyPage::GetCaption() const
{
    // The template's caption is also the fallback when the string id cannot be loaded.
    CString caption;
    if (m_nIDCaption != 0 && caption.LoadString(m_nIDCaption))
        return caption;
    return CaptionOf(m_nIDTemplate);
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::OnSize(UINT, int, int) {}

BOOL CPropertyPage::OnCommand(UINT id)
{
    if (id != UINT(IDOK) && id != UINT(IDCANCEL))
        return CDialog::OnCommand(id);
    // In a modal sheet the command goes to the sheet, whose Button brings in every page that has a
    // window. Otherwise it concerns this page alone, and the sheet stays open.
    if (m_pSheet != nullptr && m_pSheet->m_bModal)
        m_pSheet->Button(int(id));
    else if (id == UINT(IDOK))
        OnOK();
    else
        OnCancel();
    return TRUE;
}

BOOL CPropertyPage::CreatePage(CPropertySheet& sheet)
{
    m_bFirstSetActive = true;
    if (!Create(m_nIDTemplate, &sheet))
        return FALSE;
    // The watch is installed only after Create has succeeded, so OnSize is not called through it
    // while the page's controls are still being made.
    m_pSizeWatch = std::make_unique<SizeWatch>(*this);
    GetWidget()->installEventFilter(m_pSizeWatch.get());
    return TRUE;
}

void CPropertyPage::DestroyPage()
{
    // The watch goes before the window, so no resize during the teardown reaches OnSize.
    m_pSizeWatch.reset();
    DestroyWindow();
}

// The sheet's window. The close box is Cancel of a modal sheet.
class CPropertySheet::SheetWidget final : public QDialog {
public:
    SheetWidget(CPropertySheet& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    ~SheetWidget() override { m_owner.WidgetGone(this); }

    // QDialog sends its close box here. A modeless sheet ignores it and stays open; its owner ends
    // it with DestroyWindow.
    void reject() override
    {
        if (m_owner.m_bModal)
            m_owner.Button(IDCANCEL);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QDialog::resizeEvent(event);
        m_owner.OnSize(0, width(), height());
    }

private:
    CPropertySheet& m_owner;
};

// Hands each key to PreTranslateMessage of the sheets around its widget, innermost first,
// before the widget sees it. One for the whole application.
class CPropertySheet::KeyFilter final : public QObject {
public:
    static void Install()
    {
        // The filter is a child of the application object and is deleted with it. The QPointer
        // then turns null, so a later application object gets a new filter instead of a dangling
        // one.
        static QPointer<KeyFilter> filter;
        if (filter == nullptr)
            filter = new KeyFilter(qApp);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Qt offers an unhandled key to each parent in turn; only its first receiver counts.
        const bool offeredAgain = event == m_lastEvent && m_lastReceiver != nullptr &&
                                  widget->isAncestorOf(m_lastReceiver.data());
        // Both are stored before the early return below, so each parent in the chain is compared
        // with the widget offered the key just before it. The event pointer is only compared,
        // never read through, as the event may be gone by the next call.
        m_lastEvent = event;
        m_lastReceiver = widget;
        auto* key = static_cast<QKeyEvent*>(event);
        const int virtualKey = VirtualKeyOf(*key);
        if (offeredAgain || virtualKey == 0)
            return false;
        const bool alt = key->modifiers().testFlag(Qt::AltModifier);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // The modifiers are taken from the event, and the scope lasts for the whole walk, because
        // PreTranslateMessage asks GetKeyState for Ctrl and Shift.
        const CKeyStateScope keyState(modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                                      alt);
        // Only the sheets of the key's own window: a dialog opened over a page takes its keys
        // itself.
        const QPointer<QWidget> receiver = widget;
        QWidget* around = widget;
        while (around != nullptr) {
            if (auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromWidget(around))) {
                // Bit 29 of a key message: Alt was down.
                MSG msg{sheet->m_hWnd,
                        alt ? WM_SYSKEYDOWN : WM_KEYDOWN,
                        WPARAM(virtualKey),
                        alt ? LPARAM(1) << 29 : 0,
                        0,
                        {}};
                // A sheet may end its window here, and the key's widget with it: then the key
                // has nowhere left to go.
                if (sheet->PreTranslateMessage(&msg) != FALSE || receiver == nullptr)
                    return true;
            }
            around = around->isWindow() ? nullptr : around->parentWidget();
        }
        return false;
    }

private:
    explicit KeyFilter(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    const QEvent* m_lastEvent = nullptr;
    QPointer<QWidget> m_lastReceiver;
};

// selectPage is stored unchecked because no page has been added yet; GetActiveIndex turns an index
// past the end into 0 once there are pages.
CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : m_pParentWnd(parent), m_nActive(int(selectPage))
{
    m_strCaption.LoadString(captionId);
}

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption == nullptr ? "" : caption), m_pParentWnd(parent), m_nActive(int(selectPage))
{
}

CPropertySheet::~CPropertySheet()
{
    // The pages may be members of a derived sheet and already gone: only the window goes here.
    for (CPropertyPage* page : m_pages)
        page->m_pSheet = nullptr;
    // With the list empty, nothing below can reach a page. PostNcDestroy is not called from here,
    // since the object is already being destroyed and a sheet that deletes itself there must not
    // do so again.
    m_pages.clear();
    m_pTabs.reset();
    Detach();
    m_pSheet.reset();
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    // A page's m_pSheet is set exactly while the page is in a sheet's list, which is what makes
    // this test enough to keep out duplicates.
    if (page == nullptr || page->m_pSheet != nullptr)
        return;
    m_pages.push_back(page);
    page->m_pSheet = this;
    if (m_pTabs != nullptr)
        AddTab(*page);
}

void CPropertySheet::AddTab(CPropertyPage& page)
{
    QTabBar* tabs = m_pTabs->Tabs();
    // QTabBar selects the first tab added by itself, and the blocker keeps that from reaching
    // TabChosen. An index without a tab yet is ignored: with m_nActive at 2, Build's calls for the
    // first two tabs change nothing and the third selects its tab.
    const QSignalBlocker quiet(tabs);
    tabs->addTab(QString::fromLocal8Bit(page.GetCaption().GetString()));
    tabs->setCurrentIndex(m_nActive);
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    RemovePage(GetPageIndex(page));
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[std::size_t(index)];
    const bool wasActive = index == m_nActive;
    page->DestroyPage();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    // Keeps m_nActive on the same page, or moves it to the neighbour. With pages A, B, C and C
    // active, removing A changes 2 to 1, still C. With B active, removing B gives 0, which is A.
    // With A active, removing A leaves 0, which is now B.
    if (index < m_nActive || (wasActive && m_nActive > 0))
        --m_nActive;
    if (m_pTabs == nullptr)
        return;
    {
        const QSignalBlocker quiet(m_pTabs->Tabs());
        m_pTabs->Tabs()->removeTab(index);
        m_pTabs->Tabs()->setCurrentIndex(m_pages.empty() ? -1 : m_nActive);
    }
    if (!wasActive || m_pages.empty())
        return;
    CPropertyPage& next = *m_pages[std::size_t(m_nActive)];
    if (next.GetWidget() == nullptr && !next.CreatePage(*this))
        return;
    // The answer is not used: the page that was active is already gone, so there is none to fall
    // back to.
    next.OnSetActive();
    ShowPage(next);
}

void CPropertySheet::ForgetPage(CPropertyPage& page)
{
    // The index needs no check, because ForgetPage is called only for a page whose m_pSheet is
    // set, and such a page is in the list.
    const int index = GetPageIndex(&page);
    page.DestroyPage();
    page.m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    // When the active page itself goes, m_nActive stays as it is and may now lie past the end;
    // GetActiveIndex then answers 0, or -1 for an empty sheet.
    if (index < m_nActive)
        --m_nActive;
    if (m_pTabs == nullptr)
        return;
    const QSignalBlocker quiet(m_pTabs->Tabs());
    m_pTabs->Tabs()->removeTab(index);
}

int CPropertySheet::GetPageCount() const
{
    return int(m_pages.size());
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[std::size_t(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : int(found - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

int CPropertySheet::GetActiveIndex() const
{
    if (m_pages.empty())
        return -1;
    return m_nActive < GetPageCount() ? m_nActive : 0;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // Without a window no page is asked, since there are no controls to check; Build starts with
    // the index stored here.
    if (m_pSheet == nullptr) {
        m_nActive = index;
        return TRUE;
    }
    return Activate(index) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    return m_pTabs.get();
}

void CPropertySheet::EnableStackedTabs(BOOL) {}

INT_PTR CPropertySheet::DoModal()
{
    if (!Build(m_pParentWnd, kDefaultSheetStyle, true))
        return -1;
    m_pSheet->exec();
    // The result comes from Button, not from exec, and stays -1 if the loop ends in another way.
    // It is copied because Destroy may delete this object.
    const INT_PTR result = m_nModalResult;
    // A sheet may delete itself as its window goes.
    Destroy();
    return result;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD)
{
    m_pParentWnd = parent;
    return Build(parent, style == DWORD(-1) ? kDefaultSheetStyle : style, false);
}

void CPropertySheet::DestroyWindow()
{
    Destroy();
}

BOOL CPropertySheet::Build(CWnd* parent, DWORD style, bool modal)
{
    EnsureUiApplication();
    // An earlier window is ended first, with its PostNcDestroy, even when there turn out to be no
    // pages and no new window is made.
    Destroy();
    if (m_pages.empty())
        return FALSE;
    // WS_CHILD counts only with a parent that has a widget; otherwise the sheet becomes a window
    // of its own.
    const bool child = (style & WS_CHILD) != 0 && parent != nullptr && parent->GetWidget() != nullptr;
    m_pSheet = std::make_unique<SheetWidget>(*this, parent != nullptr ? parent->GetWidget() : nullptr);
    m_pSheet->setWindowFlags(child ? Qt::Widget
                                   : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_pSheet->setWindowTitle(QString::fromLocal8Bit(m_strCaption.GetString()));
    QPalette palette = m_pSheet->palette();
    palette.setColor(QPalette::Window, kDialogFace);
    palette.setColor(QPalette::Button, kDialogFace);
    m_pSheet->setPalette(palette);
    m_pSheet->setAutoFillBackground(true);
    Attach(m_pSheet.get(), 0);
    m_bModal = modal;
    m_nModalResult = -1;
    // Brings a start index past the last page back to 0, so the direct indexing of m_pages below
    // stays in range.
    m_nActive = GetActiveIndex();

    auto* panel = new TabPanel(m_pSheet.get());
    panel->Tabs().setUsesScrollButtons(true);
    m_pTabs = std::make_unique<CTabCtrl>();
    m_pTabs->Attach(panel, AFX_IDC_TAB_CONTROL);
    for (CPropertyPage* page : m_pages)
        AddTab(*page);
    // Connected after the tabs are in place, so filling the bar activates nothing. Using the
    // sheet's widget as context ends the connection together with the window.
    QObject::connect(&panel->Tabs(), &QTabBar::currentChanged, m_pSheet.get(), [this](int index) { TabChosen(index); });

    CPropertyPage& first = *m_pages[std::size_t(m_nActive)];
    if (!first.CreatePage(*this)) {
        Destroy();
        return FALSE;
    }
    // The tab control fits the first page; a later page is sized to the same area.
    const QSize page = first.GetWidget()->size();
    // With a first page of 300 by 200 and tabs 24 high, the panel is 306 by 230 at (7, 7). QRect's
    // right and bottom are the last pixels inside, hence the + 1 below, which gives a sheet 320
    // wide and 244 high before the buttons.
    panel->setGeometry(kSheetMargin, kSheetMargin, page.width() + 2 * kPanelBorder,
                       page.height() + panel->TabHeight() + 2 * kPanelBorder);
    int height = panel->geometry().bottom() + 1 + kSheetMargin;
    const int width = panel->geometry().right() + 1 + kSheetMargin;
    if (modal) {
        const struct {
            int id;
            const char* text;
        } kButtons[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}};
        // Right-aligns the three buttons with the panel. In a sheet 320 wide, x starts at 76 and
        // the last button ends at 76 + 237 = 313, the margin of 7 short of the edge.
        int x = width - kSheetMargin - 3 * kButtonWidth - 2 * kButtonGap;
        for (const auto& button : kButtons) {
            auto* push = new QPushButton(QString::fromLatin1(button.text), m_pSheet.get());
            // The id serves as object name because UpdateApply finds the Apply button by it.
            push->setObjectName(QString::number(button.id));
            push->setGeometry(x, height, kButtonWidth, kButtonHeight);
            push->setDefault(button.id == IDOK);
            push->setAutoDefault(false);
            push->setEnabled(button.id != ID_APPLY_NOW);
            QObject::connect(push, &QPushButton::clicked, m_pSheet.get(), [this, id = button.id] { Button(id); });
            x += kButtonWidth + kButtonGap;
        }
        height += kButtonHeight + kSheetMargin;
    }
    m_pSheet->resize(width, height);
    // The page is told and placed after the sheet has its final size, and OnInitDialog runs before
    // the window is shown. A modal sheet is shown later, by exec in DoModal.
    first.OnSetActive();
    ShowPage(first);
    KeyFilter::Install();
    OnInitDialog();
    if (!modal && (style & WS_VISIBLE) != 0)
        m_pSheet->show();
    return TRUE;
}

RECT CPropertySheet::PageArea() const
{
    // Undoes Build's sums, in the sheet's coordinates. For the panel of 306 by 230 at (7, 7) with
    // tabs 24 high, the area runs from (10, 34) to (310, 234), again 300 by 200. The max calls
    // give an empty area instead of a negative size when the panel is too small.
    auto* panel = static_cast<TabPanel*>(m_pTabs->GetWidget());
    const QRect tabs = panel->geometry();
    const LONG left = tabs.left() + kPanelBorder;
    const LONG top = tabs.top() + panel->TabHeight() + kPanelBorder;
    return {left, top, std::max(left, LONG(tabs.right() + 1 - kPanelBorder)),
            std::max(top, LONG(tabs.bottom() + 1 - kPanelBorder))};
}

void CPropertySheet::ShowPage(CPropertyPage& page)
{
    QWidget* widget = page.GetWidget();
    const RECT area = PageArea();
    widget->setGeometry(int(area.left), int(area.top), int(area.right - area.left), int(area.bottom - area.top));
    // The page lies over the panel in the same window, so it has to be raised or the panel could
    // cover it.
    widget->raise();
    widget->show();
}

bool CPropertySheet::Activate(int index)
{
    // The index must be valid and the window must exist; the callers see to both. An active page
    // that has no window does not stop here, so that its window gets made.
    if (index == m_nActive && GetPage(index)->GetWidget() != nullptr)
        return true;
    // Until both pages have agreed, m_nActive and the visible page stay unchanged, so each early
    // return leaves the old page showing. A next page that refuses keeps its hidden window for the
    // next attempt.
    CPropertyPage* old = GetActivePage();
    if (old != nullptr && old->GetWidget() != nullptr && !old->OnKillActive())
        return false;
    CPropertyPage& next = *m_pages[std::size_t(index)];
    if (next.GetWidget() == nullptr && !next.CreatePage(*this))
        return false;
    if (!next.OnSetActive())
        return false;
    // When the active page had no window, old and next are the same page, so hiding has to come
    // before ShowPage or the page would stay hidden.
    if (old != nullptr && old->GetWidget() != nullptr)
        old->GetWidget()->hide();
    m_nActive = index;
    ShowPage(next);
    // After a click the tab is already selected, after SetActivePage it is not. The blocker keeps
    // this change from coming back through TabChosen.
    const QSignalBlocker quiet(m_pTabs->Tabs());
    m_pTabs->Tabs()->setCurrentIndex(index);
    return true;
}

void CPropertySheet::TabChosen(int index)
{
    if (index < 0 || index == m_nActive || Activate(index))
        return;
    // The tab bar has already moved to the clicked tab when this runs, so a refusal has to put the
    // selection back on the page still showing.
    const QSignalBlocker quiet(m_pTabs->Tabs());
    m_pTabs->Tabs()->setCurrentIndex(m_nActive);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || m_pages.empty())
        return FALSE;
    // A negative GetKeyState means that the key is down. Without Ctrl only Enter and Escape
    // matter, and DialogKey handles those.
    if (GetKeyState(VK_CONTROL) >= 0)
        return DialogKey(*msg);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    int step = 0;
    if (msg->wParam == WPARAM(VK_TAB))
        step = shift ? -1 : 1;
    else if (msg->wParam == WPARAM(VK_NEXT))
        step = 1;
    else if (msg->wParam == WPARAM(VK_PRIOR))
        step = -1;
    if (step == 0)
        return FALSE;
    const int count = GetPageCount();
    // Adding count keeps the sum from going negative before the modulo. With three pages, stepping
    // back from 0 gives (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives 0. The key is swallowed
    // even when a page refuses the change.
    SetActivePage((m_nActive + step + count) % count);
    return TRUE;
}

BOOL CPropertySheet::DialogKey(const MSG& msg)
{
    const bool enter = msg.wParam == WPARAM(VK_RETURN);
    if (!enter && msg.wParam != WPARAM(VK_ESCAPE))
        return FALSE;
    // A focused button takes Enter itself.
    if (enter && qobject_cast<QPushButton*>(QApplication::focusWidget()) != nullptr)
        return FALSE;
    const int command = enter ? IDOK : IDCANCEL;
    if (m_bModal)
        Button(command);
    else if (CPropertyPage* page = GetActivePage())
        page->OnCommand(UINT(command));
    return TRUE;
}

void CPropertySheet::Button(int id)
{
    // Cancel asks no page for permission, so invalid input cannot keep the sheet open.
    if (id == IDCANCEL) {
        for (CPropertyPage* page : m_pages)
            if (page->GetWidget() != nullptr)
                page->OnReset();
        m_nModalResult = IDCANCEL;
        m_pSheet->done(IDCANCEL);
        return;
    }
    // Only the active page still needs its controls read and checked; a page left through Activate
    // was asked when it was left. For Apply the method ends after ApplyPages with the sheet still
    // open.
    CPropertyPage* active = GetActivePage();
    if (active != nullptr && !active->OnKillActive())
        return;
    if (!ApplyPages())
        return;
    if (id == IDOK) {
        m_nModalResult = IDOK;
        m_pSheet->done(IDOK);
    }
}

bool CPropertySheet::ApplyPages()
{
    for (std::size_t index = 0; index < m_pages.size(); ++index) {
        CPropertyPage& page = *m_pages[index];
        // Pages are applied in tab order, and a page never opened is skipped. If the third page
        // refuses, the first two have already been applied and are not rolled back.
        if (page.GetWidget() != nullptr && !page.OnApply()) {
            SetActivePage(int(index));
            UpdateApply();
            return false;
        }
    }
    UpdateApply();
    return true;
}

void CPropertySheet::UpdateApply()
{
    if (m_pSheet == nullptr || !m_bModal)
        return;
    const bool modified = std::any_of(m_pages.begin(), m_pages.end(),
                                      [](const CPropertyPage* page) { return page->IsModified(); });
    // The button may not exist yet, for example when the first page calls SetModified while Build
    // is still creating it; the call then has no effect on the button.
    if (auto* apply = m_pSheet->findChild<QPushButton*>(QString::number(ID_APPLY_NOW)))
        apply->setEnabled(modified);
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

void CPropertySheet::OnSize(UINT, int, int) {}

void CPropertySheet::PostNcDestroy() {}

void CPropertySheet::Destroy()
{
    if (m_pSheet == nullptr)
        return;
    // Pages and the tab control let go of their widgets before the sheet's widget is deleted with
    // its children. The pages stay in the list, so the sheet can be opened again. PostNcDestroy
    // comes last because it may delete this object.
    for (CPropertyPage* page : m_pages)
        page->DestroyPage();
    m_pTabs.reset();
    Detach();
    m_pSheet.reset();
    PostNcDestroy();
}

void CPropertySheet::WidgetGone(SheetWidget* widget)
{
    // Destroy resets m_pSheet before the widget goes, so only a widget deleted by its parent
    // is still held here.
    if (m_pSheet.get() != widget)
        return;
    // Released, not reset, because the widget is already in its destructor and must not be deleted
    // twice. Its child widgets still exist at this point, so the pages and the tab control can be
    // taken down in the same order as in Destroy.
    static_cast<void>(m_pSheet.release());
    for (CPropertyPage* page : m_pages)
        page->DestroyPage();
    m_pTabs.reset();
    Detach();
    PostNcDestroy();
}
