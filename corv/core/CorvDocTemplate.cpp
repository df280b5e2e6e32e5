#include "corv/core/CorvDocTemplate.h"

#include "platform/ui/Document.h"

IMPLEMENT_DYNAMIC(CCorvDocTemplate, CMultiDocTemplate)

CCorvDocTemplate::CCorvDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                                   CRuntimeClass* viewClass)
    : CMultiDocTemplate(resourceId, documentClass, frameClass, viewClass)
{
}

CDocument* CCorvDocTemplate::CreateNewDocument()
{
    auto* document = static_cast<CDocument*>(m_pDocClass->CreateObject());
    AddDocument(document);
    return document;
}
