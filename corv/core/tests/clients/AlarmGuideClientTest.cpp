// The alarm guide client against the stand-in wizard: creation and its retries, the
// wizard's refusal and failures, release, and the two alarm members the wizard calls back.
#include "corv/core/AlarmGuideClient.h"
#include "corv/core/tests/clients/ClientTestSupport.h"

#include "platform/ole/SafeArray.h"

#include <gmock/gmock.h>

#include <vector>

namespace corvane::corv {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace clients_test {
namespace {

// Drives CAlarmGuideClient from both sides: as the caller that creates, runs and releases the
// wizard, and through the members that exchange alarm numbers as VARIANT arrays. Registration and
// answers have to be in place before the client call they affect. Calls() and Shown() empty their
// record when read, so a check covers only what happened since the previous look. The recording
// document keeps the alarm table as a vector in which alarm n is entry n - 1.
constexpr char kProgId[] = "AlarmGuide.Application";

// SafeArrayPutElement copies as many bytes as the element type has, so the value must sit in a
// variable of that width: SHORT for VT_I2, LONG for the rest. Pass only VT_I2 or a four-byte
// integer type.
VARIANT ArrayOf(VARTYPE type, const std::vector<LONG>& values)
{
    VARIANT array;
    VariantInit(&array);
    array.vt = VT_ARRAY | type;
    array.parray = SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
        if (type == VT_I2) {
            SHORT value = static_cast<SHORT>(values[static_cast<size_t>(i)]);
            SafeArrayPutElement(array.parray, &i, &value);
        } else {
            LONG value = values[static_cast<size_t>(i)];
            SafeArrayPutElement(array.parray, &i, &value);
        }
    }
    return array;
}

// Reads elements as LONG from index 0, so the array must be a zero-based VT_I4 one. An empty array
// has upper bound -1 and gives an empty vector.
std::vector<LONG> ValuesOf(const VARIANT& array)
{
    std::vector<LONG> values;
    LONG upper = -1;
    SafeArrayGetUBound(array.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        LONG value = 0;
        SafeArrayGetElement(array.parray, &i, &value);
        values.push_back(value);
    }
    return values;
}

class AlarmGuideClientTest : public ClientTest {
protected:
    // The document lives in the base class, so it is constructed before the client that points to
    // it and destroyed after it.
    CAlarmGuideClient m_client{&m_document};
};

TEST_F(AlarmGuideClientTest, WithoutTheWizardEachUseTriesAgain)
{
    m_client.ExecuteAlarmGuide(3);
    EXPECT_THAT(Shown(), ElementsAre("Error: Failed to create dispatch for Alarm Guide."));

    // The same client object is used again: the failed creation must leave nothing behind that
    // stops a second attempt.
    Register(kProgId, stand_in::kAlarmGuide);
    m_client.ExecuteAlarmGuide(3);
    EXPECT_THAT(Shown(), IsEmpty());
    EXPECT_THAT(Calls(), ElementsAre("AlarmGuide.Initialize object", "AlarmGuide.ExecuteWizard 3"));
}

TEST_F(AlarmGuideClientTest, AWizardThatRefusesTheDocumentIsNotKept)
{
    Register(kProgId, stand_in::kAlarmGuide);
    Answer("AlarmGuide.Initialize", "1");
    EXPECT_EQ(m_client.GetAlarmGuide(), nullptr);
    EXPECT_THAT(Shown(), ElementsAre("Error: Failed to initialize Alarm Guide."));
    // Initialize stands alone here: a wizard that refused is dropped without an Uninitialize.
    EXPECT_THAT(Calls(), ElementsAre("AlarmGuide.Initialize object"));
}

struct ExecutionFailure {
    const char* name;
    const char* answer;
    const char* value;
};

class AlarmGuideExecutionTest : public AlarmGuideClientTest, public ::testing::WithParamInterface<ExecutionFailure> {};

TEST_P(AlarmGuideExecutionTest, IsReportedAndTheWizardKept)
{
    Register(kProgId, stand_in::kAlarmGuide);
    Answer(GetParam().answer, GetParam().value);
    m_client.ExecuteAlarmGuide(1);
    EXPECT_THAT(Shown(), ElementsAre("Error: Alarm Guide Execution Error."));
    EXPECT_NE(m_client.GetAlarmGuide(), nullptr);
}

// Both answers, under their separate keys, must end in the same message.
INSTANTIATE_TEST_SUITE_P(Causes, AlarmGuideExecutionTest,
                         ::testing::Values(ExecutionFailure{"Refused", "AlarmGuide.ExecuteWizard", "0x80004005"},
                                           ExecutionFailure{"Failed", "AlarmGuide.ExecuteWizard.Fail", "0x80004005"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmGuideClientTest, ReleaseDetachesTheWizardAndTheNextUseMakesANewOne)
{
    Register(kProgId, stand_in::kAlarmGuide);
    CAlarmGuideDriver* first = m_client.GetAlarmGuide();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_client.GetAlarmGuide(), first);
    m_client.ReleaseAlarmGuide();
    // The second release has nothing to detach, which is why the list below holds a single
    // Uninitialize.
    m_client.ReleaseAlarmGuide();
    EXPECT_THAT(Calls(), ElementsAre("AlarmGuide.Initialize object", "AlarmGuide.Uninitialize"));
    EXPECT_NE(m_client.GetAlarmGuide(), nullptr);
    EXPECT_THAT(Calls(), ElementsAre("AlarmGuide.Initialize object"));
}

TEST_F(AlarmGuideClientTest, APageTheViewFailsToShowIsSwallowed)
{
    // The document records the page before it throws, so page 4 is listed although showing it
    // failed. The exception must not leave ActivateAlarmGuidePage.
    m_document.m_bViewFails = TRUE;
    m_client.ActivateAlarmGuidePage(4);
    EXPECT_THAT(m_document.m_shownPages, ElementsAre(4));
}

TEST_F(AlarmGuideClientTest, TheAlarmsOfATypeComeBackAsTheNumbersThatSetThemAgain)
{
    // Alarm numbers start at 1: type 1 sits at indexes 1 and 3, so the numbers returned are 2 and
    // 4.
    m_document.m_alarmTypes = {0, 1, 0, 1, 2};
    VARIANT ids;
    VariantInit(&ids);
    ASSERT_TRUE(m_client.GetAlarmsOfType(1, &ids));
    EXPECT_EQ(ids.vt, VT_ARRAY | VT_I4);
    EXPECT_THAT(ValuesOf(ids), ElementsAre(2, 4));

    m_document.m_alarmTypes = {0, 0, 0, 0, 2};
    m_client.SetAlarmsOfType(1, &ids);
    EXPECT_THAT(m_document.m_alarmTypes, ElementsAre(0, 1, 0, 1, 2));
    // Setting consumes the caller's array and leaves the VARIANT empty, so the same variable can
    // be passed on below.
    EXPECT_EQ(ids.vt, VT_EMPTY);
    EXPECT_EQ(m_document.m_nAlarmPageRefreshes, 1);

    // No alarm has type 3; the result is then FALSE and an empty VARIANT, not an array of no
    // elements.
    EXPECT_FALSE(m_client.GetAlarmsOfType(3, &ids));
    EXPECT_EQ(ids.vt, VT_EMPTY);
}

struct SetCase {
    const char* name;
    VARTYPE type;
    std::vector<LONG> numbers;
    std::vector<SHORT> types;
};

class AlarmGuideSetTest : public AlarmGuideClientTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(AlarmGuideSetTest, ChangesOnlyAlarmsOfTheTable)
{
    m_document.m_alarmTypes = {0, 0, 0};
    VARIANT ids = ArrayOf(GetParam().type, GetParam().numbers);
    m_client.SetAlarmsOfType(2, &ids);
    EXPECT_THAT(m_document.m_alarmTypes, ElementsAreArray(GetParam().types));
    EXPECT_EQ(ids.vt, VT_EMPTY);
    EXPECT_EQ(m_document.m_nAlarmPageRefreshes, 1);
}

// With three alarms, 0, 4 and -1 fall outside 1 to 3 and are skipped, while 3 and 1 get type 2,
// giving {2, 0, 2}. The document's at() would throw on such numbers, so the client has to filter
// them first. An array of VT_I2 changes nothing, yet it is still cleared and the page refreshed
// once.
INSTANTIATE_TEST_SUITE_P(Arrays, AlarmGuideSetTest,
                         ::testing::Values(SetCase{"InAndBeyondTheTable", VT_I4, {0, 3, 4, -1, 1}, {2, 0, 2}},
                                           SetCase{"OfShortNumbers", VT_I2, {1, 2, 3}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace clients_test

}  // namespace corvane::corv
