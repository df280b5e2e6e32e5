// The audio group editor: CAudioPge, a page of the main sheet over CAudioGrid, one row per
// audio group of the switcher (logical group number, title, the cameras whose audio the group
// carries). Every accepted entry goes at once into the document's audio group rows; a refused
// one beeps, changes nothing and says why in the status bar. UI thread only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/GridCtrl.h"
#include "corv/gridkit/PropPage.h"
#include "corv/tables/BitSet.h"

namespace corvane::corv {

class CAudioGroup;
class CConfigurationDocument;
class CGridSize;

inline constexpr UINT IDD_AUDIO_GROUP_EDITOR = 210;
inline constexpr int IDC_AUDIO_GROUP_GRID = 1375;

enum AudioGroupColumn : int {
    kAudioGroupRowColumn = 0,
    kAudioGroupNumberColumn = 1,
    kAudioGroupTitleColumn = 2,
    kAudioGroupCamerasColumn = 3,
    kAudioGroupColumns = 4,
};

class CAudioGrid : public CGridCtrl {
    DECLARE_DYNAMIC(CAudioGrid)

public:
    // host: where status texts go and whose document the grid binds when it is made.
    explicit CAudioGrid(CEditorHost* host);
    ~CAudioGrid() override;

    // Binds the grid to document's audio group table; a null document leaves the grid empty.
    // The sizes are not kept: the grid lays out its default widths each time it is made.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    CAudioGroup* GroupOf(int row) const;
    CConfigurationDocument* GetDocument() const { return m_pDocument; }

    // The logical numbers of the cameras in set, ascending, with runs of three or more
    // written first-last; "None" for none.
    CString FormatCameraList(const CBitSet& set) const;
    // Reads a list of logical camera numbers and ranges into the grid's camera buffer; FALSE,
    // with the buffer in any state, when the text is not such a list or names a camera that
    // is not configured or that no group can hold.
    BOOL ParseCameraList(const CString& text);
    const CBitSet& CameraBuffer() const { return m_cameraBuffer; }

    // On the Group Number column the clicked cell becomes the current one (a block takes no
    // number); elsewhere the right button may fill.
    void RightButtonDown(UINT flags, int x, int y);

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

protected:
    void OnRButtonDown(UINT flags, POINT point) override;
    // A message box over the grid; the button chosen.
    virtual int Ask(const CString& text, UINT type);

private:
    void StoreNumber(int row, CAudioGroup& group, const CString& text);
    void StoreCameras(CAudioGroup& group, const CString& text);
    // Sets the bit of logical camera n in the buffer; FALSE when no group can hold it.
    BOOL ApplyCamera(LONG n);

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    LONG m_nCameraLimit = 0;
    LONG m_nLogicalGroupLimit = 0;
    LONG m_nLogicalCameraLimit = 0;
    // Digits of the largest logical camera number: a longer number in a list is refused
    // before it is read.
    int m_nCameraDigits = 0;
    CBitSet m_cameraBuffer;
};

class CAudioPge : public CPropPage {
    DECLARE_DYNCREATE(CAudioPge)

public:
    CAudioPge();

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override { return IDC_AUDIO_GROUP_GRID; }
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return IDD_AUDIO_GROUP_EDITOR; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return 11; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;

    CAudioGrid* GetAudioGrid() const;

protected:
    void OnPrint() override;

private:
    CConfigurationDocument* Document() const;
};

}  // namespace corvane::corv
