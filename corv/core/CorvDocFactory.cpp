/*
 * Sets up two global class objects, each with its own class id and ProgID, that both make CCorvDoc
 * through the base factory; a new document is marked embedded before the client gets it, and a
 * failed creation is answered with null.
 */
#include "corv/core/CorvDocFactory.h"

#include "corv/core/CorvClassIds.h"
#include "corv/core/CorvDoc.h"
#include "corv/core/CorvExceptions.h"

#include "shared/SwallowedException.h"

#include "platform/mfc/Exceptions.h"

namespace corvane::corv {

namespace {

CCorvDocFactory g_templateServer(kCorvTemplateServerClass, kCorvTemplateServerProgId);
CCorvDocFactory g_documentFactory(kCorvDocumentClass, kCorvDocumentProgId);

}  // namespace

CCorvDocFactory::CCorvDocFactory(REFCLSID clsid, LPCTSTR progId)
    : COleObjectFactory(clsid, RUNTIME_CLASS(CCorvDoc), FALSE, progId)
{
}

CCmdTarget* CCorvDocFactory::OnCreateObject()
{
    try {
        CCmdTarget* created = COleObjectFactory::OnCreateObject();
        // A null result fails the cast too and goes on to the caller unchanged.
        if (auto* document = dynamic_cast<CCorvDoc*>(created))
            document->m_bEmbedded = TRUE;
        return created;
    } catch (const CHardwareDocCreationException&) {
        return nullptr;
    } catch (CException*) {
        // Memory ran out (the heap library's report): the client is refused, the server stays.
        SwallowCurrentException(LogCategory::Automation, "creating a document for a client");
        return nullptr;
    }
}

}  // namespace corvane::corv
