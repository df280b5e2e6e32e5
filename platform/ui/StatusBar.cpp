/*
 * Wraps the status bar of a frame's QMainWindow as a window of panes. Create must come first, then
 * SetIndicators builds one fixed-width label for each indicator, while separators get a pane
 * without a label. Text for pane 0 goes through the bar's message area, and the other panes are
 * reached through LabelOf, which also does the range check. A timer set in Create repeatedly runs
 * the command update, through which handlers in the frame change the indicators' text and
 * enabling.
 */
#include "platform/ui/StatusBar.h"

#include "platform/mfc/CmdUI.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/FrameWnd.h"

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QStatusBar>

IMPLEMENT_DYNAMIC(CStatusBar, CWnd)

namespace {

constexpr UINT kIdleTimer = 1;
constexpr UINT kIdleMilliseconds = 100;

QString TextOf(LPCTSTR text)
{
    return QString::fromLocal8Bit(text == nullptr ? "" : text);
}

// The update of one indicator: its text and enabling show.
class CPaneUI final : public CCmdUI {
public:
    CPaneUI(CStatusBar& bar, int index, QLabel& label) : m_bar(bar), m_index(index), m_label(label) {}

    // The base call keeps CCmdUI's own record of the update; the label is then dimmed or restored
    // to match.
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        m_label.setEnabled(on != FALSE);
    }
    // Goes through the bar so that the text takes the same unchanged-text check as a direct
    // SetPaneText.
    void SetText(LPCTSTR text) override { m_bar.SetPaneText(m_index, text); }

private:
    CStatusBar& m_bar;
    int m_index;
    QLabel& m_label;
};

}  // namespace

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CFrameWnd* frame, UINT id)
{
    auto* window = frame ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
    if (!window)
        return FALSE;
    m_pFrame = frame;
    // QMainWindow creates the bar on first request and owns it, so this class never deletes it.
    m_pBar = window->statusBar();
    m_pBar->setSizeGripEnabled(false);
    Attach(m_pBar, static_cast<int>(id));
    SetTimer(kIdleTimer, kIdleMilliseconds);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (!m_pBar)
        return FALSE;
    // Deleting a label also deletes the picture labels that are its children. The panes are
    // cleared straight afterwards because their pointers no longer lead anywhere.
    for (const Pane& pane : m_panes)
        delete pane.label;
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        if (ids[i] == ID_SEPARATOR) {
            // The separator still takes a slot, so that pane indexes match positions in ids.
            m_panes.push_back({ids[i], 0, 0, nullptr, {}, {}});
            continue;
        }
        CString text;
        text.LoadString(ids[i]);
        auto* label = new QLabel(TextOf(text));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAutoFillBackground(true);
        // The width is fixed to the initial text plus the frame on both sides: 40 pixels of text
        // with a 1 pixel frame give 42. Later texts don't widen the pane; SetPaneInfo does.
        const int width = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth();
        label->setFixedWidth(width);
        m_pBar->addPermanentWidget(label);
        m_panes.push_back({ids[i], 0, width, label, {}, {}});
    }
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

// Null covers both an index out of range and a separator pane, so callers need one test. A
// non-null answer also proves that m_panes[index] exists.
QLabel* CStatusBar::LabelOf(int index) const
{
    return index >= 0 && index < static_cast<int>(m_panes.size()) ? m_panes[index].label : nullptr;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    // For a bad index the caller's variables keep the values they had.
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return;
    id = m_panes[index].id;
    style = m_panes[index].style;
    width = m_panes[index].width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= static_cast<int>(m_panes.size()))
        return;
    Pane& pane = m_panes[index];
    // Changing the id changes which command the next update asks about; the text shown stays as it
    // is.
    pane.id = id;
    pane.style = style;
    pane.width = width;
    if (pane.label)
        pane.label->setFixedWidth(width);
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text)
{
    // Without a timeout the message stays until another replaces it or it is cleared.
    if (index == 0 && m_pBar) {
        m_pBar->showMessage(TextOf(text));
        return TRUE;
    }
    QLabel* label = LabelOf(index);
    if (!label)
        return FALSE;
    // Update handlers may set the same text on each timer tick; skipping equal text avoids
    // needless repainting.
    if (label->text() != TextOf(text))
        label->setText(TextOf(text));
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    if (index == 0 && m_pBar)
        return CString(m_pBar->currentMessage().toLocal8Bit().constData());
    const QLabel* label = LabelOf(index);
    return label ? CString(label->text().toLocal8Bit().constData()) : CString();
}

void CStatusBar::SetPaneBackground(int index, COLORREF ground)
{
    QLabel* label = LabelOf(index);
    if (!label)
        return;
    const QColor colour(GetRValue(ground), GetGValue(ground), GetBValue(ground));
    QPalette palette = label->palette();
    if (palette.color(QPalette::Window) == colour)
        return;
    palette.setColor(QPalette::Window, colour);
    // The colour shows because SetIndicators turned on autoFillBackground for the label.
    label->setPalette(palette);
}

void CStatusBar::ClearPaneBackground(int index)
{
    QLabel* label = LabelOf(index);
    // Compares first, so that repeated clearing of a pane already in the bar's colour costs no
    // palette change.
    if (label && m_pBar && label->palette().color(QPalette::Window) != m_pBar->palette().color(QPalette::Window))
        label->setPalette(m_pBar->palette());
}

void CStatusBar::SetPaneTip(int index, LPCTSTR tip)
{
    if (QLabel* label = LabelOf(index))
        label->setToolTip(TextOf(tip));
}

void CStatusBar::SetPanePictures(int index, const std::vector<PanePicture>& pictures)
{
    QLabel* label = LabelOf(index);
    if (!label)
        return;
    Pane& pane = m_panes[index];
    // Existing labels are reused and only the difference in number is made up: going from three
    // pictures to one deletes the last two, going from one to three adds two.
    while (pane.pictureLabels.size() > pictures.size()) {
        delete pane.pictureLabels.back();
        pane.pictureLabels.pop_back();
    }
    while (pane.pictureLabels.size() < pictures.size()) {
        auto* picture = new QLabel(label);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        picture->show();
        pane.pictureLabels.push_back(picture);
    }
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const PanePicture& wanted = pictures[i];
        QLabel& picture = *pane.pictureLabels[i];
        // pane.pictures still holds the previous list here. Bitmaps are compared by address, so an
        // unchanged pointer keeps the pixmap already made, while position and tip are brought up
        // to date in either case.
        const bool samePicture = i < pane.pictures.size() && pane.pictures[i].bitmap == wanted.bitmap;
        if (!samePicture) {
            const QImage* image = wanted.bitmap ? wanted.bitmap->GetImage() : nullptr;
            picture.setPixmap(image ? QPixmap::fromImage(*image) : QPixmap());
            picture.adjustSize();
        }
        picture.move(wanted.left, wanted.top);
        if (picture.toolTip() != TextOf(wanted.tip))
            picture.setToolTip(TextOf(wanted.tip));
    }
    // Must follow the loop, which compares against the old list.
    pane.pictures = pictures;
}

std::vector<PanePicture> CStatusBar::GetPanePictures(int index) const
{
    return LabelOf(index) ? m_panes[index].pictures : std::vector<PanePicture>();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    if (!target)
        return;
    // Pane 0 is skipped because its text is the message area, not the state of a command.
    for (std::size_t i = 1; i < m_panes.size(); ++i) {
        if (!m_panes[i].label)
            continue;
        // Lives for one pane's update only; it carries the pane's id to the handler and the
        // handler's answers back to the label.
        CPaneUI state(*this, static_cast<int>(i), *m_panes[i].label);
        state.m_nID = m_panes[i].id;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nIndexMax = static_cast<UINT>(m_panes.size());
        state.DoUpdate(target, disableIfNoHandler);
    }
}

void CStatusBar::DestroyWindow()
{
    // The labels and the bar belong to Qt parents, so the pointers are dropped without deleting
    // anything. With m_pFrame null, an update started by OnTimer returns at once.
    Detach();
    m_panes.clear();
    m_pBar = nullptr;
    m_pFrame = nullptr;
}

void CStatusBar::OnTimer(UINT_PTR id)
{
    if (id == kIdleTimer)
        OnUpdateCmdUI(m_pFrame, TRUE);
}
