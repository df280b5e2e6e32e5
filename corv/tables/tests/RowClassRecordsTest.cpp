// Rows made by their class records: outside any document and table, of the right class and
// type code, and freed by their last reference.
#include "corv/tables/AudioGroups.h"
#include "corv/tables/ServiceRequests.h"
#include "corv/tables/TimeEvents.h"
#include "corv/tables/Users.h"

#include "shared/ObjectTypes.h"

#include <gtest/gtest.h>

namespace corvane::corv {

namespace {

// A class name to look up and the type code that a row made from it must answer.
struct ClassRecordCase {
    const char* className;
    LONG objectType;
};

const ClassRecordCase kClassRecords[] = {
    {"CUser", ObjectTypeCode::User},
    {"CTimeEvent", ObjectTypeCode::TimeEvent},
    {"CAudioGroup", ObjectTypeCode::AudioGroup},
    {"CServiceRequest", ObjectTypeCode::ServiceRequest},
};

class RowClassRecord : public testing::TestWithParam<ClassRecordCase> {};

TEST_P(RowClassRecord, MakesADetachedRowOfItsClass)
{
    // Looks the class up by name among the registered runtime classes. The answer is null for a
    // name that is not found, so a missing class record fails here.
    CObject* object = CRuntimeClass::CreateObject(GetParam().className);
    ASSERT_NE(object, nullptr);
    auto* row = dynamic_cast<CNumberedObject*>(object);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->GetRuntimeClass()->m_lpszClassName, GetParam().className);
    EXPECT_EQ(row->GetObjectType(), GetParam().objectType);
    EXPECT_EQ(row->GetParent(), nullptr);
    EXPECT_EQ(row->GetLogicalNumber(), 0);
    // Rows are counted by reference: this gives up the one the row was made with, and as no table
    // holds the row, it is freed.
    row->InternalRelease();
}

INSTANTIATE_TEST_SUITE_P(Rows, RowClassRecord, testing::ValuesIn(kClassRecords),
                         [](const testing::TestParamInfo<ClassRecordCase>& info) {
                             // Test names allow only letters, digits and underscores, which these
                             // class names keep to.
                             return std::string(info.param.className);
                         });

}  // namespace

}  // namespace corvane::corv
