// CDocManager: the application's document templates and their documents, as CWinApp reaches
// them. The window layer (platform/ui) supplies the implementation when the program adds its
// first template; programs without windows have none.
#pragma once

#include "platform/mfc/List.h"
#include "platform/mfc/String.h"

class CDocTemplate;
class CDocument;

class CDocManager {
public:
    CDocManager() = default;
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;
    // Deletes the templates (and with them their documents).
    virtual ~CDocManager() = default;

    // Takes ownership of the template.
    virtual void AddDocTemplate(CDocTemplate* docTemplate) = 0;
    virtual POSITION GetFirstDocTemplatePosition() const = 0;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& position) const = 0;

    // See CWinApp.
    virtual CDocument* OpenDocumentFile(LPCTSTR fileName) = 0;
    virtual BOOL SaveAllModified() = 0;
    virtual void CloseAllDocuments(BOOL endSession) = 0;
    virtual void OnFileNew() = 0;
    virtual void OnFileOpen() = 0;
    virtual void RegisterShellFileTypes(BOOL compat) = 0;
};
