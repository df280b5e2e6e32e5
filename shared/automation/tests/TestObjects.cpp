/*
 * Implements a scriptable test node that is listed in the process cookie table from construction
 * to destruction, and a reader for enumerations. Late-bound calls come in through the dispatch map
 * and land on the protected members, which mostly answer from public fields the test fills in.
 * Getters that hand out a node add a reference for the caller, while Dispatch() lends a pointer
 * without one.
 */
#include "shared/automation/tests/TestObjects.h"

#include "shared/ObjectDispids.h"
#include "shared/automation/CookieTable.h"
#include "shared/automation/VariantArrayEnum.h"

#include "platform/ole/EnumVariant.h"

#include <stdexcept>

namespace corvane {

BEGIN_DISPATCH_MAP(CTestNode, CCmdTarget)
    DISP_PROPERTY_EX_ID(CTestNode, "Parent", ObjectDispid::Parent, GetParent, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CTestNode, "Hardware", ObjectDispid::Hardware, GetHardware, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX_ID(CTestNode, "Cookie", ObjectDispid::Cookie, GetCookie, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX_ID(CTestNode, "_NewEnum", DISPID_NEWENUM, GetNewEnum, SetNotSupported, VT_UNKNOWN)
    DISP_FUNCTION_ID(CTestNode, "Spawn", kDispidSpawn, Spawn, VT_DISPATCH, VTS_NONE)
    DISP_FUNCTION_ID(CTestNode, "Fail", kDispidFail, Fail, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX_ID(CTestNode, "Number", kDispidNumber, GetNumber, SetNumber, VT_I4)
END_DISPATCH_MAP()

CTestNode::CTestNode(bool* destroyed) : m_pDestroyed(destroyed)
{
    // Automation must be enabled first: Dispatch() has no interface to give before that.
    EnableAutomation();
    CCookieTable::Process().Register(Dispatch());
}

CTestNode::~CTestNode()
{
    // Revoked under the same pointer the constructor registered, while the object can still supply
    // it.
    CCookieTable::Process().Revoke(Dispatch());
    if (m_pDestroyed != nullptr)
        *m_pDestroyed = true;
}

LONG CTestNode::TableCookie()
{
    return CCookieTable::Process().Find(Dispatch());
}

namespace {

LPDISPATCH Referenced(CTestNode* node)
{
    return node == nullptr ? nullptr : node->GetIDispatch(TRUE);
}

}  // namespace

LPDISPATCH CTestNode::GetParent()
{
    return Referenced(m_pParent);
}

LPDISPATCH CTestNode::GetHardware()
{
    return Referenced(m_pTwin);
}

LONG CTestNode::GetCookie()
{
    return m_nReportedCookie;
}

LPUNKNOWN CTestNode::GetNewEnum()
{
    CVariantAccumulator children;
    for (CTestNode* child : m_children) {
        VARIANT item;
        item.vt = VT_DISPATCH;
        item.pdispVal = Referenced(child);
        children.Append(item);
    }
    return static_cast<IEnumVARIANT*>(children.Detach());
}

LPDISPATCH CTestNode::Spawn()
{
    // Dispatch() adds no reference, so the caller gets the one the node was created with;
    // Referenced would leave a second.
    return (new CTestNode)->Dispatch();
}

void CTestNode::Fail()
{
    throw std::runtime_error("the member failed");
}

LONG CTestNode::GetNumber()
{
    return m_nNumber;
}

void CTestNode::SetNumber(LONG number)
{
    m_nNumber = number;
}

std::vector<LONG> ReadCookies(IEnumVARIANT* enumeration)
{
    std::vector<LONG> values;
    enumeration->Reset();
    VARIANT item;
    while (enumeration->Next(1, &item, nullptr) == S_OK) {
        // An element that is not VT_I4 shows up as -1 and keeps its place in the list.
        values.push_back(item.vt == VT_I4 ? item.lVal : -1);
        VariantClear(&item);
    }
    return values;
}

}  // namespace corvane
