// A dialog's colours: what its handlers answer is what its static texts and its client area
// show, in a picture of the dialog.
#include "data/resource.h"
#include "platform/ui/Brush.h"
#include "platform/ui/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Paints a dialog into an image and compares single pixels with the colours its handlers answered.
// A set of switches goes into the dialog, whose colour handler lends out brushes it owns and whose
// erase handler fills the client area itself. A static text is asked for its own brush first, and
// a null answer passes the question on to the dialog. The colours differ from one another, so a
// pixel tells which answer won. The last test follows a brush handle by itself, without a dialog.
constexpr COLORREF kDialogGround = RGB(192, 192, 192);
constexpr COLORREF kStaticGround = RGB(200, 40, 40);
constexpr COLORREF kStaticText = RGB(0, 0, 255);
constexpr COLORREF kErased = RGB(40, 160, 40);
constexpr COLORREF kOwnGround = RGB(250, 250, 0);
// The next number is taken too, by the silent text.
constexpr UINT kOwnId = 4100;

// QRgb keeps red in its high colour byte and COLORREF in its lowest, so the raw numbers cannot be
// compared and the colour is put together again.
COLORREF PixelAt(const QImage& picture, int x, int y)
{
    const QRgb pixel = picture.pixel(x, y);
    return RGB(BYTE(qRed(pixel)), BYTE(qGreen(pixel)), BYTE(qBlue(pixel)));
}

// Looks for an exact match. QRect's right and bottom still belong to the area, hence <= in both
// loops; an empty area shows nothing.
bool Shows(const QImage& picture, const QRect& area, COLORREF colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (PixelAt(picture, x, y) == colour)
                return true;
    return false;
}

// Smoothed letters blend kStaticText into the ground: any pixel far more blue than red is
// text in that colour, as no ground here leans to blue.
bool ShowsBlueText(const QImage& picture, const QRect& area)
{
    // Pure text colour has blue 255 against red 0 and clears the margin of 64 easily. The grey
    // ground (192 and 192) and the red one (40 against 200) stay below it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qBlue(picture.pixel(x, y)) > qRed(picture.pixel(x, y)) + 64)
                return true;
    return false;
}

// A static text with a ground of its own, or none.
class COwnColourStatic : public CStatic {
public:
    explicit COwnColourStatic(BOOL answers) : m_bAnswers(answers) { m_brush.CreateSolidBrush(kOwnGround); }
    // Null means no answer and lets the dialog's OnCtlColor decide. The handle stays m_brush's, so
    // it is good as long as this object lives.
    HBRUSH CtlColor(CDC*, UINT) override { return m_bAnswers ? m_brush.GetSafeHandle() : nullptr; }

private:
    BOOL m_bAnswers;
    CBrush m_brush;
};

// A false switch makes the matching handler answer null or FALSE. staticBrush also decides whether
// the text colour is set.
struct Answers {
    bool staticBrush;
    bool erase;
    bool dialogBrush;
};

class CColouredDialog : public CDialog {
public:
    explicit CColouredDialog(Answers answers) : CDialog(IDD_CONTROLS), m_answers(answers)
    {
        m_staticBrush.CreateSolidBrush(kStaticGround);
        m_dialogBrush.CreateSolidBrush(kErased);
    }

    // One entry per question in the order asked: the control's id, or 0 for the dialog itself, and
    // the kind of colour wanted.
    std::vector<std::pair<int, UINT>> m_asked;
    COwnColourStatic m_own{TRUE};
    COwnColourStatic m_silent{FALSE};

protected:
    // Adds the two extra texts while the dialog is being set up, so they are there before a
    // picture is taken.
    BOOL OnInitDialog() override
    {
        m_own.Create("own", WS_CHILD | WS_VISIBLE, RECT{250, 200, 300, 215}, this, kOwnId);
        m_silent.Create("silent", WS_CHILD | WS_VISIBLE, RECT{250, 220, 300, 235}, this, kOwnId + 1);
        return CDialog::OnInitDialog();
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        m_asked.emplace_back(pWnd == this ? 0 : pWnd->GetDlgCtrlID(), nCtlColor);
        // The dialog's ground has a switch of its own and is settled before the static one, so the
        // text colour below is set for static texts alone.
        if (nCtlColor == CTLCOLOR_DLG)
            return m_answers.dialogBrush ? m_dialogBrush.GetSafeHandle() : nullptr;
        if (!m_answers.staticBrush)
            return nullptr;
        pDC->SetTextColor(kStaticText);
        return m_staticBrush;
    }
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        // FALSE says that nothing was painted, which leaves the ground to the dialog brush or the
        // default grey.
        if (!m_answers.erase)
            return FALSE;
        RECT client{};
        GetClientRect(m_hWnd, &client);
        pDC->FillSolidRect(client, kErased);
        return TRUE;
    }

private:
    Answers m_answers;
    CBrush m_staticBrush;
    CBrush m_dialogBrush;
};

class ColorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
    // Relative to the control's parent, so it fits the picture as long as the control sits
    // directly on the dialog and the picture is not scaled.
    static QRect Area(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->GetWidget()->geometry(); }
    // grab paints the widget into a pixmap, so the dialog need not be shown.
    static QImage Picture(CWnd& dialog) { return dialog.GetWidget()->grab().toImage(); }
};

struct GroundCase {
    const char* name;
    Answers answers;
    COLORREF staticGround;  // of the template's static texts
    COLORREF clientGround;  // where no control is
};

TEST_F(ColorTest, TheAnswersShowOnTheStaticTextsAndTheClientArea)
{
    const GroundCase cases[] = {
        {"no answers", {false, false, false}, kDialogGround, kDialogGround},
        {"static brush", {true, false, false}, kStaticGround, kDialogGround},
        {"erased", {true, true, false}, kStaticGround, kErased},
        // A text without an answer of its own lies on the dialog's ground.
        {"dialog brush", {false, false, true}, kErased, kErased},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        CColouredDialog dialog(c.answers);
        ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
        const QImage picture = Picture(dialog);
        // The lower right pixel is read because it has to be bare ground; a pixel under a letter
        // would mix in the text colour.
        for (int id : {IDC_LEFT, IDC_CENTER, IDC_RIGHT}) {
            const QRect text = Area(dialog, id);
            EXPECT_EQ(PixelAt(picture, text.right(), text.bottom()), c.staticGround) << id;
            EXPECT_EQ(ShowsBlueText(picture, text), c.answers.staticBrush) << id;
        }
        // Three pixels in from the corner, clear of the outermost edge and of the controls.
        EXPECT_EQ(PixelAt(picture, picture.width() - 3, picture.height() - 3), c.clientGround);
        // Only static texts take the answer.
        const QRect edit = Area(dialog, IDC_EDIT);
        EXPECT_FALSE(Shows(picture, edit.adjusted(2, 2, -2, -2), kStaticGround));
    }
}

TEST_F(ColorTest, AStaticTextsOwnAnswerComesFirstAndOnlyStaticTextsAndTheDialogAreAsked)
{
    CColouredDialog dialog({true, false, false});
    ASSERT_TRUE(dialog.Create(IDD_CONTROLS));
    const QImage picture = Picture(dialog);
    const QRect own = Area(dialog, kOwnId);
    EXPECT_EQ(PixelAt(picture, own.right(), own.bottom()), kOwnGround);
    const QRect silent = Area(dialog, kOwnId + 1);
    EXPECT_EQ(PixelAt(picture, silent.right(), silent.bottom()), kStaticGround);
    // The text with its own brush is missing because its answer settled the matter. Edits and
    // buttons are missing too, and comparing whole lists also proves that nobody is asked twice.
    const std::vector<std::pair<int, UINT>> asked{{IDC_LEFT, CTLCOLOR_STATIC},
                                                  {IDC_CENTER, CTLCOLOR_STATIC},
                                                  {IDC_RIGHT, CTLCOLOR_STATIC},
                                                  {int(kOwnId + 1), CTLCOLOR_STATIC},
                                                  {0, CTLCOLOR_DLG}};
    EXPECT_EQ(dialog.m_asked, asked);
}

TEST_F(ColorTest, ABrushHandleNamesItsColourUntilItIsDeleted)
{
    CBrush brush;
    // An empty brush gives a handle without a colour.
    EXPECT_EQ(GetBrushColor(brush), CLR_INVALID);
    ASSERT_TRUE(brush.CreateSolidBrush(kStaticGround));
    // A brush that already holds a colour refuses a second one and keeps the first, as the colour
    // read below shows.
    EXPECT_FALSE(brush.CreateSolidBrush(kErased));
    // Copied out, so the handle can still be asked about after the brush has given it up.
    const HBRUSH handle = brush;
    EXPECT_EQ(GetBrushColor(handle), kStaticGround);
    EXPECT_TRUE(brush.DeleteObject());
    EXPECT_EQ(GetBrushColor(handle), CLR_INVALID);
    EXPECT_EQ(brush.GetSafeHandle(), nullptr);
    EXPECT_FALSE(brush.DeleteObject());
}

}  // namespace
