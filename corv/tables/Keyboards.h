// CKeyboard: one operator keyboard of the switcher; CKeyboards: the keyboard table, whose row
// count sizes every keyboard set of the device rows.
//
// UI thread only.
#pragma once

#include "corv/core/model/NamedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/proxies/HardwareKeyboardProxies.h"

class CKeyboards;
class CKeyboard;
using CKeyboardCollection = CTableCollection<CKeyboard, CHardwareKeyboardsProxy>;

class CKeyboard : public CNamedObject {
public:
    // Keyboard position + 1 of table.
    CKeyboard(CConfigurationDocument* document, CKeyboardCollection* table, LONG position);
    // A keyboard whose fields are read next.
    CKeyboard(CConfigurationDocument* document, CKeyboardCollection* table);

    LONG GetObjectType() override;
    // The table, with a reference; null without a document.
    LPDISPATCH GetParent() override;
    WORD GetTextLength() const override;
    void SetModified(BOOL modified) override;
    BOOL IsLogicalNumberAvailable(LONG n) override;
    void UpdateConfiguredList(BOOL insert) override;
    void InitializeForLogicalNumber(LONG n) override;

private:
    CHardwareKeyboardProxy m_twinProxy;
    CKeyboards* m_pTable;
};

class CKeyboards : public CKeyboardCollection {
    DECLARE_SERIAL(CKeyboards)

public:
    // A detached table without rows.
    CKeyboards();
    // The keyboard table of document with rows keyboards.
    CKeyboards(CConfigurationDocument* document, LONG keyboards);

    LONG GetObjectType() override;
    LPDISPATCH NewObject() override;
    void CopyObject(LPDISPATCH source) override;
};
