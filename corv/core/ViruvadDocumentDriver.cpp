/*
 * Turns typed calls into automation calls on the hand-off component: visibility and the modified
 * state travel as properties, the rest as methods that answer an SCODE. Two kinds of failure stay
 * apart: a refusal by the component is the returned code, while a failed call leaves as an
 * exception.
 */
#include "corv/core/ViruvadDocumentDriver.h"

#include "shared/ViruvadDispids.h"

namespace corvane::corv {

namespace Viruvad = ViruvadDocumentDispid;

BOOL CViruvadDocumentDriver::GetVisible()
{
    BOOL visible = FALSE;
    GetProperty(Viruvad::Visible, VT_BOOL, &visible);
    return visible;
}

void CViruvadDocumentDriver::SetVisible(BOOL visible)
{
    SetProperty(Viruvad::Visible, VT_BOOL, visible);
}

BOOL CViruvadDocumentDriver::GetModified()
{
    BOOL modified = FALSE;
    GetProperty(Viruvad::Modified, VT_BOOL, &modified);
    return modified;
}

void CViruvadDocumentDriver::SetModified(BOOL modified)
{
    SetProperty(Viruvad::Modified, VT_BOOL, modified);
}

SCODE CViruvadDocumentDriver::Start(LPDISPATCH configurationDocument, LPDISPATCH hardwareDocument)
{
    // The two macros join into one string of type bytes, one for each argument after params and in
    // the same order.
    static const BYTE params[] = VTS_DISPATCH VTS_DISPATCH;
    // E_FAIL stands until the call writes its answer, so a result that was not filled in does not
    // read as success.
    SCODE result = E_FAIL;
    InvokeHelper(Viruvad::Start, DISPATCH_METHOD, VT_ERROR, &result, params, configurationDocument, hardwareDocument);
    return result;
}

SCODE CViruvadDocumentDriver::Stop()
{
    SCODE result = E_FAIL;
    InvokeHelper(Viruvad::Stop, DISPATCH_METHOD, VT_ERROR, &result, nullptr);
    return result;
}

SCODE CViruvadDocumentDriver::RunCommand()
{
    SCODE result = E_FAIL;
    InvokeHelper(Viruvad::RunCommand, DISPATCH_METHOD, VT_ERROR, &result, nullptr);
    return result;
}

SCODE CViruvadDocumentDriver::AcceptSave(LPCTSTR path)
{
    static const BYTE params[] = VTS_BSTR;
    SCODE result = E_FAIL;
    InvokeHelper(Viruvad::AcceptSave, DISPATCH_METHOD, VT_ERROR, &result, params, path);
    return result;
}

SCODE CViruvadDocumentDriver::Attach(LPDISPATCH configurationDocument)
{
    static const BYTE params[] = VTS_DISPATCH;
    SCODE result = E_FAIL;
    InvokeHelper(Viruvad::Attach, DISPATCH_METHOD, VT_ERROR, &result, params, configurationDocument);
    return result;
}

}  // namespace corvane::corv
