// The grid of the normal alarm sheet's Alarms page: one row per alarm of the normal type, with
// its map icon, ID text and whether it is shown, its instruction file, its alarm cameras (each
// with a receiver command and its data) and the monitor groups it arms. Rows dragged out of
// the grid become alarm icons on a map. Every accepted entry goes at once into the document's
// alarm rows; a refused one beeps, changes nothing and says why in the status bar.
// UI thread only.
#pragma once

#include "corv/gridkit/GridCells.h"
#include "corv/gridkit/IconGridCtrl.h"
#include "corv/gridkit/PropPage.h"

#include <vector>

namespace corvane::corv {

class CAlarm;
class CAlarmCamera;
class CConfigurationDocument;
class CGridSize;

enum AlarmAlarmColumn : int {
    kAlarmNumberColumn = 0,
    kAlarmIconColumn = 1,
    kAlarmIdEnableColumn = 2,
    kAlarmIdTextColumn = 3,
    kAlarmInstructionColumn = 4,
    kAlarmFirstCameraColumn = 5,
};
// The alarm cameras a row edits at most, each in three columns: camera, receiver, data.
inline constexpr int kAlarmCameraSlots = 4;

// A column's part of an alarm camera slot.
enum class AlarmSlotRole { None, Camera, Receiver, Data };

class CAlarmIconEdit : public CEditCell {
    DECLARE_DYNCREATE(CAlarmIconEdit)

public:
    // The icon is configured on the map: the cell never edits, and its events are the grid's.
    void BeginEdit(BOOL open) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
};

class CAlarmIDTextEdit : public CEditCell {
    DECLARE_DYNCREATE(CAlarmIDTextEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CAlarmInstructionEdit : public CEditCell {
    DECLARE_DYNCREATE(CAlarmInstructionEdit)

public:
    void CreateEditor(CGridEngine& parent) override;
};

class CAlarmCameraEdit : public CEditCell {
    DECLARE_DYNAMIC(CAlarmCameraEdit)

public:
    // The editor of a slot whose earlier slots are not all set takes nothing.
    void CreateEditor(CGridEngine& parent) override;
};
class CAlarmCamera1Edit : public CAlarmCameraEdit {
    DECLARE_DYNCREATE(CAlarmCamera1Edit)
};
class CAlarmCamera2Edit : public CAlarmCameraEdit {
    DECLARE_DYNCREATE(CAlarmCamera2Edit)
};
class CAlarmCamera3Edit : public CAlarmCameraEdit {
    DECLARE_DYNCREATE(CAlarmCamera3Edit)
};
class CAlarmCamera4Edit : public CAlarmCameraEdit {
    DECLARE_DYNCREATE(CAlarmCamera4Edit)
};

class CReceiverCmdSlotCombo : public CDropDownListCell {
    DECLARE_DYNAMIC(CReceiverCmdSlotCombo)

public:
    // The function names, or a disabled list while the slot's camera is not set.
    void CreateEditor(CGridEngine& parent) override;
};
class CReceiverCmd1Combo : public CReceiverCmdSlotCombo {
    DECLARE_DYNCREATE(CReceiverCmd1Combo)
};
class CReceiverCmd2Combo : public CReceiverCmdSlotCombo {
    DECLARE_DYNCREATE(CReceiverCmd2Combo)
};
class CReceiverCmd3Combo : public CReceiverCmdSlotCombo {
    DECLARE_DYNCREATE(CReceiverCmd3Combo)
};
class CReceiverCmd4Combo : public CReceiverCmdSlotCombo {
    DECLARE_DYNCREATE(CReceiverCmd4Combo)
};

class CReceiverDataSlotCombo : public CDropDownListCell {
    DECLARE_DYNAMIC(CReceiverDataSlotCombo)

public:
    // The data of the slot's current function; disabled for a function without any.
    void CreateEditor(CGridEngine& parent) override;
};
class CReceiverData1Combo : public CReceiverDataSlotCombo {
    DECLARE_DYNCREATE(CReceiverData1Combo)
};
class CReceiverData2Combo : public CReceiverDataSlotCombo {
    DECLARE_DYNCREATE(CReceiverData2Combo)
};
class CReceiverData3Combo : public CReceiverDataSlotCombo {
    DECLARE_DYNCREATE(CReceiverData3Combo)
};
class CReceiverData4Combo : public CReceiverDataSlotCombo {
    DECLARE_DYNCREATE(CReceiverData4Combo)
};

class CAlarmAlarmGrid : public CIconGridCtrl {
    DECLARE_DYNAMIC(CAlarmAlarmGrid)

public:
    explicit CAlarmAlarmGrid(CEditorHost* host);
    ~CAlarmAlarmGrid() override;

    // Binds the grid to document's normal alarms; sizes, when given, are the document's grid
    // sizes, which the grid's widths then live in. A null document leaves the grid empty.
    void BindTo(CConfigurationDocument* document, CGridSize* sizes);
    CConfigurationDocument* GetDocument() const { return m_pDocument; }
    // The alarm of a data row, null outside them or unbound.
    CAlarm* AlarmOf(int row) const;
    // The alarm camera slots the grid shows (the capacity's, at most four) and the Group
    // columns (one per monitor group).
    int CameraSlots() const { return m_nCameraSlots; }
    int GroupColumns() const { return m_nGroupColumns; }
    int FirstGroupColumn() const { return kAlarmFirstCameraColumn + 3 * m_nCameraSlots; }
    // The slot (from 1) of a camera-slot column and its part; 0 and None elsewhere.
    AlarmSlotRole SlotRoleOf(int column, int& slot) const;
    // Whether slots 1 to count of row hold configured cameras.
    BOOL SlotsValid(int row, int count) const;
    // Whether the column of row may be entered now: beeps and says why when not.
    BOOL CheckPreviousCameras(int row, int column);
    // The alarm camera of slot (from 1) of row; null when the alarm has none there.
    CAlarmCamera* SlotCamera(int row, int slot) const;
    int CameraTextLimit() const;
    WORD TitleLength() const;

    void ShowStatus(const CString& text);
    void Refuse(const CString& text);

    // ---- engine ----
    void InitGrid() override;
    void InitializeColWidths() override;
    void OnGetCellText(int row, int column, CString& text) override;
    void OnGetFixedCellText(int row, int column, CString& text) override;
    void OnCellChange(int row, int column, const CString& text) override;
    void GridOnChar(UINT key, UINT repeat, UINT flags) override;
    BOOL HasIconColumn() const override { return TRUE; }

    // ---- icon grid ----
    CDocument* GetIconDocument() override;
    void GetIconClsid(CString& clsid) override;
    void GetIconCaption(int row, CString& caption) override;
    LONG GetIconPhysicalNumber(int row) override;
    LONG GetIconLogicalNumber(LONG physicalNumber) override;

    // The right button: a fill, else the icon's configuration, the title's special
    // characters or the instruction file in the text editor.
    void RightButtonDown(UINT flags, int x, int y);
    // What the right button does on a data cell that no fill took.
    void RightClickCell(int row, int column);

protected:
    void OnRButtonDown(UINT flags, POINT point) override;
    // What the operator's part needs; tests answer themselves.
    virtual int Ask(UINT textId, UINT captionId, UINT type);
    virtual CString InstructionFolder();
    virtual BOOL OpenInEditor(const CString& path);
    // The Special Character Entry dialog over chars; TRUE with the edited characters on OK.
    virtual BOOL EditTitleCharacters(std::vector<SHORT>& chars);

private:
    void StoreTitle(int row, CAlarm& alarm, const CString& text);
    void ConfigureInstructionFile(int row, CAlarm& alarm, CString text);
    void OpenInstructionFile(CAlarm& alarm);
    void StoreCamera(int row, int slot, CAlarm& alarm, const CString& text);
    void StoreReceiver(int row, int slot, CAlarm& alarm, const CString& text);
    void StoreData(int row, int slot, CAlarm& alarm, const CString& text);
    void StoreGroup(int group, CAlarm& alarm, const CString& text);
    // The physical camera of a logical number's text (0 for none); FALSE with the reason.
    BOOL ValidateAlarmCameraNumber(CString text, LONG& camera, UINT& reason) const;
    LONG SlotCameraNumber(int row, int slot) const;
    // A Cancel in a paste: the cells it wrote so far get their texts back, and the rest of
    // it is left alone.
    void CancelPaste();

    CEditorHost* m_pHost;
    CConfigurationDocument* m_pDocument = nullptr;
    CGridSize* m_pSizes = nullptr;
    // Per row the alarm's index in the alarm table (from 0).
    std::vector<LONG> m_rows;
    int m_nCameraSlots = 0;
    int m_nGroupColumns = 0;
    // Per alarm the title an edit replaced, which an undo puts back.
    std::vector<std::vector<SHORT>> m_rememberedTitles;
    BOOL m_bPasteCancelled = FALSE;
};

}  // namespace corvane::corv
