// CTemplateDocManager: the application's document manager (CDocManager) of the window layer:
// it owns the templates and answers New, Open and the opening of files by asking each
// template how well a file suits it. GUI thread only.
#pragma once

#include "platform/mfc/DocManager.h"
#include "platform/win32/Types.h"

#include <memory>
#include <vector>

class CDocTemplate;

class CTemplateDocManager final : public CDocManager {
public:
    CTemplateDocManager();
    // Closes the documents still open, then deletes the templates.
    ~CTemplateDocManager() override;

    void AddDocTemplate(CDocTemplate* docTemplate) override;
    POSITION GetFirstDocTemplatePosition() const override;
    CDocTemplate* GetNextDocTemplate(POSITION& position) const override;

    // The template with the best MatchDocType opens the file; a document already open is
    // brought to the front (its first view's frame activated) instead. Null when no
    // template matches or the open fails (reported).
    CDocument* OpenDocumentFile(LPCTSTR fileName) override;
    BOOL SaveAllModified() override;
    void CloseAllDocuments(BOOL endSession) override;
    // A new document of the first template.
    void OnFileNew() override;
    // The Open file dialog (AFX_IDS_OPENFILE, OFN_FILEMUSTEXIST), then OpenDocumentFile.
    void OnFileOpen() override;
    void RegisterShellFileTypes(BOOL compat) override;

    // Asks for a file name with the file dialog: title a string id, flags added to
    // OFN_HIDEREADONLY | OFN_PATHMUSTEXIST (Save As also OFN_OVERWRITEPROMPT), the filter of
    // docTemplate (every template when null) followed by "All Files (*.*)". fileName is the
    // proposed name in and the chosen path out; TRUE when one was chosen.
    static BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                                 CDocTemplate* docTemplate);

private:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    CPtrList m_templateList;  // the same templates, for the positions
};
