// The view's side of the editor pages for tests: every member answers as the view of an
// off-line document that is not busy would, and records what the pages tell it. A test sets
// the fields or overrides what it watches.
#pragma once

#include "corv/gridkit/PropPage.h"
#include "platform/mfc/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::corv {

// Stands in for the view behind the editor pages, so a grid or page can run without a window. Most
// setters write a public field that the matching getter returns, so a test can prepare an answer
// beforehand or read afterwards what a page reported. The remaining members do nothing or give a
// fixed answer. Status texts overwrite one another, so just the latest can be read.
class CEditorHostStub : public CEditorHost {
public:
    CEditorDocument* GetEditorDocument() override { return editorDocument; }
    BOOL IsBusy() const override { return busy; }
    BOOL IsOnLine() const override { return onLine; }
    SHORT GetSystemModel() const override { return systemModel; }
    BOOL IsEmbeddedDocument() const override { return FALSE; }
    BOOL SuspendStatusApplication() override { return TRUE; }
    void ResumeStatusApplication() override {}
    void SaveTable(CCorvaneTable*) override {}
    void SetNormalAlarmRefresh() override {}
    void SetCurrentGridPage(CPropPage*) override {}
    void SetPageIndex(SHORT) override {}
    void NotePageLeft() override {}
    void SetStatusText(const CString& text) override { status = text.GetString(); }
    void FitSheetToView() override {}
    void SheetDestroyed(CPropSht*) override {}
    SHORT GetParameterSubPage() const override { return 0; }
    void SetParameterSubPage(SHORT) override {}
    void SetRowToShow(LONG) override {}
    // Hands out the stub's own vector, so cells that a page copies stay owned by the stub and are
    // freed with it.
    std::vector<std::unique_ptr<CObject>>* GetCopiedCells() override { return &copiedCells; }
    LONG GetPastePosition() const override { return pastePosition; }
    void SetPastePosition(LONG position) override { pastePosition = position; }
    SHORT GetAlarmSheetIndex() const override { return alarmSheetIndex; }
    void SetAlarmSheetIndex(SHORT index) override { alarmSheetIndex = index; }
    SHORT GetNormalAlarmSheetIndex() const override { return normalAlarmSheetIndex; }
    void SetNormalAlarmSheetIndex(SHORT index) override { normalAlarmSheetIndex = index; }
    std::vector<BYTE>& GetAlarmTabList() override { return alarmTabList; }
    // The type indexes a three-element array without a check, so it must be 0, 1 or 2.
    BOOL IsAlarmGridRebuildPending(int type) const override { return alarmGridRebuild[type]; }
    void SetAlarmGridRebuild(int type, BOOL pending) override { alarmGridRebuild[type] = pending; }
    SHORT GetLockoutSubPage() const override { return lockoutSubPage; }
    void SetLockoutSubPage(SHORT index) override { lockoutSubPage = index; }
    SHORT GetSequenceToPrint() const override { return sequenceToPrint; }
    void SetSequenceToPrint(SHORT sequence) override { sequenceToPrint = sequence; }

    // Not owned: a document set here must outlive its use and be freed by the test.
    CEditorDocument* editorDocument = nullptr;
    BOOL busy = FALSE;
    BOOL onLine = FALSE;
    SHORT systemModel = 1;
    std::string status;
    std::vector<std::unique_ptr<CObject>> copiedCells;
    LONG pastePosition = 0;
    SHORT alarmSheetIndex = 0;
    SHORT normalAlarmSheetIndex = 0;
    std::vector<BYTE> alarmTabList;
    BOOL alarmGridRebuild[3] = {};
    SHORT lockoutSubPage = 0;
    SHORT sequenceToPrint = 1;

protected:
    // Protected, so a plain stub cannot be created as a local variable; a test derives its own
    // host class.
    ~CEditorHostStub() = default;
};

}  // namespace corvane::corv
