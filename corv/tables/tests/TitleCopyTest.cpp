// Copies between the named device tables keep each copied title in both its forms: the wide
// characters a client set, which the 8-bit text can only show as '.', and the 8-bit text.
#include "corv/tables/Alarms.h"
#include "corv/tables/Keyboards.h"
#include "corv/tables/Monitors.h"
#include "corv/tables/tests/RowRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace corvane::corv {

using namespace tables_test;

namespace {

using Shorts = std::vector<SHORT>;

// A title of characters beyond ASCII, as a client sets it.
void PutWideTitle(CNamedObject& row, const Shorts& elements)
{
    VARIANT title;
    VariantInit(&title);
    title.vt = CWideFixedLengthText::kWideTextType;
    title.parray = SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(elements.size()));
    std::copy(elements.begin(), elements.end(), static_cast<SHORT*>(title.parray->pvData));
    row.SetWideTitle(title);
    VariantClear(&title);
}

Shorts WideTitleOf(const CNamedObject& row)
{
    VARIANT title = row.GetWideTitle();
    Shorts elements;
    if (title.parray != nullptr) {
        const auto* first = static_cast<const SHORT*>(title.parray->pvData);
        elements.assign(first, first + title.parray->rgsabound[0].cElements);
    }
    VariantClear(&title);
    return elements;
}

template <class Table>
class TitleCopy : public ModelDocument {
protected:
    TitleCopy() : ModelDocument(2) {}
};

using NamedTables = testing::Types<CMonitors, CKeyboards, CAlarms>;
TYPED_TEST_SUITE(TitleCopy, NamedTables);

TYPED_TEST(TitleCopy, KeepsTheWideCharactersAndTheText)
{
    CHeld<TypeParam> source(new TypeParam(&this->document, 2));
    CHeld<TypeParam> target(new TypeParam(&this->document, 2));
    PutWideTitle(*source->GetAt(2), {0x3A9, 0x41, 0x4E2D});
    target->CopyObject(source->GetIDispatch(FALSE));
    EXPECT_EQ(WideTitleOf(*target->GetAt(2)), WideTitleOf(*source->GetAt(2)));
    EXPECT_EQ(target->GetAt(2)->GetText(), source->GetAt(2)->GetText());
    EXPECT_EQ(WideTitleOf(*target->GetAt(1)), WideTitleOf(*source->GetAt(1)));
}

}  // namespace

}  // namespace corvane::corv
