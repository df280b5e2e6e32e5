/*
 * Walks a network tree on a worker thread and shows the running count in a dialog. OnInitDialog
 * creates the shared run and starts ScanThread, whose walk adds names to the run and posts the
 * count, then the end. The end message and Cancel both lead to Finish, which stops the run, waits,
 * copies the names to the caller's list and closes. A lock guards the names and the stop flag is
 * atomic, so both threads may use the run, while the dialog's controls are touched on the UI
 * thread only.
 */
#include "corv/editors/NetworkScanDlg.h"

#include "corv/editors/res/resource.h"
#include "platform/ui/WaitCursor.h"

namespace corvane::corv {

namespace {

// The entries asked for in one batch.
constexpr size_t kBatchEntries = 1024;
constexpr UINT_PTR kAnimationTimer = 1;
constexpr UINT kAnimationPeriod = 1000;
// The dots run from 1 to this many.
constexpr unsigned kMostDots = 11;

// Shared by every scan dialog, as the dots go on where the last search left them.
unsigned g_animationCounter = 0;

// What the worker thread holds while it runs.
struct WorkerStart {
    // Shared ownership keeps the scan and the run alive for the thread even when the dialog is
    // destroyed first.
    std::shared_ptr<CNetworkScan> scan;
    std::shared_ptr<CNetworkScanRun> run;
};

// Hands out entries, one batch, then reports the end.
class CListEnumeration : public CNetworkEnumeration {
public:
    explicit CListEnumeration(std::vector<CNetworkResource> entries) : m_entries(std::move(entries)) {}

    BOOL Next(size_t maxEntries, std::vector<CNetworkResource>& entries) override
    {
        // The first call hands out the whole list and the second answers FALSE, which the walk
        // takes as the end. The lists built here hold one entry, so maxEntries matters only when
        // it is 0.
        if (m_bDone || maxEntries == 0)
            return FALSE;
        m_bDone = true;
        entries = m_entries;
        return TRUE;
    }

private:
    std::vector<CNetworkResource> m_entries;
    bool m_bDone = false;
};

class CLocalNetworkResources : public CNetworkResources {
public:
    std::unique_ptr<CNetworkEnumeration> Open(const CNetworkResource* container) override
    {
        // The walk opens null at level 0 and gets a network, opens that at level 1 and gets a
        // domain, and opens that at level 2 and gets the server.
        if (container == nullptr)
            return List(CNetworkResource::Network);
        switch (container->displayType) {
        case CNetworkResource::Network:
            return List(CNetworkResource::Domain);
        case CNetworkResource::Domain:
            return LocalServer();
        default:
            return nullptr;
        }
    }

private:
    static std::unique_ptr<CNetworkEnumeration> List(DWORD displayType)
    {
        return std::make_unique<CListEnumeration>(std::vector<CNetworkResource>{{displayType, CString()}});
    }

    static std::unique_ptr<CNetworkEnumeration> LocalServer()
    {
        // MAX_COMPUTERNAME_LENGTH leaves out the terminating null, hence the extra character. When
        // the name cannot be read, the null result ends the walk with nothing found.
        char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD size = sizeof name;
        if (!GetComputerName(name, &size))
            return nullptr;
        return std::make_unique<CListEnumeration>(
            std::vector<CNetworkResource>{{CNetworkResource::Server, CString("\\\\") + name}});
    }
};

// Whether an entry at level is a container the walk goes into.
bool IsWalked(const CNetworkResource& entry, int level)
{
    // Nothing is walked from level 2 on, so the recursion is at most three calls deep.
    if (level == 0)
        return entry.displayType == CNetworkResource::Generic || entry.displayType == CNetworkResource::Network;
    return level == 1 && entry.displayType == CNetworkResource::Domain;
}

}  // namespace

CNetworkScanRun::CNetworkScanRun(std::function<void(UINT, LPARAM)> post) : m_post(std::move(post)) {}

void CNetworkScanRun::Add(const CString& host)
{
    std::lock_guard guard(m_lock);
    m_hosts.push_back(host);
}

size_t CNetworkScanRun::GetCount() const
{
    std::lock_guard guard(m_lock);
    return m_hosts.size();
}

std::vector<CString> CNetworkScanRun::GetHosts() const
{
    std::lock_guard guard(m_lock);
    // The copy is made under the lock, so the caller can go through it while the worker still adds
    // names.
    return m_hosts;
}

void CNetworkScanRun::Post(UINT message, LPARAM lParam) const
{
    m_post(message, lParam);
}

std::unique_ptr<CNetworkResources> MakeLocalNetworkResources()
{
    return std::make_unique<CLocalNetworkResources>();
}

void EnumerateNetworkServers(CNetworkResources& resources, const CNetworkResource* container, int level,
                             CNetworkScanRun& run)
{
    if (run.IsStopped())
        return;
    const std::unique_ptr<CNetworkEnumeration> enumeration = resources.Open(container);
    if (!enumeration)
        return;
    std::vector<CNetworkResource> entries;
    while (!run.IsStopped()) {
        entries.clear();
        if (!enumeration->Next(kBatchEntries, entries))
            return;
        for (const CNetworkResource& entry : entries) {
            if (level == 2 && entry.displayType == CNetworkResource::Server) {
                run.Add(entry.remoteName);
            } else if (IsWalked(entry, level)) {
                if (run.IsStopped())
                    return;
                // The recursive call fills its own vector, so the reference to entry stays valid
                // throughout.
                EnumerateNetworkServers(resources, &entry, level + 1, run);
                // The count is the run's total, not this container's. The local network posts 1
                // twice: once after its domain and once after the network around it.
                run.Post(WM_SCAN_COUNT, static_cast<LPARAM>(run.GetCount()));
            }
        }
    }
}

HANDLE CNetworkScan::StartWorker(LPTHREAD_START_ROUTINE start, LPVOID parameter)
{
    return CreateThread(nullptr, 0, start, parameter, 0, nullptr);
}

void CNetworkScan::WaitForWorker(HANDLE thread, DWORD milliseconds)
{
    WaitForSingleObject(thread, milliseconds);
}

void CNetworkScan::Pause(DWORD milliseconds)
{
    Sleep(milliseconds);
}

CNetworkServerScan::CNetworkServerScan(std::unique_ptr<CNetworkResources> resources)
    : m_pResources(std::move(resources))
{
}

void CNetworkServerScan::Run(CNetworkScanRun& run)
{
    EnumerateNetworkServers(*m_pResources, nullptr, 0, run);
}

std::shared_ptr<CNetworkScan> MakeNetworkScan()
{
    return std::make_shared<CNetworkServerScan>(MakeLocalNetworkResources());
}

CString ScanStatusText(unsigned counter)
{
    // Counter 10 gives 10 % 11 + 1 = 11 dots, and counter 11 starts again at one.
    return CString("Working") + CString('.', static_cast<int>(counter % kMostDots + 1));
}

CNetworkScanDlg::CNetworkScanDlg(CWnd* parent, std::vector<CString>& hosts, std::shared_ptr<CNetworkScan> scan)
    : CDialog(IDD_NETWORK_SCAN, parent), m_hosts(hosts), m_pScan(std::move(scan))
{
}

CNetworkScanDlg::~CNetworkScanDlg()
{
    // A dialog destroyed without closing (the end of the UI) leaves its worker to end alone.
    if (m_pRun)
        m_pRun->Stop();
    // Closing the handle does not end the thread; it only gives up the dialog's hold on it.
    if (m_hThread != nullptr)
        CloseHandle(m_hThread);
}

BOOL CNetworkScanDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    SetDlgItemText(IDC_PCS_FOUND_COUNT, "0");
    const HWND window = m_hWnd;
    // The callback captures the window handle by value and not the dialog, so the worker can still
    // call it after the dialog object is gone.
    m_pRun = std::make_shared<CNetworkScanRun>(
        [window](UINT message, LPARAM lParam) { CWnd::PostMessage(window, message, 0, lParam); });
    // Once the thread has started, ScanThread owns and frees this object; only a failed start
    // leaves it to be deleted here.
    auto* start = new WorkerStart{m_pScan, m_pRun};
    m_hThread = m_pScan->StartWorker(&CNetworkScanDlg::ScanThread, start);
    if (m_hThread == nullptr) {
        delete start;
        EndDialog(static_cast<int>(kScanNotStarted));
        return result;
    }
    m_nTimer = SetTimer(kAnimationTimer, kAnimationPeriod);
    return result;
}

void CNetworkScanDlg::OnTimer(UINT_PTR id)
{
    if (id != m_nTimer)
        return;
    if (m_pRun->IsStopped()) {
        SetDlgItemText(IDC_SCAN_STATUS, "");
        return;
    }
    SetDlgItemText(IDC_SCAN_STATUS, ScanStatusText(++g_animationCounter));
}

void CNetworkScanDlg::OnPostedMessage(UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_SCAN_COUNT)
        SetDlgItemInt(IDC_PCS_FOUND_COUNT, static_cast<UINT>(lParam), FALSE);
    else if (message == WM_SCAN_FINISHED)
        Finish(IDOK);
}

void CNetworkScanDlg::OnCancel()
{
    Finish(IDCANCEL);
}

void CNetworkScanDlg::Finish(int result)
{
    // The end of the search may already be queued when Cancel comes, or the other way round.
    if (!m_pRun || m_pRun->IsStopped())
        return;
    // Stopping comes before the wait, so that the walk leaves at its next check instead of running
    // to its end. It also makes a second call of Finish return at once.
    m_pRun->Stop();
    KillTimer(m_nTimer);
    SetDlgItemText(IDC_SCAN_STATUS, "");
    // The dialog shows whole while the UI thread waits, also when the search ended before it
    // was first painted.
    UpdateWindow();
    {
        CWaitCursor wait;
        // This blocks the UI thread for up to 120 seconds, plus 5 for the pause. The worker posts
        // its messages and never sends them, so it cannot in turn be held up by the blocked
        // thread.
        m_pScan->WaitForWorker(m_hThread, kScanWorkerWait);
        m_pScan->Pause(kScanClosePause);
        // What a worker still running adds from now on stays in its run.
        const std::vector<CString> found = m_pRun->GetHosts();
        m_hosts.insert(m_hosts.end(), found.begin(), found.end());
        EndDialog(result);
    }
}

DWORD CNetworkScanDlg::ScanThread(LPVOID parameter)
{
    const std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(parameter));
    start->scan->Run(*start->run);
    // This is posted after a stopped or failed walk too; when Cancel came first, Finish ignores
    // it.
    start->run->Post(WM_SCAN_FINISHED);
    return 0;
}

}  // namespace corvane::corv
