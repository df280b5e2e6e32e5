// CNamedObject: a row with a title of fixed length, kept as 8-bit text and as 16-bit
// characters (CWideFixedLengthText). The concrete row gives the title's length
// (GetTextLength); the title's changes mark the row modified and reach its sinks.
//
// UI thread only.
#pragma once

#include "corv/core/model/FixedLengthText.h"
#include "corv/core/model/NumberedObject.h"
#include "corv/core/model/TextBstr.h"

namespace corvane::corv {

class CNamedObject : public CNumberedObject, public CWideFixedLengthText {
public:
    CNamedObject(CConfigurationDocument* document, LONG position) : CNumberedObject(document, position) {}

    // The 8-bit title while the row belongs to a document; an empty BSTR otherwise.
    BSTR GetTitle();
    void SetTitle(LPCTSTR text);
    // SetTitle from automation.
    void PutTitle(BSTR text) { SetText(TextFromBstr(text)); }
    // The title as 16-bit characters (CWideFixedLengthText), as automation members.
    VARIANT GetWideTitle() const { return CWideFixedLengthText::GetWideTitle(); }
    void SetWideTitle(const VARIANT& title) { CWideFixedLengthText::SetWideTitle(title); }

    // The sinks hear the new title.
    void FirePropertyChange(DISPID dispid, LPCTSTR text) override;

    // The title (8-bit, then wide), then the numbered part.
    void SerializeData(CArchive& archive, UINT schema) override;

protected:
    DECLARE_DISPATCH_MAP()
};

}  // namespace corvane::corv
