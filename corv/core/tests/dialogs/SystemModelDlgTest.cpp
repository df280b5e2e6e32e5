// The System Model Selection dialog that File New shows.
#include "corv/core/SystemModelDlg.h"
#include "corv/core/tests/support/DialogTestSupport.h"
#include "corv/res/resource.h"

#include "platform/ui/Wnd.h"

#include <filesystem>
#include <ostream>

namespace corvane::corv {

using corv_test::Click;
using corv_test::RunModal;

namespace {

// No button stores this value: the cases below expect numbers from 1 to 8. A test can therefore
// tell a model that was never written from one that was.
constexpr LONG kUntouched = -1;

class SystemModelDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corv_test::StartUi(); }

    LONG m_model = kUntouched;
    // Declared after m_model, because members are initialized in that order and the dialog is
    // handed m_model, where the tests later read the choice.
    CSystemModelDlg m_dialog{m_model};
};

struct ModelCase {
    int button;
    LONG model;
};

std::ostream& operator<<(std::ostream& out, const ModelCase& c)
{
    return out << "button " << c.button;
}

class ModelChoiceTest : public SystemModelDlgTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelChoiceTest, OkStoresTheModelOfTheButtonChosen)
{
    const INT_PTR result = RunModal(m_dialog, [this] {
        Click(m_dialog, GetParam().button);
        Click(m_dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_model, GetParam().model);
}

// The numbers do not follow the order of the buttons: 6100 gives 7, 6300 gives 6 and 6900 gives 5,
// and no button gives 3. Each pair is therefore written out instead of computed.
INSTANTIATE_TEST_SUITE_P(Models, ModelChoiceTest,
                         ::testing::Values(ModelCase{IDC_MODEL_6100, 7}, ModelCase{IDC_MODEL_6200, 8},
                                           ModelCase{IDC_MODEL_6300, 6}, ModelCase{IDC_MODEL_6500, 1},
                                           ModelCase{IDC_MODEL_6600, 2}, ModelCase{IDC_MODEL_6800, 4},
                                           ModelCase{IDC_MODEL_6900, 5}));

TEST_F(SystemModelDlgTest, OpensOnZvt6100SoThatOkAloneChoosesIt)
{
    // Both start at the opposite of what is expected, so the test fails if the callback never
    // runs.
    UINT checked = BST_UNCHECKED;
    UINT other = BST_CHECKED;
    const INT_PTR result = RunModal(m_dialog, [&] {
        checked = m_dialog.IsDlgButtonChecked(IDC_MODEL_6100);
        other = m_dialog.IsDlgButtonChecked(IDC_MODEL_6900);
        Click(m_dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(checked, BST_CHECKED);
    EXPECT_EQ(other, BST_UNCHECKED);
    EXPECT_EQ(m_model, 7);
}

TEST_F(SystemModelDlgTest, CancelLeavesTheModelAsItWas)
{
    const INT_PTR result = RunModal(m_dialog, [this] {
        // Another button is chosen first, so the test shows that a choice made is dropped, not
        // just that nothing was chosen.
        Click(m_dialog, IDC_MODEL_6900);
        Click(m_dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_model, kUntouched);
}

TEST_F(SystemModelDlgTest, PictureOfTheDialogIsKept)
{
    std::string path;
    RunModal(m_dialog, [&] {
        path = corv_test::KeepPicture(m_dialog, "system-model-dialog.png");
        Click(m_dialog, IDCANCEL);
    });
    // Stops here on an empty path, because file_size throws for a file that does not exist.
    ASSERT_FALSE(path.empty());
    EXPECT_GT(std::filesystem::file_size(path), 0U);
}

}  // namespace

}  // namespace corvane::corv
