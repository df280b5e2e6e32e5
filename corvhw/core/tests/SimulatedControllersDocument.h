// CSimulatedControllersDocument: the on-line document of the transfer tests. Its request
// owner is a pair of simulated controllers (primary and back-up); a submitted operation runs
// to its end at once, as the link in use would run it; the digests come from the diagnostic
// objects the test hands it, which answer with AnswerDigest. The table and the diagnostic
// objects outlive it. Main thread.
#pragma once

#include "corvhw/core/DeviceSite.h"
#include "corvhw/core/ObjectDocument.h"
#include "corvhw/core/tests/TransferFixture.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DispatchDriver.h"

namespace transfer_test {

// A diagnostic object's answer to sink's digest request id under dispid: the digest of
// table (its table code) in the simulated switcher's tables, 0 when it has none.
inline void AnswerDigest(switchersim::SwitcherTables& tables, LPDISPATCH sink, LONG id, DISPID dispid, BYTE table)
{
    static const BYTE params[] = VTS_I4 VTS_SCODE VTS_I4;
    COleDispatchDriver driver(sink, FALSE);
    driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, params, id, S_OK,
                        static_cast<LONG>(tables.Digests().OfTable(table).value_or(0)));
}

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
