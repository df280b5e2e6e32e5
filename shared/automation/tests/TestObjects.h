// Objects for the automation tests: configuration-like nodes with dispatch maps that hold a
// cookie in the process table while they live, and small VARIANT helpers.
#pragma once

#include "platform/mfc/CmdTarget.h"
#include "platform/ole/Dispatch.h"
#include "platform/ole/EnumVariant.h"
#include "platform/ole/testsupport/VariantMakers.h"

#include <string>
#include <vector>

namespace corvane {

// The test members of CTestNode; the others are the shared members of every object.
enum : DISPID {
    kDispidSpawn = 0x7001,
    kDispidFail,
    kDispidNumber,
    kDispidMissing,  // no object answers it
};

// A node answers Parent, Hardware, Cookie, _NewEnum (its children as VT_DISPATCH), Spawn (a
// new node whose only reference is the result), Fail (throws a standard exception, which
// the dispatch map does not catch) and Number (a property). The links to other nodes are
// not referenced; the test keeps the nodes alive.
class CTestNode : public CCmdTarget {
public:
    explicit CTestNode(bool* destroyed = nullptr);
    ~CTestNode() override;

    LPDISPATCH Dispatch() { return GetIDispatch(FALSE); }
    // Its cookie in the process table.
    LONG TableCookie();
    // Drops the creator's reference.
    void ReleaseNode() { ExternalRelease(); }

    CTestNode* m_pParent = nullptr;
    CTestNode* m_pTwin = nullptr;
    std::vector<CTestNode*> m_children;
    LONG m_nReportedCookie = 0;
    LONG m_nNumber = 0;

protected:
    LPDISPATCH GetParent();
    LPDISPATCH GetHardware();
    LONG GetCookie();
    LPUNKNOWN GetNewEnum();
    LPDISPATCH Spawn();
    void Fail();
    LONG GetNumber();
    void SetNumber(LONG number);

    DECLARE_DISPATCH_MAP()

private:
    bool* m_pDestroyed;
};

using ole_test::Bstr;
using ole_test::Error;
using ole_test::Long;
using ole_test::Short;

// The elements of an enumeration from its start, read one at a time and cleared.
std::vector<LONG> ReadCookies(IEnumVARIANT* enumeration);

}  // namespace corvane
