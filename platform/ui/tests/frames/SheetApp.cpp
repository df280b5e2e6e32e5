/*
 * Command handlers in an application, a document and a view each add a tag and their command id to
 * one process-wide list, so a test can read which object of the route received a command. The
 * shared command is mapped in both the view and the document, and the tag tells which of the two
 * ran. Nothing here clears the list, so entries pile up until a caller empties it.
 */
#include "platform/ui/tests/frames/SheetApp.h"

#include "platform/mfc/Archive.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/CommandIds.h"
#include "platform/mfc/Exceptions.h"
#include "platform/ui/tests/frames/data/resource.h"

std::vector<std::string>& HandledCommands()
{
    static std::vector<std::string> handled;
    return handled;
}

void (*&CommandThrow())()
{
    // Returned by reference so a test can assign another function; the assignment stays in force
    // for later tests until someone sets it back.
    static void (*thrower)() = AfxThrowUserException;
    return thrower;
}

namespace {

void Note(const char* who, UINT id)
{
    HandledCommands().push_back(std::string(who) + ":" + std::to_string(id));
}

}  // namespace

BEGIN_MESSAGE_MAP(CSheetApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
    ON_COMMAND(ID_APP_COMMAND, OnAppCommand)
END_MESSAGE_MAP()

void CSheetApp::OnAppCommand()
{
    Note("app", ID_APP_COMMAND);
}

IMPLEMENT_DYNCREATE(CSheetDoc, CDocument)

BEGIN_MESSAGE_MAP(CSheetDoc, CDocument)
    ON_COMMAND(ID_DOC_COMMAND, OnDocCommand)
    ON_COMMAND(ID_SHARED_COMMAND, OnSharedCommand)
END_MESSAGE_MAP()

void CSheetDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_strText;
    else
        ar >> m_strText;
}

void CSheetDoc::OnDocCommand()
{
    Note("doc", ID_DOC_COMMAND);
}

void CSheetDoc::OnSharedCommand()
{
    Note("doc", ID_SHARED_COMMAND);
}

IMPLEMENT_DYNCREATE(CSheetView, CView)

BEGIN_MESSAGE_MAP(CSheetView, CView)
    ON_COMMAND(ID_VIEW_COMMAND, OnViewCommand)
    ON_COMMAND(ID_SHARED_COMMAND, OnSharedCommand)
    ON_COMMAND(ID_DISABLED_COMMAND, OnDisabledCommand)
    ON_UPDATE_COMMAND_UI(ID_DISABLED_COMMAND, OnUpdateDisabledCommand)
    ON_COMMAND(ID_THROWING_COMMAND, OnThrowingCommand)
END_MESSAGE_MAP()

void CSheetView::OnViewCommand()
{
    Note("view", ID_VIEW_COMMAND);
}

void CSheetView::OnSharedCommand()
{
    Note("view", ID_SHARED_COMMAND);
}

void CSheetView::OnDisabledCommand()
{
    Note("view", ID_DISABLED_COMMAND);
}

void CSheetView::OnUpdateDisabledCommand(CCmdUI* cmdUI)
{
    // The command keeps its handler, so a "view" entry with its id in the list would reveal that
    // it ran despite being disabled.
    cmdUI->Enable(FALSE);
}

void CSheetView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    ++m_nUpdates;
    CView::OnUpdate(sender, hint, hintObject);
}

void CSheetView::OnThrowingCommand()
{
    Note("view", ID_THROWING_COMMAND);
    // The entry is made before the throw, so the list still shows that the handler was reached.
    // The first pair of parentheses fetches the pointer, the second calls it.
    CommandThrow()();
}
