// CSimulatedControllersDocument: the on-line document of the transfer tests. Its request
// owner is a pair of simulated controllers (primary and back-up); a submitted operation runs
// to its end at once, as the link in use would run it; the digests come from the diagnostic
// objects the test hands it (CSimulatedDiagnostics of each controller's tables). The table
// and the diagnostic objects outlive it. Main thread.
#pragma once

#include "corvhw/core/objects/DeviceSite.h"
#include "corvhw/core/objects/ObjectDocument.h"
#include "corvhw/core/objects/tests/StackDispatch.h"
#include "corvhw/core/transfers/tests/TransferFixture.h"

#include "shared/ControllerDispids.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchDriver.h"

#include <algorithm>
#include <iterator>

namespace corvane::corvhw {

namespace transfer_test {

// CSimulatedDiagnostics: a controller's diagnostic object. Each table digest member, called
// with (sink, id), answers sink with (id, S_OK, the table's digest in the simulated
// switcher's tables, 0 when it has none); any other member is unknown.
class CSimulatedDiagnostics final : public object_test::CStackDispatch {
public:
    explicit CSimulatedDiagnostics(switchersim::SwitcherTables& tables) : m_tables(tables) {}

    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        const auto digest = std::find_if(std::begin(kDigests), std::end(kDigests),
                                         [&](const SDigest& d) { return d.dispid == dispid; });
        if (digest == std::end(kDigests))
            return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 2)
            return DISP_E_BADPARAMCOUNT;
        // The arguments come last first: (sink, id).
        static const BYTE answer[] = VTS_I4 VTS_SCODE VTS_I4;
        COleDispatchDriver sink(params->rgvarg[1].pdispVal, FALSE);
        sink.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, answer, params->rgvarg[0].lVal, S_OK,
                          static_cast<LONG>(m_tables.Digests().OfTable(digest->table).value_or(0)));
        return S_OK;
    }

private:
    // The switcher's table code of each table digest member.
    struct SDigest {
        DISPID dispid;
        BYTE table;
    };
    static constexpr SDigest kDigests[] = {
        {DiagnosticInformationDispid::CommunicationPortDigest, 0x10},
        {DiagnosticInformationDispid::MiscellaneousDigest, 0x20},
        {DiagnosticInformationDispid::CamerasDigest, 0x30},
        {DiagnosticInformationDispid::MonitorsDigest, 0x40},
        {DiagnosticInformationDispid::UsersDigest, 0x70},
        {DiagnosticInformationDispid::MonitorGroupsDigest, 0x80},
        {DiagnosticInformationDispid::TimeEventsDigest, 0xA0},
        {DiagnosticInformationDispid::QSLScriptDigest, 0xB0},
        {DiagnosticInformationDispid::AudioGroupsDigest, 0xC0},
        {DiagnosticInformationDispid::ServiceRequestsDigest, 0xD0},
    };

    switchersim::SwitcherTables& m_tables;
};

class CSimulatedControllersDocument final : public CCmdTarget, public IObjectDocument, public IDeviceSite {
public:
    // The versions are those of the controller in use.
    CSimulatedControllersDocument(CSimulatedTable& table, WORD specificationVersion, WORD systemVersion = 0)
        : specificationVersion(specificationVersion), systemVersion(systemVersion), m_table(table)
    {
        EnableAutomation();
    }

    CCmdTarget& GetDocumentTarget() override { return *this; }
    BOOL IsDocumentEnabled() override { return TRUE; }
    BOOL IsDocumentOffLine() override { return FALSE; }
    BOOL IsRetainingState() override { return FALSE; }
    CCorvaneObject* GetDocumentCapacity() override { return nullptr; }
    std::size_t ReadUserNumber(std::span<const std::uint8_t>, LONG&) override { return 0; }
    void MirroringUpdateLock(BOOL lock) override { m_table.MirroringUpdateLock(lock); }

    IRequestOwner& GetRequestOwner() override { return m_table; }
    WORD GetSpecificationVersion() override { return specificationVersion; }
    WORD GetSystemVersion() override { return systemVersion; }
    void SubmitOperation(CTransferOperation* operation) override
    {
        ++submitted;
        operation->Start();
        m_table.Run();
        operation->Release();
    }
    BOOL IsMirroring() override { return m_table.mirroring; }
    IDispatch* GetDigestSource(BOOL backUp) override { return backUp ? backUpDiagnostics : primaryDiagnostics; }

    WORD specificationVersion;
    WORD systemVersion;
    // How many operations were submitted.
    int submitted = 0;
    IDispatch* primaryDiagnostics = nullptr;
    IDispatch* backUpDiagnostics = nullptr;

protected:
    void OnFinalRelease() override {}

private:
    CSimulatedTable& m_table;
};

}  // namespace transfer_test

}  // namespace corvane::corvhw
