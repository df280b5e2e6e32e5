// CUser: one user of the switcher; CUsers: the users table, whose row count sizes every
// user set of the device rows.
//
// UI thread only.
#pragma once

#include "corv/core/model/NumberedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/proxies/HardwarePlainTableProxies.h"

class CUsers;
class CUser;
using CUserCollection = CTableCollection<CUser, CHardwareUsersProxy>;

class CUser : public CNumberedObject {
public:
    // User position + 1 of table.
    CUser(CConfigurationDocument* document, CUserCollection* table, LONG position);
    // A user whose fields are read next.
    CUser(CConfigurationDocument* document, CUserCollection* table);

    LONG GetObjectType() override;
    // The table, with a reference; null without a document.
    LPDISPATCH GetParent() override;
    void SetModified(BOOL modified) override;
    BOOL IsLogicalNumberAvailable(LONG n) override;
    void UpdateConfiguredList(BOOL insert) override;
    void InitializeForLogicalNumber(LONG n) override;

private:
    CUsers* m_pTable;
};

class CUsers : public CUserCollection {
    DECLARE_SERIAL(CUsers)

public:
    // A detached table without rows.
    CUsers();
    // The users table of document with rows users.
    CUsers(CConfigurationDocument* document, LONG users);

    LONG GetObjectType() override;
    LPDISPATCH NewObject() override;
    void CopyObject(LPDISPATCH source) override;
};
