// The Qt application behind every window of the layer, and the fonts that dialog templates
// name. Windows exist only on the thread that first calls EnsureUiApplication (the GUI
// thread); every other call of the window layer belongs to that thread.
#pragma once

#include "platform/mfc/String.h"

class QFont;

// Creates the process's QApplication on first call (it lives until EndUiApplication), maps
// the font names of the templates onto the installed substitutes and makes CWinApp::Run run
// Qt's loop (UiMessageLoop.h). With QT_QPA_PLATFORM=offscreen set in the environment the
// windows are drawn off screen.
void EnsureUiApplication();

// Destroys the windows of the layer still alive (CWnd::DestroyRemainingWindows), then the Qt
// application; harmless without one, and a later EnsureUiApplication makes a new one. Qt must
// end before the exit handlers run, which destroy objects it relies on: AfxWinMain calls this
// on its way out, GUI test programs through platform/ui/testsupport/UiTestEnvironment.h. GUI
// thread, outside any event loop.
void EndUiApplication();

// Paints every shown window at once. A command or an answered box may go on without
// returning to the loop (a long call, a dialog of another process): what a closed menu or box
// covered would stay drawn on the windows until it does.
void RepaintWindows();

// The font of a template: name as written, size in points at 96 dpi (pixel size
// MulDiv(points, 96, 72), as the templates were laid out), weight 0 for normal.
QFont DialogFont(LPCTSTR name, WORD points, WORD weight, BOOL italic);

// Pixels per 4 horizontal and per 8 vertical dialog units of a font: the average width of
// the letters A-Z and a-z, rounded, and the cell height (ascent and descent each rounded
// up). Computed once per font and size.
struct DialogBaseUnits {
    int x;
    int y;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);
