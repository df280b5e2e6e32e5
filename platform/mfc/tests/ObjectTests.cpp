/*
 * Checks the run-time class information that the DYNAMIC and DYNCREATE macros attach to CObject
 * classes. Two small classes, one deriving from the other, are asked for their kind, then found
 * and created through their CRuntimeClass or by name.
 */
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/Object.h"

#include <gtest/gtest.h>

#include <memory>

class CObjectTestBase : public CObject {
    // DYNAMIC gives the class a name and a place in the hierarchy but no way to create it.
    DECLARE_DYNAMIC(CObjectTestBase)
};
IMPLEMENT_DYNAMIC(CObjectTestBase, CObject)

class CObjectTestMade : public CObjectTestBase {
    DECLARE_DYNCREATE(CObjectTestMade)
};
IMPLEMENT_DYNCREATE(CObjectTestMade, CObjectTestBase)

namespace {

TEST(CRuntimeClassInfo, KindsAndDerivation)
{
    struct Case {
        // A reference keeps the object's dynamic type, which IsKindOf depends on; made and
        // fileError must outlive the table.
        const CObject& object;
        const CRuntimeClass* asked;
        BOOL expected;
    };
    const CObjectTestMade made;
    const CFileException fileError;
    const Case cases[] = {
        {made, RUNTIME_CLASS(CObjectTestMade), TRUE}, {made, RUNTIME_CLASS(CObjectTestBase), TRUE},
        {made, RUNTIME_CLASS(CObject), TRUE},         {made, RUNTIME_CLASS(CException), FALSE},
        {fileError, RUNTIME_CLASS(CException), TRUE}, {fileError, RUNTIME_CLASS(CArchiveException), FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked->m_lpszClassName);
        EXPECT_EQ(c.object.IsKindOf(c.asked), c.expected);
    }
    // Being creatable does not make a class serializable.
    EXPECT_FALSE(made.IsSerializable());
    EXPECT_STREQ(made.GetRuntimeClass()->m_lpszClassName, "CObjectTestMade");
    EXPECT_EQ(made.GetRuntimeClass()->m_nObjectSize, static_cast<int>(sizeof(CObjectTestMade)));
}

TEST(CRuntimeClassInfo, CreationByClassAndByName)
{
    // CreateObject returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<CObject> byClass(RUNTIME_CLASS(CObjectTestMade)->CreateObject());
    ASSERT_NE(byClass, nullptr);
    EXPECT_TRUE(byClass->IsKindOf(RUNTIME_CLASS(CObjectTestMade)));

    std::unique_ptr<CObject> byName(CRuntimeClass::CreateObject("CObjectTestMade"));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetRuntimeClass(), RUNTIME_CLASS(CObjectTestMade));

    // Lookup by name succeeds even for a class that cannot be created.
    EXPECT_EQ(CRuntimeClass::FromName("CObjectTestBase"), RUNTIME_CLASS(CObjectTestBase));
    EXPECT_EQ(CRuntimeClass::CreateObject("CObjectTestBase"), nullptr);  // not DYNCREATE
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

}  // namespace
