// The fixture program of the frame tests: one document type shown in MDI child frames,
// with a command handled at each stop of the route.
#pragma once

#include "platform/mfc/WinApp.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

// The handlers that ran, as "<who>:<command id>", oldest first.
std::vector<std::string>& HandledCommands();

// What the view's throwing command throws; it must throw.
void (*&CommandThrow())();

class CSheetApp : public CWinApp {
public:
    CSheetApp() : CWinApp("FrameTest") {}

    void OnAppCommand();

    DECLARE_MESSAGE_MAP()
};

class CSheetDoc : public CDocument {
    DECLARE_DYNCREATE(CSheetDoc)

public:
    void Serialize(CArchive& ar) override;
    void OnDocCommand();
    void OnSharedCommand();

    CString m_strText;

    DECLARE_MESSAGE_MAP()
};

class CSheetView : public CView {
    DECLARE_DYNCREATE(CSheetView)

public:
    void OnViewCommand();
    void OnSharedCommand();
    void OnDisabledCommand();
    void OnUpdateDisabledCommand(CCmdUI* cmdUI);
    void OnThrowingCommand();
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    int m_nUpdates = 0;  // OnUpdate calls, the initial update's included

    DECLARE_MESSAGE_MAP()
};
