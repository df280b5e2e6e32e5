// The host search: the walk over the network's containers, the scan dialog's road of posted
// messages from its worker (with the worker and the waits faked), a worker that outlives its
// dialog, and the host combo that offers the names found.
#include "corv/editors/NetworkScanDlg.h"
#include "corv/editors/PortSetupDlg.h"
#include "corv/editors/res/resource.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/testsupport/UiTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::corv {

using namespace std::chrono_literals;

namespace {

// The watchdog in RunModal gives this result, so a dialog that hangs fails the result check of its
// test instead of holding up the whole run.
constexpr INT_PTR kNotEnded = -99;

// Order and duplicates are kept, so a comparison also checks the order in which hosts were found.
// Plain strings compare and print readably in a failed expectation.
std::vector<std::string> Texts(const std::vector<CString>& hosts)
{
    std::vector<std::string> texts;
    for (const CString& host : hosts)
        texts.emplace_back(host.GetString());
    return texts;
}

std::string TextOf(const CDialog& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.GetString();
}

// Runs dialog modally with action done once it is up; a dialog the action does not end ends
// with kNotEnded after a minute.
INT_PTR RunModal(CDialog& dialog, const std::function<void()>& action)
{
    // DoModal blocks until the dialog ends, so the action has to be queued first. A zero timer
    // fires when the event loop that DoModal runs gets its turn.
    QTimer::singleShot(0, qApp, action);
    // Being local, the timer dies when DoModal returns, so it cannot fire later at a dialog that
    // is already gone.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog.EndDialog(static_cast<int>(kNotEnded)); });
    watchdog.start(60000);
    return dialog.DoModal();
}

class HostSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable when the application object is made, so it is set first. The last
        // argument 0 keeps a platform already chosen in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        EnsureUiApplication();
    }
};

// ---- the walk ----

// A network given as containers by name; "" is the whole network. A container missing from
// the map cannot be opened. Each container's entries come in batches.
struct FakeTree {
    std::map<std::string, std::vector<std::vector<CNetworkResource>>> containers;
};

// Serves a FakeTree and keeps a log of the walk. The enumerations it hands out write into closed
// by reference, so none of them may outlive this object.
class CFakeResources : public CNetworkResources {
public:
    explicit CFakeResources(FakeTree tree, std::function<void()> onOpen = {})
        : m_tree(std::move(tree)), m_onOpen(std::move(onOpen))
    {
    }

    // The name is logged before the lookup, so a container that cannot be opened still shows in
    // opened. It gets no enumeration and therefore never shows in closed.
    std::unique_ptr<CNetworkEnumeration> Open(const CNetworkResource* container) override
    {
        const std::string name = container == nullptr ? "" : container->remoteName.GetString();
        opened.push_back(name);
        // The hook runs before the enumeration is handed back, which lets a test stop the walk in
        // the middle of opening a given container.
        if (m_onOpen)
            m_onOpen();
        const auto found = m_tree.containers.find(name);
        if (found == m_tree.containers.end())
            return nullptr;
        // The constructor takes the batches by value, so each enumeration has its own copy and its
        // own position.
        return std::make_unique<Enumeration>(found->second, closed, name);
    }

    std::vector<std::string> opened;
    std::vector<std::string> closed;

private:
    class Enumeration : public CNetworkEnumeration {
    public:
        Enumeration(std::vector<std::vector<CNetworkResource>> batches, std::vector<std::string>& closed,
                    std::string name)
            : m_batches(std::move(batches)), m_closed(closed), m_name(std::move(name))
        {
        }
        // Destruction stands for closing the container, so the order in closed is the order in
        // which the walk lets go of its enumerations.
        ~Enumeration() override { m_closed.push_back(m_name); }

        // The requested size is ignored: one call replaces entries with one whole batch of the
        // tree. After the last batch it returns FALSE and leaves entries as they were.
        BOOL Next(size_t, std::vector<CNetworkResource>& entries) override
        {
            if (m_next == m_batches.size())
                return FALSE;
            entries = m_batches[m_next++];
            return TRUE;
        }

    private:
        std::vector<std::vector<CNetworkResource>> m_batches;
        std::vector<std::string>& m_closed;
        std::string m_name;
        size_t m_next = 0;
    };

    FakeTree m_tree;
    std::function<void()> m_onOpen;
};

using R = CNetworkResource;

// Servers count only two levels down, under a domain under a network; other kinds at other
// levels are passed over.
FakeTree MixedTree()
{
    // At the root, "net" (Generic) and "net2" (Network) are both entered, while "topdomain" is
    // not, being a domain one level too high. Inside "net" only the domain is entered, so "deeper"
    // stays shut. The \\NOT servers would show up in the result if either of those were opened.
    return {{
        {"", {{{R::Generic, "net"}, {R::Server, "\\\\TOP"}, {R::Domain, "topdomain"}}, {{R::Network, "net2"}}}},
        {"net", {{{R::Domain, "dom"}, {R::Server, "\\\\MID"}, {R::Generic, "deeper"}}}},
        {"dom", {{{R::Server, "\\\\A1"}, {R::Generic, "gen"}}, {{R::Server, "\\\\A2"}}}},
        {"net2", {{{R::Domain, "dom2"}, {R::Domain, "missing"}}}},
        {"dom2", {{{R::Server, "\\\\B1"}}}},
        {"topdomain", {{{R::Server, "\\\\NOT"}}}},
        {"deeper", {{{R::Server, "\\\\NOT"}}}},
    }};
}

TEST_F(HostSearchTest, TheWalkFindsTheServersUnderDomainsAndPostsTheCountAfterEachContainer)
{
    CFakeResources resources(MixedTree());
    std::vector<LPARAM> counts;
    CNetworkScanRun run([&counts](UINT message, LPARAM lParam) {
        EXPECT_EQ(message, WM_SCAN_COUNT);
        counts.push_back(lParam);
    });
    // A null container at level 0 starts the walk at the whole network, which the fake knows by
    // the name "".
    EnumerateNetworkServers(resources, nullptr, 0, run);
    EXPECT_EQ(Texts(run.GetHosts()), (std::vector<std::string>{"\\\\A1", "\\\\A2", "\\\\B1"}));
    // The walk goes depth first: "net" and its "dom" are finished before "net2" is opened, which
    // sits in the root's second batch.
    EXPECT_EQ(resources.opened, (std::vector<std::string>{"", "net", "dom", "net2", "dom2", "missing"}));
    EXPECT_EQ(resources.closed, (std::vector<std::string>{"dom", "net", "dom2", "net2", ""}))
        << "every level closes what it opened";
    // dom, net, then dom2, missing (which could not be opened), net2.
    EXPECT_EQ(counts, (std::vector<LPARAM>{2, 2, 3, 3, 3}));
}

TEST_F(HostSearchTest, AStoppedWalkEndsAtTheNextBatchOrContainerAndKeepsWhatItFound)
{
    struct Case {
        size_t stopAtOpen;  // the walk is stopped while this container opens (1: the first)
        std::vector<std::string> opened;
        std::vector<std::string> found;
    };
    // Stopping at open 1 leaves the root's batches unread. At open 3 "dom" is open but its servers
    // are not taken. At open 4 "dom" has already been read, so \\A1 and \\A2 stay although "net2"
    // yields nothing.
    for (const Case& c : {Case{1, {""}, {}}, Case{3, {"", "net", "dom"}, {}},
                          Case{4, {"", "net", "dom", "net2"}, {"\\\\A1", "\\\\A2"}}}) {
        SCOPED_TRACE(c.stopAtOpen);
        CNetworkScanRun run([](UINT, LPARAM) {});
        size_t opens = 0;
        CFakeResources resources(MixedTree(), [&] {
            // The count goes up before the comparison, so stopAtOpen counts from 1.
            if (++opens == c.stopAtOpen)
                run.Stop();
        });
        EnumerateNetworkServers(resources, nullptr, 0, run);
        EXPECT_EQ(resources.opened, c.opened);
        EXPECT_EQ(Texts(run.GetHosts()), c.found);
        // Comparing sizes is enough here because no case gets as far as "missing", the one
        // container that is opened without an enumeration to close.
        EXPECT_EQ(resources.closed.size(), resources.opened.size());
    }
}

TEST_F(HostSearchTest, ThisComputerAloneIsFoundAsItsServerName)
{
    CNetworkServerScan scan(MakeLocalNetworkResources());
    CNetworkScanRun run([](UINT, LPARAM) {});
    scan.Run(run);
    EXPECT_EQ(Texts(run.GetHosts()),
              std::vector<std::string>{std::string("\\\\") + GetLocalComputerName().GetString()});
    // With an empty name the expectation above would be just two backslashes and could match a
    // useless result.
    EXPECT_FALSE(GetLocalComputerName().IsEmpty());
}

// The four samples fit a dot count of tick modulo 11 plus 1: tick 1 gives 2 dots, 10 gives 11, 11
// wraps to 1, and 12 gives 2 again.
TEST_F(HostSearchTest, TheStatusDotsRunFromTwoToElevenThenOne)
{
    EXPECT_EQ(std::string(ScanStatusText(1).GetString()), "Working..");
    EXPECT_EQ(std::string(ScanStatusText(10).GetString()), "Working...........");
    EXPECT_EQ(std::string(ScanStatusText(11).GetString()), "Working.");
    EXPECT_EQ(std::string(ScanStatusText(12).GetString()), "Working..");
}

// ---- the dialog ----

// A search whose worker adds the names given, posting the count after each, then, when told
// to, waits for Release before it adds the late names. The waits return at once; what the
// dialog shows while it waits is noted.
class CFakeScan : public CNetworkScan {
public:
    // The worker thread reads the names and the hold flag without a lock, so a test fills them in
    // before it runs the dialog.
    std::vector<CString> names;
    std::vector<CString> lateNames;
    bool holdWorker = false;
    bool failStart = false;

    std::vector<DWORD> waits;
    std::vector<DWORD> pauses;
    std::string countWhileWaiting;
    std::string statusWhileWaiting;
    // WaitForWorker reads the labels through this pointer when it is set. A test whose scan
    // outlives the dialog has to clear it before the dialog is destroyed.
    CDialog* dialog = nullptr;

    // This is the worker's side. The count is posted after each Add, so names of two hosts give
    // the posts 1 and 2.
    void Run(CNetworkScanRun& run) override
    {
        for (const CString& name : names) {
            run.Add(name);
            run.Post(WM_SCAN_COUNT, static_cast<LPARAM>(run.GetCount()));
        }
        {
            std::unique_lock lock(m_lock);
            m_bHolding = holdWorker;
            m_changed.notify_all();
            // The predicate keeps a spurious wake-up from letting the worker go on. When
            // holdWorker is FALSE it holds at once and the wait returns without blocking.
            m_changed.wait(lock, [this] { return !m_bHolding; });
        }
        for (const CString& name : lateNames) {
            run.Add(name);
            run.Post(WM_SCAN_COUNT, static_cast<LPARAM>(run.GetCount()));
        }
    }

    // The dialog's own start routine is kept aside and the real thread is started on Trampoline
    // instead, which is how the fake learns that the worker has ended. A null return plays a
    // thread that could not be created.
    HANDLE StartWorker(LPTHREAD_START_ROUTINE start, LPVOID parameter) override
    {
        if (failStart)
            return nullptr;
        // Both values are stored before the thread starts, since Trampoline reads them on that
        // thread.
        m_start = start;
        m_parameter = parameter;
        return CNetworkScan::StartWorker(&CFakeScan::Trampoline, this);
    }

    // Returning at once plays a wait that may have run out, so the worker can still be busy
    // afterwards. The labels are copied here because they cannot be read once the dialog has
    // closed.
    void WaitForWorker(HANDLE, DWORD milliseconds) override
    {
        waits.push_back(milliseconds);
        if (dialog != nullptr) {
            countWhileWaiting = TextOf(*dialog, IDC_PCS_FOUND_COUNT);
            statusWhileWaiting = TextOf(*dialog, IDC_SCAN_STATUS);
        }
    }

    void Pause(DWORD milliseconds) override { pauses.push_back(milliseconds); }

    void Release()
    {
        std::lock_guard lock(m_lock);
        m_bHolding = false;
        m_changed.notify_all();
    }

    // Until the worker has ended, its last post included.
    void JoinWorker() { m_ended.get_future().wait(); }

private:
    static DWORD Trampoline(LPVOID self)
    {
        auto* scan = static_cast<CFakeScan*>(self);
        scan->m_start(scan->m_parameter);
        // The promise is fulfilled after the start routine returns, so whoever waits on it knows
        // the last post has been made. A promise can be set only once, so one scan object serves
        // one worker.
        scan->m_ended.set_value();
        return 0;
    }

    LPTHREAD_START_ROUTINE m_start = nullptr;
    LPVOID m_parameter = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bHolding = false;
    std::promise<void> m_ended;
};

// The search goes through all nested children and needs the exact button text. Without a match
// nothing is clicked.
void Click(CDialog& dialog, const char* text)
{
    for (QAbstractButton* button : dialog.GetWidget()->findChildren<QAbstractButton*>())
        if (button->text() == text)
            button->click();
}

TEST_F(HostSearchTest, TheWorkersCountAndEndReachTheDialogWhichHandsOverTheNamesFound)
{
    auto scan = std::make_shared<CFakeScan>();
    scan->names = {"\\\\A", "\\\\B"};
    // A host already in the list shows that the names found are appended and do not replace it.
    std::vector<CString> hosts{"\\\\KEPT"};
    CNetworkScanDlg dialog(nullptr, hosts, scan);
    scan->dialog = &dialog;
    std::string caption;
    // The action only reads the title. Nothing here closes the dialog, so the IDOK below comes
    // from the worker's end.
    const INT_PTR result = RunModal(dialog, [&] { caption = dialog.GetWidget()->windowTitle().toStdString(); });
    scan->JoinWorker();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(caption, "Please Wait...");
    EXPECT_EQ(Texts(hosts), (std::vector<std::string>{"\\\\KEPT", "\\\\A", "\\\\B"}));
    // Both counts had been handled before the dialog began to wait, so the label already showed
    // the final number.
    EXPECT_EQ(scan->countWhileWaiting, "2");
    EXPECT_EQ(scan->statusWhileWaiting, "");
    EXPECT_EQ(scan->waits, std::vector<DWORD>{kScanWorkerWait});
    EXPECT_EQ(scan->pauses, std::vector<DWORD>{kScanClosePause});
}

TEST_F(HostSearchTest, CancelOffersTheNamesFoundSoFarAndAWorkerLateAfterTheWaitChangesNothing)
{
    auto scan = std::make_shared<CFakeScan>();
    scan->names = {"\\\\EARLY"};
    scan->lateNames = {"\\\\LATE"};
    scan->holdWorker = true;
    std::vector<CString> hosts;
    {
        CNetworkScanDlg dialog(nullptr, hosts, scan);
        scan->dialog = &dialog;
        // Cancel once the worker's count has come.
        QTimer poll;
        // Cancelling before the count has arrived could leave nothing to hand over, so the poll
        // waits until the label reads "1" and then clicks just once.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (TextOf(dialog, IDC_PCS_FOUND_COUNT) != "1")
                return;
            poll.stop();
            Click(dialog, "Cancel");
        });
        const INT_PTR result = RunModal(dialog, [&poll] { poll.start(5); });
        EXPECT_EQ(result, IDCANCEL);
        // The dialog is destroyed at the end of this block while the worker is still held, so the
        // scan must no longer point to it.
        scan->dialog = nullptr;
    }
    EXPECT_EQ(Texts(hosts), std::vector<std::string>{"\\\\EARLY"});
    // The wait gave up on the worker; the dialog is gone when it goes on.
    scan->Release();
    // Once the worker has ended its late posts have all been made, so processEvents then delivers
    // whatever is queued for the vanished dialog.
    scan->JoinWorker();
    QApplication::processEvents();
    EXPECT_EQ(Texts(hosts), std::vector<std::string>{"\\\\EARLY"});
}

TEST_F(HostSearchTest, AWorkerThatCannotStartEndsTheDialogAtOnce)
{
    auto scan = std::make_shared<CFakeScan>();
    scan->failStart = true;
    std::vector<CString> hosts{"\\\\KEPT"};
    CNetworkScanDlg dialog(nullptr, hosts, scan);
    EXPECT_EQ(RunModal(dialog, [] {}), kScanNotStarted);
    EXPECT_EQ(Texts(hosts), std::vector<std::string>{"\\\\KEPT"});
    // Without a worker there is nothing to wait for. JoinWorker is not called here either, since
    // its promise would never be fulfilled.
    EXPECT_TRUE(scan->waits.empty());
}

// ---- the host combo ----

// Runs action on the host combo of a host dialog's template.
void WithHostCombo(const std::function<void(CDialog&, CComboBox&)>& action)
{
    CDialog dialog(IDD_HOST_PORT_SETUP);
    RunModal(dialog, [&] {
        // The cast relies on the template having a combo box under this id. The reference is good
        // only while the dialog is up, so callers copy out what they want to check.
        action(dialog, *static_cast<CComboBox*>(dialog.GetDlgItem(IDC_CURRENT_HOST)));
        dialog.EndDialog(IDCANCEL);
    });
}

std::vector<std::string> Items(const CComboBox& combo)
{
    std::vector<std::string> items;
    for (int index = 0; index < combo.GetCount(); ++index) {
        CString text;
        combo.GetLBText(index, text);
        items.emplace_back(text.GetString());
    }
    return items;
}

// The sorted host combo's order: without regard to case.
std::vector<std::string> SortedLikeTheCombo(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        // Only a result below zero counts as less, so names that differ just in case are equal,
        // which gives std::sort the strict ordering it needs.
        return QString::compare(a.c_str(), b.c_str(), Qt::CaseInsensitive) < 0;
    });
    return texts;
}

// An entry has to be selected, because its index is passed straight on to GetLBText.
std::string Selected(const CComboBox& combo)
{
    CString text;
    combo.GetLBText(combo.GetCurSel(), text);
    return text.GetString();
}

TEST_F(HostSearchTest, TheHostComboOffersTheListTheConfiguredHostAndThisComputer)
{
    const std::string local = GetLocalHostName().GetString();
    struct Case {
        const char* name;
        std::vector<CString> list;
        const char* host;
        std::vector<std::string> listAfter;
        const char* selected;
    };
    // With no host configured, only this computer is added and "Local" is selected. In the second
    // case \\C is appended first and this computer after it. In the third both are already there,
    // so the list keeps its length and order.
    const Case cases[] = {
        {"Empty", {}, "", {local}, "Local"},
        {"ConfiguredHostAdded", {"\\\\B"}, "\\\\C", {"\\\\B", "\\\\C", local}, "\\\\C"},
        {"NothingMissing", {local.c_str(), "\\\\C"}, "\\\\C", {local, "\\\\C"}, "\\\\C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CString> list = c.list;
        std::vector<std::string> items;
        std::string selected;
        WithHostCombo([&](CDialog&, CComboBox& combo) {
            FillHostCombo(combo, list, c.host);
            items = Items(combo);
            selected = Selected(combo);
        });
        EXPECT_EQ(Texts(list), c.listAfter);
        std::vector<std::string> expected = c.listAfter;
        // "Local" is an entry of the combo alone and is not written into the list.
        expected.emplace_back("Local");
        EXPECT_EQ(items, SortedLikeTheCombo(expected));
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(HostSearchTest, RefreshingTheHostListOffersWhatTheSearchFoundWithLocalSelected)
{
    auto scan = std::make_shared<CFakeScan>();
    scan->names = {"\\\\Y", "\\\\X"};
    std::vector<CString> list{"\\\\OLD"};
    std::vector<std::string> items;
    std::string selected;
    WithHostCombo([&](CDialog& dialog, CComboBox& combo) {
        // \\OLD is selected first, so ending on "Local" shows that the refresh sets the selection
        // anew.
        FillHostCombo(combo, list, "\\\\OLD");
        RefreshHostList(dialog, combo, list, scan);
        items = Items(combo);
        selected = Selected(combo);
    });
    scan->JoinWorker();
    // \\OLD is gone, so the result replaces the list. The names keep the order in which the search
    // found them, while the combo sorts them.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"\\\\Y", "\\\\X"}));
    EXPECT_EQ(items, SortedLikeTheCombo({"Local", "\\\\Y", "\\\\X"}));
    EXPECT_EQ(selected, "Local");
}

}  // namespace

}  // namespace corvane::corv
