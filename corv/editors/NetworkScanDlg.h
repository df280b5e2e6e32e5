// The search for the PCs that may hold the switcher's link: CNetworkScanDlg, the "Please
// Wait..." dialog, runs the search on one worker thread, which reports to the dialog only by
// posted messages, and hands the names found ("\\name") to the caller's host list when it
// closes.
//
// Sharing: the worker and the dialog share one CNetworkScanRun, held by both, so that a worker
// still running after the dialog has gone writes only into that run, which nobody reads any
// more, and posts to a window handle that finds nothing. The programs that show the dialog
// compile in res/PortSetup.rc.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/win32/Kernel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace corvane::corv {

// Posted by the worker to the scan dialog: the count of PCs found so far (lParam), and the
// end of the search.
inline constexpr UINT WM_SCAN_COUNT = WM_USER + 1;
inline constexpr UINT WM_SCAN_FINISHED = WM_USER + 2;

// How long the dialog waits for the worker once the search ended or was cancelled, and the
// pause after that, in milliseconds.
inline constexpr DWORD kScanWorkerWait = 120000;
inline constexpr DWORD kScanClosePause = 5000;

// What DoModal answers when the worker thread cannot be started.
inline constexpr INT_PTR kScanNotStarted = 3;

// One search, shared by its dialog and its worker. Every member may be called from either
// thread.
class CNetworkScanRun {
public:
    // post delivers a message to the dialog (CWnd::PostMessage to its window in the program).
    explicit CNetworkScanRun(std::function<void(UINT message, LPARAM lParam)> post);

    BOOL IsStopped() const { return m_nStop.load() != 0; }
    void Stop() { m_nStop.store(1); }
    // Appends a PC's name at the end of the names found.
    void Add(const CString& host);
    size_t GetCount() const;
    // The names found so far; the run keeps them.
    std::vector<CString> GetHosts() const;
    void Post(UINT message, LPARAM lParam = 0) const;

private:
    std::atomic<int> m_nStop{0};
    mutable std::mutex m_lock;
    std::vector<CString> m_hosts;
    std::function<void(UINT, LPARAM)> m_post;
};

// The network as the search walks it: containers hold entries, in batches.
struct CNetworkResource {
    // The kinds of entry the search tells apart.
    enum DisplayType : DWORD { Generic = 0, Domain = 1, Server = 2, Network = 6 };
    DWORD displayType = Generic;
    // A server's "\\name"; whatever names a container for the source that gave it.
    CString remoteName;
};

class CNetworkEnumeration {
public:
    // Closes the enumeration.
    virtual ~CNetworkEnumeration() = default;
    // The next entries, up to maxEntries, into entries; FALSE when the call fails, also at the
    // end of the entries.
    virtual BOOL Next(size_t maxEntries, std::vector<CNetworkResource>& entries) = 0;
};

class CNetworkResources {
public:
    virtual ~CNetworkResources() = default;
    // The entries of container, or of the whole network for null; null when it cannot be
    // opened.
    virtual std::unique_ptr<CNetworkEnumeration> Open(const CNetworkResource* container) = 0;
};

// The network as this computer alone makes it: one network holding one domain holding this
// PC's server.
std::unique_ptr<CNetworkResources> MakeLocalNetworkResources();

// Walks container at level (0 for the whole network, container null) and adds the remote
// name of every server found at level 2 to run; a generic or network entry at level 0 and a
// domain at level 1 are walked at the next level, after which the count found is posted
// (WM_SCAN_COUNT). Stops at the next batch or recursion once run is stopped; an enumeration
// that fails ends its level silently, and what was found stays.
void EnumerateNetworkServers(CNetworkResources& resources, const CNetworkResource* container, int level,
                             CNetworkScanRun& run);

// The search as its dialog runs it: the worker's walk, the thread it runs on, and the waits.
// Tests put a fake in its place.
class CNetworkScan {
public:
    virtual ~CNetworkScan() = default;
    // On the worker thread: adds every PC found to run, until the end or until run is stopped.
    virtual void Run(CNetworkScanRun& run) = 0;
    // Starts start(parameter) on a new thread: its handle, null when it cannot be started.
    virtual HANDLE StartWorker(LPTHREAD_START_ROUTINE start, LPVOID parameter);
    // Up to milliseconds for the worker to end.
    virtual void WaitForWorker(HANDLE thread, DWORD milliseconds);
    virtual void Pause(DWORD milliseconds);
};

// The search of this program: EnumerateNetworkServers over resources.
class CNetworkServerScan : public CNetworkScan {
public:
    explicit CNetworkServerScan(std::unique_ptr<CNetworkResources> resources);
    void Run(CNetworkScanRun& run) override;

private:
    std::unique_ptr<CNetworkResources> m_pResources;
};

// The search over this computer alone.
std::shared_ptr<CNetworkScan> MakeNetworkScan();

// "Working" and the dots of the counter's tick: 2, 3, ... 11 dots, then 1, and round again.
CString ScanStatusText(unsigned counter);

class CNetworkScanDlg : public CDialog {
public:
    // hosts receives the names found when the dialog closes, after the names it holds.
    CNetworkScanDlg(CWnd* parent, std::vector<CString>& hosts, std::shared_ptr<CNetworkScan> scan);
    ~CNetworkScanDlg() override;

protected:
    // Shows count 0, starts the worker and the one-second timer; ends at once with
    // kScanNotStarted when the worker cannot be started.
    BOOL OnInitDialog() override;
    // The dots move on while the search runs.
    void OnTimer(UINT_PTR id) override;
    // The worker's count and its end.
    void OnPostedMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    // Stops the worker, waits for it, hands over the names found and ends with result.
    void Finish(int result);
    static DWORD ScanThread(LPVOID parameter);

    std::vector<CString>& m_hosts;
    std::shared_ptr<CNetworkScan> m_pScan;
    std::shared_ptr<CNetworkScanRun> m_pRun;
    HANDLE m_hThread = nullptr;
    UINT_PTR m_nTimer = 0;
};

}  // namespace corvane::corv
