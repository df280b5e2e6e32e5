// CCorvDocTemplate: the template of configuration documents, each shown in a CCorvChildWnd
// with a CCorvView inside the main frame. Documents it makes let their constructor's
// exceptions (CHardwareDocCreationException, CQuendalMemoryException) reach the command that
// asked for them. UI thread.
#pragma once

#include "platform/ui/DocTemplate.h"

class CCorvDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CCorvDocTemplate)

public:
    CCorvDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                     CRuntimeClass* viewClass);

    // A new document of the document class, added to the template. Throws what the document's
    // constructor throws.
    CDocument* CreateNewDocument() override;
};
