// The tables that hold exactly one record and no numbers (the communication-port and the
// miscellaneous set-up): their record travels whole in one download block or one upload
// reply, without brackets.
//
// CSingleRecordLayout: what the single-record layouts share: their codes, no brackets, no
// numbers, the record set of one record. Each table's layout adds its record's bytes.
//
// CSingleRecordTable: the table object: Download, Upload (mirrored to both controllers
// while the document mirrors) and the mirror copy of a settled change, each reporting to
// the caller's sink under its own member. The document creates and owns it; site (the
// document's) outlives it.
//
// Main thread only.
#pragma once

#include "corvhw/core/objects/ConfigurationObject.h"
#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/transfers/DeviceTransfers.h"
#include "corvhw/core/transfers/TableTransferLayout.h"

namespace corvane::corvhw {

class CSingleRecordLayout : public ITableTransferLayout {
public:
    // code: C of the table's messages; transferObjectCode: its 0x19T0000 code; createRecord
    // makes the table's record.
    CSingleRecordLayout(BYTE code, LONG transferObjectCode, CRecordArchive::RecordFactory createRecord);

    BYTE GetTableCode() override { return m_code; }
    BYTE GetBracketGroup() override { return kNoBracket; }
    const CNumberFormat& GetNumberFormat() override { return m_format; }
    LONG GetTransferObjectCode() override { return m_nTransferObjectCode; }
    CRecordArchive* CreateRecordArchive() override;

protected:
    ~CSingleRecordLayout() = default;

private:
    BYTE m_code;
    LONG m_nTransferObjectCode;
    CRecordArchive::RecordFactory m_createRecord;
    CNumberFormat m_format;
};

class CSingleRecordTable : public CCorvaneConfigurationObject {
public:
    // A download or an upload of the one record; answers 0 at once, everything else reaches
    // sink later.
    LONG CreateDownloadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    LONG CreateUploadOperation(LPDISPATCH configurationTable, LPDISPATCH sink, LONG id) override;
    // While the document mirrors: the record from the controller in use to the other one,
    // unless their digests are equal. The table has no entries to name.
    LONG CreateMirrorCopyOperation(LONG entry) override;

protected:
    // layout (a member of the concrete table) is only stored here.
    CSingleRecordTable(IObjectDocument* document, IDeviceSite& site, ITableTransferLayout& layout);

private:
    STransferPart<ITableTransferLayout&> m_transfers;
};

}  // namespace corvane::corvhw
