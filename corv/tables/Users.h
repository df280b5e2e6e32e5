// CUser: one operator account of the switcher: a name of fixed length, a password, a
// priority (1 is the highest: the "level 1" users) and a few operating rights. CUsers: the
// users table, whose row count also sizes every user set of the device rows, and which maps
// an operator's name and password to a switcher user. The user rows have no twins; the table
// is transferred through the hardware server's users table.
//
// Passwords are kept, stored and copied as the switcher's records need them; nothing here
// logs them.
//
// UI thread only.
#pragma once

#include "corv/tables/TableRow.h"

#include "corv/core/model/FixedLengthText.h"
#include "corv/core/model/HardwareObjectProxy.h"
#include "corv/core/model/NumberedObject.h"
#include "corv/core/model/TableCollection.h"
#include "corv/core/model/TextBstr.h"
#include "corv/core/proxies/HardwarePlainTableProxies.h"

namespace corvane::corv {

class CUsers;
class CUser;
using CUserCollection = CTableCollection<CUser, CHardwareUsersProxy>;

// The environment variable through which an installation gives new users their password: at
// most the capacity's UserPasswordLength decimal digits. Unset or anything else: no password.
inline constexpr char kInitialPasswordVariable[] = "CORVANE_INITIAL_PASSWORD";

class CUser : public CTableRow<CNumberedObject, CUserCollection>, public CFixedLengthText {
    DECLARE_SERIAL(CUser)

public:
    // Made by its class record: no document, no table, number 1.
    CUser();
    // User position + 1 of table, with the defaults of that number.
    CUser(CConfigurationDocument* document, CUserCollection* table, LONG position);
    // A user whose fields are read next (number 1 until then).
    CUser(CConfigurationDocument* document, CUserCollection* table);

    // User, with or without a document.
    LONG GetObjectType() override;
    // The row's, for the name's changes too (the text base asks for it as well).
    void SetModified(BOOL modified) override { CTableRow::SetModified(modified); }
    // kUnconfigured, or 0 to the capacity's LogicalUserNumberLimit when no user of the table
    // has it.
    BOOL IsLogicalNumberAvailable(LONG n) override;
    // Name "Installer" for user 1, "Administrator" for user 2, else "User n" (padded to the
    // name length); the initial password; priority 1 for user 1, 2 for users 2 to 4 and 8 to
    // 20, the UserPriorityLimit for the others and for kUnconfigured; default logon camera 1,
    // relative sequences, acknowledge alarm privilege 1, no primary camera group, primary
    // remote priority 1. A configured user joins the configured rows.
    void InitializeForLogicalNumber(LONG n) override;
    // The numbered part, the name, the password, the priority (16-bit), the default logon
    // camera, the relative sequences, the acknowledge alarm privilege, the primary camera
    // group (32-bit each) and the primary remote priority (16-bit), the same in every schema.
    // The password in memory loses its trailing blanks.
    void SerializeData(CArchive& archive, UINT schema) override;

    // The name's hooks: its length is the capacity's UserNameLength (0 without one); its
    // changes reach the sinks.
    WORD GetTextLength() const override;
    void FirePropertyChange(DISPID dispid, LPCTSTR text) override;

    // The automation properties. A put that is refused (equal, or out of range) changes
    // nothing and reports no error; one that stores marks the user modified.
    BSTR GetPassword();
    // Refused when longer than UserPasswordLength without trailing blanks; stored as given;
    // the sinks hear the change.
    void SetPassword(LPCTSTR password);
    // SetPassword from automation.
    void PutPassword(BSTR password) { SetPassword(TextFromBstr(password)); }
    SHORT GetPriority() const { return m_nPriority; }
    // 1 to UserPriorityLimit; the sinks hear the change.
    void SetPriority(SHORT priority);
    LONG GetDefaultLogonCamera() const { return m_nDefaultLogonCamera; }
    // 0 to CameraLimit, as every camera put.
    void SetDefaultLogonCamera(LONG camera);
    BOOL GetRelativeSequences() const { return m_bRelativeSequences; }
    void SetRelativeSequences(BOOL relative);
    SHORT GetAcknowledgeAlarmPrivilege() const { return static_cast<SHORT>(m_nAcknowledgeAlarmPrivilege); }
    // 0 to 2.
    void SetAcknowledgeAlarmPrivilege(SHORT privilege);
    LONG GetPrimaryCameraGroup() const { return m_nPrimaryCameraGroup; }
    // 0 to CameraGroupLimit.
    void SetPrimaryCameraGroup(LONG group);
    SHORT GetPrimaryRemotePriority() const { return m_nPrimaryRemotePriority; }
    // 1 to UserPriorityLimit.
    void SetPrimaryRemotePriority(SHORT priority);
    // The padded name; a put pads or cuts it to the name length.
    BSTR GetName();
    void SetName(LPCTSTR name);
    // SetName from automation.
    void PutName(BSTR name) { SetName(TextFromBstr(name)); }

    const CString& GetPasswordText() const { return m_strPassword; }
    // The numbered part and every field but the name.
    void CopyFrom(const CUser& other);
    // Sets the default logon camera to 1 when it is above limit, marking the user modified.
    void ClampDefaultLogonCamera(LONG limit);

protected:
    DECLARE_DISPATCH_MAP()

private:
    CCapacity* Capacity() const;
    // Whether value lies in 1 to the UserPriorityLimit.
    BOOL IsPriority(SHORT value) const;

    CHardwareObjectProxy m_twinProxy;
    CString m_strPassword;
    SHORT m_nPriority = 0;
    LONG m_nDefaultLogonCamera = 1;
    BOOL m_bRelativeSequences = TRUE;
    LONG m_nAcknowledgeAlarmPrivilege = 1;
    LONG m_nPrimaryCameraGroup = 0;
    SHORT m_nPrimaryRemotePriority = 1;
};

class CUsers : public CUserCollection {
    DECLARE_SERIAL(CUsers)

public:
    // A detached table without rows.
    CUsers();
    // The users table of document with rows users.
    CUsers(CConfigurationDocument* document, LONG users);

    LONG GetObjectType() override;
    // A new detached users table, with the caller's reference.
    LPDISPATCH NewObject() override;
    // Copies (CUser::CopyFrom) the rows that both tables have from source, which must be a
    // users table of this process: anything else raises E_INVALIDARG and changes nothing.
    // Each copied user joins or leaves the configured rows by its new logical number; the
    // table is then modified.
    void CopyObject(LPDISPATCH source) override;

    // The Number of the user among the first UserLimit rows whose padded name is name (padded
    // with blanks when shorter) and whose password equals password, trailing blanks aside;
    // 0 when none is. The user group is accepted for the clients' sake and not used: a failed
    // match answers no user whatever the group.
    LONG FindUser(BSTR name, BSTR password, const VARIANT& userGroup);
    // The Number of FirstLevelOneUser while the table belongs to a document; 0 when none.
    LONG FindLevelOneUser();
    // The first of the first UserLimit rows with priority 1; null when none has it.
    CUser* FirstLevelOneUser();
    // After the capacity changed: every default logon camera above the CameraLimit becomes 1.
    void ClampDefaultLogonCameras();

protected:
    DECLARE_DISPATCH_MAP()

private:
    // The rows FindUser and FirstLevelOneUser look at: UserLimit, no more than there are.
    LONG SearchedRows();
};

}  // namespace corvane::corv
