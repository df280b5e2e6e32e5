// The Communication Setup dialogs over a configuration document: what they show of the on-line
// set-up and the back-up controller, what OK, Go Online and Cancel store, the settings locked
// while on line, and the host search's list.
#include "corv/core/tests/dialogs/OnLineFixture.h"
#include "corv/editors/NetworkScanDlg.h"
#include "corv/editors/PortSetupDlg.h"

#include "platform/ui/Controls.h"

#include <QComboBox>

#include <ostream>

namespace corvane::corv {

namespace {

using namespace online_test;

// A search that finds names at once and does not wait.
class CInstantScan : public CNetworkScan {
public:
    explicit CInstantScan(std::vector<CString> names) : m_names(std::move(names)) {}

    // Adds the names in the order given, all before it returns.
    void Run(CNetworkScanRun& run) override
    {
        for (const CString& name : m_names)
            run.Add(name);
    }
    // Ignores the time limit and waits for the thread's end, so the result doesn't depend on how
    // fast the worker runs.
    void WaitForWorker(HANDLE thread, DWORD) override { WaitForSingleObject(thread, INFINITE); }
    void Pause(DWORD) override {}

private:
    std::vector<CString> m_names;
};

// The cast is unchecked, so id must belong to a combo box of this dialog.
CComboBox& ComboOf(CDialog& dialog, int id)
{
    return *static_cast<CComboBox*>(dialog.GetDlgItem(id));
}

// For a combo box this is the text of its current choice, empty when there is none. The copy can
// be used after the dialog has closed.
std::string TextOf(CDialog& dialog, int id)
{
    CString text;
    dialog.GetDlgItem(id)->GetWindowText(text);
    return text.GetString();
}

void Choose(CDialog& dialog, int id, const char* text)
{
    // The search starts at the top and needs the whole text. A text that isn't in the list gives
    // -1, which clears the choice.
    CComboBox& combo = ComboOf(dialog, id);
    combo.SetCurSel(combo.FindStringExact(-1, text));
}

// One controller's settings as the set-up object holds them.
struct Settings {
    SHORT comPort;
    LONG baud;
    SHORT dataBits;
    SHORT stopBits;
    SHORT parity;
    BOOL handshaking;
    BOOL autoBaud;
};

void Apply(const Settings& s, CSystemControllerInterface& controller)
{
    controller.SetComPort(s.comPort);
    controller.SetBaud(s.baud);
    controller.SetDataBits(s.dataBits);
    controller.SetStopBits(s.stopBits);
    controller.SetParity(s.parity);
    controller.SetHandshaking(s.handshaking);
    controller.SetAutoBaud(s.autoBaud);
}

// Takes a snapshot by value, so a later change to the controller doesn't alter it.
Settings SettingsOf(const CSystemControllerInterface& controller)
{
    return {controller.GetComPort(),
            controller.GetBaud(),
            controller.GetDataBits(),
            controller.GetStopBits(),
            static_cast<SHORT>(controller.GetParity()),
            controller.GetHandshaking(),
            controller.GetAutoBaud()};
}

// Compares field by field, so a failure names the setting that differs.
void ExpectHolds(const CSystemControllerInterface& controller, const Settings& s)
{
    EXPECT_EQ(controller.GetComPort(), s.comPort);
    EXPECT_EQ(controller.GetBaud(), s.baud);
    EXPECT_EQ(controller.GetDataBits(), s.dataBits);
    EXPECT_EQ(controller.GetStopBits(), s.stopBits);
    EXPECT_EQ(controller.GetParity(), s.parity);
    EXPECT_EQ(controller.GetHandshaking(), s.handshaking);
    EXPECT_EQ(controller.GetAutoBaud(), s.autoBaud);
}

// What a controller's group shows: the Comm Port's index, the lists' texts, the checks.
struct GroupView {
    int commPort;
    std::string baud;
    std::string dataBits;
    std::string stopBits;
    std::string parity;
    UINT handshaking;
    UINT autoBaud;

    bool operator==(const GroupView&) const = default;
};

// Lets the test framework print both views when they differ; the quotes make an empty text
// visible.
std::ostream& operator<<(std::ostream& out, const GroupView& s)
{
    return out << s.commPort << " '" << s.baud << "' '" << s.dataBits << "' '" << s.stopBits << "' '" << s.parity
               << "' " << s.handshaking << " " << s.autoBaud;
}

// Lets one ViewOf read any controller's group, since the groups differ only in their control ids.
struct GroupIds {
    int commPort, baud, dataBits, stopBits, parity, handshaking, autoBaud;
};
// The primary group and the local port dialog share IDC_AUTO_BAUD; only the back-up group has an
// auto baud id of its own.
constexpr GroupIds kPrimary{IDC_PRIMARY_COMM_PORT, IDC_PRIMARY_BAUD_RATE, IDC_PRIMARY_DATA_BITS,
                            IDC_PRIMARY_STOP_BITS, IDC_PRIMARY_PARITY,    IDC_PRIMARY_HANDSHAKING,
                            IDC_AUTO_BAUD};
constexpr GroupIds kBackUp{IDC_BACK_UP_COMM_PORT, IDC_BACK_UP_BAUD_RATE,   IDC_BACK_UP_DATA_BITS, IDC_BACK_UP_STOP_BITS,
                           IDC_BACK_UP_PARITY,    IDC_BACK_UP_HANDSHAKING, IDC_BACK_UP_AUTO_BAUD};
constexpr GroupIds kLocal{IDC_COMM_PORT, IDC_BAUD_RATE,   IDC_DATA_BITS, IDC_STOP_BITS,
                          IDC_PARITY,    IDC_HANDSHAKING, IDC_AUTO_BAUD};

// The port is read as an index and the other lists as text. With "None" in first place, port 3 has
// index 3; a port past the list gives -1.
GroupView ViewOf(CDialog& dialog, const GroupIds& ids)
{
    return {ComboOf(dialog, ids.commPort).GetCurSel(),
            TextOf(dialog, ids.baud),
            TextOf(dialog, ids.dataBits),
            TextOf(dialog, ids.stopBits),
            TextOf(dialog, ids.parity),
            dialog.IsDlgButtonChecked(ids.handshaking),
            dialog.IsDlgButtonChecked(ids.autoBaud)};
}

class CommunicationSetupTest : public GoOnLineTest {
protected:
    void SetUp() override
    {
        GoOnLineTest::SetUp();
        // Replaces the document's search, so that refreshing the host list neither touches the
        // network nor waits.
        m_pDocument->SetNetworkScan(std::make_shared<CInstantScan>(std::vector<CString>{"\\\\FOUND"}));
    }

    // Runs SetupCommPort over the main frame with action done in its dialog.
    void RunSetup(const std::function<void(CDialog&)>& action)
    {
        // SetupCommPort doesn't return while its dialog is open, so the action has to come from a
        // timer that runs inside the dialog's event loop.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&poll, &action] {
            if (CDialog* dialog = ModalDialog()) {
                // Stopped before the action, which may run events itself and would otherwise be
                // started a second time.
                poll.stop();
                action(*dialog);
            }
        });
        poll.start(10);
        // The automation call takes the window as a LONG, so the handle is passed as a number.
        const LONG window = static_cast<LONG>(reinterpret_cast<std::intptr_t>(m_pFrame->m_hWnd));
        ASSERT_EQ(CallDocument(ConfigurationDocumentDispid::SetupCommPort, {Long(window).value}), S_OK);
    }

    // Runs dialog through the document's presets and stores with action done in it.
    void RunDialog(CCommSetupDlgBase& dialog, BOOL host, BOOL dual, const std::function<void(CDialog&)>& action)
    {
        // Works as in RunSetup, but the caller builds the dialog and picks host and dual itself,
        // which allows a dialog the document would not have chosen.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&poll, &action] {
            if (CDialog* shown = ModalDialog()) {
                poll.stop();
                action(*shown);
            }
        });
        poll.start(10);
        m_pDocument->RunCommunicationSetup(dialog, host, dual);
    }

    // Both give the document's own objects, so settings applied through them are what the dialog
    // will show.
    COnLineSetup& Primary() { return m_pDocument->GetOnLineSetup(); }
    CBackUpController& BackUp() { return m_pDocument->GetBackUpController(); }
};

// Parity 1 shows as "Odd", and port 3 is the fourth entry of its list.
constexpr Settings kInLists{3, 19200, 7, 2, 1, TRUE, FALSE};
// The set-up objects refuse other data bits, stop bits and parities; a port and a rate may lie
// past the lists, the rate's text the start of one of theirs.
constexpr Settings kOutsideLists{40, 115, 8, 1, 0, FALSE, TRUE};

TEST_F(CommunicationSetupTest, TheDialogShowsTheSetUpAndOkWithoutChangesKeepsEveryValue)
{
    struct Case {
        const char* name;
        SHORT model;
        Settings settings;
        const char* host;
        GroupView shown;
        const char* hostShown;
    };
    // In the second case port 40 gives index -1 and rate 115 an empty text. A search by prefix
    // would wrongly pick 115200 for it, and OK would then store that rate.
    const Case cases[] = {
        {"InTheLists", 1, kInLists, "", {3, "19200", "7", "2", "Odd", 1, 0}, "Local"},
        // Values that are none of the lists' show no choice, and OK keeps them.
        {"OutsideTheLists", 1, kOutsideLists, "\\\\FAR", {-1, "", "8", "1", "None", 0, 1}, "\\\\FAR"},
        {"Dual", 5, kInLists, "", {3, "19200", "7", "2", "Odd", 1, 0}, "Local"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(c.model);
        Apply(c.settings, Primary());
        // Set for the single models too, so the check after OK shows that a dialog without a
        // back-up group leaves those values alone.
        Apply(kOutsideLists, BackUp());
        Primary().SetHost(c.host);
        // The hosts added by the round before would otherwise still be in the list.
        m_pDocument->GetHostList().clear();
        GroupView shown{};
        GroupView backUpShown{};
        std::string hostShown;
        std::string caption;
        // Only copies are taken while the dialog is open; they are compared after it has closed.
        RunSetup([&](CDialog& dialog) {
            caption = dialog.GetWidget()->windowTitle().toStdString();
            shown = ViewOf(dialog, kPrimary);
            // Only the dual dialog has the back-up controls; reading them elsewhere would use a
            // missing control.
            if (c.model == 5)
                backUpShown = ViewOf(dialog, kBackUp);
            hostShown = TextOf(dialog, IDC_CURRENT_HOST);
            corv_test::Click(dialog, IDOK);
        });
        EXPECT_EQ(caption, "Communication Setup");
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(hostShown, c.hostShown);
        if (c.model == 5) {
            EXPECT_EQ(backUpShown, (GroupView{-1, "", "8", "1", "None", 0, 1}));
        }
        ExpectHolds(Primary(), c.settings);
        ExpectHolds(BackUp(), kOutsideLists);
        // An empty host is shown as "Local" and must be stored as empty again, not as that word.
        EXPECT_STREQ(Primary().GetHost(), c.host);
        // The configured host and this computer join the document's list.
        std::vector<CString> expected;
        // An empty host stands for this computer, which is added below anyway, so it gets no entry
        // of its own. "\\\\FAR" comes first and the local name after it.
        if (*c.host != '\0')
            expected.emplace_back(c.host);
        expected.push_back(GetLocalHostName());
        EXPECT_EQ(m_pDocument->GetHostList(), expected);
    }
}

TEST_F(CommunicationSetupTest, OkAndGoOnlineStoreTheChoicesAndCancelStoresNothing)
{
    struct Case {
        const char* name;
        SHORT model;
        const char* host;
        int button;
        Settings after;
        const char* hostAfter;
        bool goesOnLine;
    };
    // Differs from kInLists in every field, so a setting that OK fails to store can't go
    // unnoticed.
    constexpr Settings kChosen{4, 9600, 8, 1, 2, FALSE, TRUE};
    // Typing "Local" stores an empty host. Cancel keeps the old host and all the old settings,
    // although the same choices were made.
    const Case cases[] = {
        {"Ok", 1, "pc-7", IDOK, kChosen, "pc-7", false},
        {"LocalIsThisComputer", 5, "Local", IDOK, kChosen, "", false},
        {"GoOnline", 1, "Local", IDC_HOST_GO_ONLINE, kChosen, "", true},
        {"DualGoOnline", 5, "pc-7", IDC_HOST_GO_ONLINE, kChosen, "pc-7", true},
        {"Cancel", 1, "pc-7", IDCANCEL, kInLists, "elsewhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseModel(c.model);
        Apply(kInLists, Primary());
        Apply(kInLists, BackUp());
        Primary().SetHost("elsewhere");
        // Drops the requests of earlier rounds, so the count below belongs to this one.
        m_server.dispatcher.calls.clear();
        RunSetup([&](CDialog& dialog) {
            Choose(dialog, IDC_PRIMARY_COMM_PORT, "4");
            Choose(dialog, IDC_PRIMARY_BAUD_RATE, "9600");
            Choose(dialog, IDC_PRIMARY_DATA_BITS, "8");
            Choose(dialog, IDC_PRIMARY_STOP_BITS, "1");
            Choose(dialog, IDC_PRIMARY_PARITY, "Even");
            dialog.CheckDlgButton(IDC_PRIMARY_HANDSHAKING, BST_UNCHECKED);
            dialog.CheckDlgButton(IDC_AUTO_BAUD, BST_CHECKED);
            if (c.model == 5) {
                // The same port as the primary's: no supervisor to start.
                Choose(dialog, IDC_BACK_UP_COMM_PORT, "4");
                // Only port, rate and auto baud are changed in the back-up group. The rate differs
                // from the primary's 9600, so mixing up the two groups would show.
                Choose(dialog, IDC_BACK_UP_BAUD_RATE, "38400");
                dialog.CheckDlgButton(IDC_BACK_UP_AUTO_BAUD, BST_UNCHECKED);
            }
            // Typed into the edit field, since the host need not be in the list.
            qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_CURRENT_HOST)->GetWidget())->setEditText(c.host);
            corv_test::Click(dialog, c.button);
        });
        ExpectHolds(Primary(), c.after);
        EXPECT_STREQ(Primary().GetHost(), c.hostAfter);
        // On a single model, or after Cancel, the back-up controller must still hold what was
        // applied at the start of the round.
        if (c.model == 5 && c.button != IDCANCEL) {
            EXPECT_EQ(BackUp().GetComPort(), 4);
            EXPECT_EQ(BackUp().GetBaud(), 38400);
            EXPECT_FALSE(BackUp().GetAutoBaud());
        } else {
            ExpectHolds(BackUp(), kInLists);
        }
        const std::vector<RecordedCall> requests = m_server.CallsOf(H::GoOnLine, kDocumentCookie);
        // The ASSERT also guards the front() below, which needs at least one request.
        ASSERT_EQ(requests.size(), c.goesOnLine ? 1u : 0u);
        if (c.goesOnLine) {
            EXPECT_EQ(requests.front().args[6].value.lVal, 0);
            // Completes the request that is still open before the next round sets another model.
            ASSERT_EQ(ReportGoOnLine(0, kLinkBadUser), S_OK);
        }
    }
}

TEST_F(CommunicationSetupTest, RefreshHostListOffersTheHostsFoundAndChangesTheHostOnlyOnOk)
{
    struct Case {
        int button;
        const char* hostAfter;
    };
    // Both buttons follow the same refresh. Cancel keeps "\\\\FAR", while OK stores the "Local"
    // that the refresh selected, which is an empty host.
    for (const Case& c : {Case{IDCANCEL, "\\\\FAR"}, Case{IDOK, ""}}) {
        SCOPED_TRACE(c.button);
        UseModel(1);
        Primary().SetHost("\\\\FAR");
        // An entry the search doesn't find, to show that a refresh replaces the list and doesn't
        // add to it.
        m_pDocument->GetHostList() = {"\\\\OLD"};
        std::string selected;
        int items = 0;
        RunSetup([&](CDialog& dialog) {
            // The search is over when the click returns, so the list can be read at once.
            corv_test::Click(dialog, IDC_REFRESH_HOST_LIST);
            selected = TextOf(dialog, IDC_CURRENT_HOST);
            items = ComboOf(dialog, IDC_CURRENT_HOST).GetCount();
            corv_test::Click(dialog, c.button);
        });
        EXPECT_EQ(selected, "Local");
        EXPECT_EQ(items, 2) << "Local and the one host found";
        EXPECT_STREQ(Primary().GetHost(), c.hostAfter);
        // The found hosts stay in the document's list even after Cancel; only the choice of host
        // waits for OK.
        EXPECT_EQ(m_pDocument->GetHostList(), std::vector<CString>{"\\\\FOUND"});
    }
}

TEST_F(CommunicationSetupTest, OnLineTheSettingsAreLockedAndOkKeepsThem)
{
    struct Case {
        const char* name;
        SHORT model;
        BOOL host;
        BOOL dual;
        bool autoBaudLocked;
    };
    // Auto baud stays open in the local port dialog alone; both host dialogs lock it.
    for (const Case& c : {Case{"Port", 1, FALSE, FALSE, false}, Case{"Host", 1, TRUE, FALSE, true},
                          Case{"Dual", 5, TRUE, TRUE, true}}) {
        SCOPED_TRACE(c.name);
        UseModel(c.model);
        Apply(kInLists, Primary());
        Apply(kInLists, BackUp());
        GoOnLineWith(S_OK);
        ASSERT_TRUE(m_pDocument->IsOnLine());
        // Taken after going on line, so a change made by that step would not be blamed on the
        // dialog.
        const Settings primaryBefore = SettingsOf(Primary());
        const Settings backUpBefore = SettingsOf(BackUp());
        // Built directly, because each round needs one particular dialog whatever the document
        // would choose.
        std::unique_ptr<CCommSetupDlgBase> dialog;
        if (!c.host)
            dialog = std::make_unique<CPortSetupDlg>(*m_pDocument, m_pFrame);
        else if (!c.dual)
            dialog = std::make_unique<CHostPortSetupDlg>(*m_pDocument, m_pFrame, nullptr);
        else
            dialog = std::make_unique<CDualPortSetupDlg>(*m_pDocument, m_pFrame, nullptr);
        // The local port dialog has control ids of its own, so the ids to read depend on the
        // dialog.
        const GroupIds& primary = c.host ? kPrimary : kLocal;
        // Filled while the dialog is open and checked after it has closed, when the controls can
        // no longer be asked.
        std::map<int, BOOL> enabled;
        RunDialog(*dialog, c.host, c.dual, [&](CDialog& shown) {
            std::vector<int> ids{primary.commPort, primary.baud,   primary.dataBits,
                                 primary.stopBits, primary.parity, primary.handshaking,
                                 primary.autoBaud, IDOK,           IDCANCEL};
            ids.push_back(c.host ? IDC_HOST_GO_ONLINE : IDC_GO_ONLINE);
            if (c.host) {
                ids.push_back(IDC_CURRENT_HOST);
                ids.push_back(IDC_REFRESH_HOST_LIST);
            }
            // For the back-up group only the port's lock is checked.
            if (c.dual)
                ids.push_back(kBackUp.commPort);
            for (int id : ids)
                enabled[id] = shown.GetDlgItem(id)->IsWindowEnabled();
            corv_test::Click(shown, IDOK);
        });
        for (const auto& [id, isEnabled] : enabled) {
            SCOPED_TRACE(id);
            // OK and Cancel must always work. In the port case auto baud is expected to be enabled
            // too; everything else, Go Online included, is locked.
            const bool expected = id == IDOK || id == IDCANCEL || (id == primary.autoBaud && !c.autoBaudLocked);
            EXPECT_EQ(isEnabled != FALSE, expected);
        }
        // OK was clicked with the controls locked, so storing them must not change either
        // controller.
        ExpectHolds(Primary(), primaryBefore);
        ExpectHolds(BackUp(), backUpBefore);
        // Back off line, so the next round can apply its settings and go on line again.
        m_pDocument->GoOffLine(TRUE);
    }
}

TEST_F(CommunicationSetupTest, TheLocalPortDialogStoresThePortSettingsAndNoHost)
{
    UseModel(1);
    Apply(kInLists, Primary());
    // A host the dialog doesn't show, set to prove that its OK leaves it alone.
    Primary().SetHost("\\\\FAR");
    CPortSetupDlg dialog(*m_pDocument, m_pFrame);
    GroupView shown{};
    RunDialog(dialog, FALSE, FALSE, [&](CDialog& run) {
        shown = ViewOf(run, kLocal);
        Choose(run, IDC_COMM_PORT, "None");
        Choose(run, IDC_BAUD_RATE, "115200");
        corv_test::Click(run, IDOK);
    });
    EXPECT_EQ(shown, (GroupView{3, "19200", "7", "2", "Odd", 1, 0}));
    // "None" is stored as port 0.
    EXPECT_EQ(Primary().GetComPort(), 0);
    EXPECT_EQ(Primary().GetBaud(), 115200);
    EXPECT_STREQ(Primary().GetHost(), "\\\\FAR");
}

TEST_F(CommunicationSetupTest, NoDialogWithoutAWindow)
{
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            // Closes a dialog that should not have opened, so the test fails on shown instead of
            // hanging in the call.
            modal->close();
        }
    });
    poll.start(10);
    // Neither no window nor one that is no window of this program.
    for (LONG handle : {0, 0x7FFF0000})
        EXPECT_EQ(CallDocument(ConfigurationDocumentDispid::SetupCommPort, {Long(handle).value}), S_OK);
    // Both handles end in S_OK without a dialog: 0 is no window, and 0x7FFF0000 is not one the
    // program knows.
    EXPECT_FALSE(shown);
}

}  // namespace

}  // namespace corvane::corv
