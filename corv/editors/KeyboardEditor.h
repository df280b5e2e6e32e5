// The keyboard editor: CKeybrdPge, the main sheet's page of the keyboard table, over
// CKeyboardGrid, one row per keyboard of the switcher (installed, start-up monitor, title,
// video-loss response, audio control, AT primary and preview monitors). Every accepted
// entry goes at once into the document's keyboard rows; a refused one beeps, changes
// nothing and says why in the status bar. UI thread only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include <vector>

namespace corvane::corv {

class CConfigurationDocument;
class CGridSize;
class CKeyboard;

inline constexpr UINT IDD_KEYBOARD_EDITOR = 138;
inline constexpr int IDC_KEYBOARD_GRID = 1025;

// The keyboard grid's columns.
enum KeyboardColumn : int {
    kKeyboardNumberColumn = 0,
    kKeyboardInstalledColumn = 1,
    kKeyboardStartupColumn = 2,
    kKeyboardTitleColumn = 3,
    kKeyboardVideoLossColumn = 4,
    kKeyboardAudioColumn = 5,
    kKeyboardPrimaryColumn = 6,
    kKeyboardPreviewColumn = 7,
    kKeyboardColumns = 8,
};

class CStartupMonEdit : public CEditCell {
    DECLARE_DYNCREATE(CStartupMonEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CKeyboardTitleEdit : public CEditCell {
    DECLARE_DYNCREATE(CKeyboardTitleEdit)

public:
    // Without keyboard titles on the switcher the editor takes nothing, and says why.
    void CreateEditor(CGridEngine& parent) override;
};

class COathPrimaryMonEdit : public CEditCell {
    DECLARE_DYNCREATE(COathPrimaryMonEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class COathPreviewMonEdit : public CEditCell {
    DECLARE_DYNCREATE(COathPreviewMonEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CKeyboardGrid : public CGridCtrl {
public:
    // host: where status texts go and whose document the grid binds when it is made.
    explicit CKeyboardGrid(CEditorHost* host);
    ~CKeyboardGrid() override;

    // Binds the grid to document's keyboard table; sizes, when given, are the document's
    // grid sizes, which the grid's widths then live in. A null document leaves the grid empty.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    // The row of the first keyboard with the audio control becomes the one that has it.
    void FindAudioControlKeyboard();
    // The keyboard of a data row, null outside them or unbound.
    CKeyboard* KeyboardOf(int row) const;
    WORD TitleLength() const;
    CConfigurationDocument* GetDocument() const { return m_pDocument; }

    // The right button: a fill, else the special characters of a title.
    void RightButtonDown(UINT flags, int x, int y);

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    // The plain press handling: selected rows are not dragged.
    void GridOnMouseMove(UINT flags, int x, int y) override;
    void GridOnLButtonDown(UINT flags, int x, int y) override;
    void GridOnLButtonUp(UINT flags, int x, int y) override;

    // A status text of the grid, and one of a refusal, which beeps first.
    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

protected:
    void OnRButtonDown(UINT flags, POINT point) override;
    // The Special Character Entry dialog over chars; TRUE with the edited characters on OK.
    virtual BOOL EditTitleCharacters(std::vector<SHORT>& chars);

private:
    void StoreStartupMonitor(CKeyboard& keyboard, const CString& text);
    void StoreTitle(int row, CKeyboard& keyboard, const CString& text);
    void StoreAudioControl(int row, CKeyboard& keyboard, const CString& text);
    // The AT primary (column 6) or preview (column 7) monitor.
    void StoreATMonitor(int column, CKeyboard& keyboard, const CString& text);
    // The text of a physical monitor number, "None" for 0.
    CString MonitorText(LONG physical) const;

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    // Per keyboard row the title an edit replaced, which an undo puts back.
    std::vector<std::vector<SHORT>> m_rememberedTitles;
    // The keyboard row (from 0) that has the audio control.
    int m_nAudioControlRow = 0;
};

class CKeybrdPge : public CPropPage {
    DECLARE_DYNCREATE(CKeybrdPge)

public:
    CKeybrdPge();

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override { return IDC_KEYBOARD_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_KEYBOARD_EDITOR; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return 7; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;

    CKeyboardGrid* GetKeyboardGrid() const;

protected:
    void OnPrint() override;

private:
    CConfigurationDocument* Document() const;
};

}  // namespace corvane::corv
