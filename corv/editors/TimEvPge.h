// CTimEvPge: the "Time Event" page of the main sheet: the time event grid over the page's
// placeholder and the five command buttons, whose transfers and Save act on the document's
// time event table and whose Print... prints the table. UI thread only.
#pragma once

#include "corv/gridkit/PropPage.h"

namespace corvane::corv {

class CTimeEvents;

class CTimEvPge : public CPropPage {
public:
    CTimEvPge();

    int GetButtonCount() override { return 5; }
    int GetButtonId(int index) override;
    int GetGridPlaceholderId() override;
    UINT GetColumnHelpId(int column) override;
    UINT GetDialogId() override { return kDialogId; }
    std::unique_ptr<CEditorGrid> CreateGrid() override;
    int GetSheetIndex() override { return kSheetIndex; }
    CCorvaneTable* GetTable() override;
    void DownloadTable() override;
    void UploadTable() override;

    static constexpr UINT kDialogId = 134;
    static constexpr int kSheetIndex = 6;

protected:
    void OnPrint() override;

private:
    CTimeEvents* GetTimeEvents() const;
};

}  // namespace corvane::corv
