// The Win32 message calls on the thread message queues.
#include "platform/win32/Messages.h"

#include "platform/win32/HandleTable.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Wait.h"

#include <vector>

using win32::MessageFilter;
using win32::MessageQueue;

namespace {

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{hwnd, message, wParam, lParam, GetTickCount(), {}};
}

}  // namespace

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Fails for a thread that has not used its queue yet, since queues are made on first use. The
    // shared pointer keeps the queue alive through the Post.
    std::shared_ptr<MessageQueue> queue = MessageQueue::OfThread(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    queue->Post(MakeMessage(nullptr, message, wParam, lParam));
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd) {
        // No windows exist below the window layer.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MessageQueue::Current().Post(MakeMessage(nullptr, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    MessageQueue::Current().PostQuit(exitCode);
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // The third result besides 0 and 1. It is nonzero, so a loop that tests only for nonzero
        // takes it for a message.
        return -1;
    }
    MessageQueue& queue = MessageQueue::Current();
    const MessageFilter filter{hwnd, filterMin, filterMax};
    // The wait only reports that something is there and removes nothing, so the message is fetched
    // by peeking again, which also covers a wake that brought no matching message.
    while (!queue.Peek(*msg, filter, true)) {
        win32::QueueWaitable waitable(queue, filter, QS_ALLINPUT);
        win32::Waitable* objects[] = {&waitable};
        win32::WaitForWaitables(objects, false, INFINITE);
    }
    // Decided by the message number alone, so a WM_QUIT posted as an ordinary message also gives
    // 0.
    return msg->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const MessageFilter filter{hwnd, filterMin, filterMax};
    return MessageQueue::Current().Peek(*msg, filter, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_TIMER || msg->lParam == 0)
        return 0;
    const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // Only a procedure that a timer of this thread was set with is called: a WM_TIMER that
    // anyone can post must not make this thread jump to an address of the poster's choosing.
    if (!MessageQueue::Current().IsTimerProc(msg->wParam, proc))
        return 0;
    // IsTimerProc has released the queue's lock by now, so the procedure may itself set or kill
    // timers. A timer killed between retrieval and dispatch no longer matches above and is not
    // called.
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask)
{
    // Holds references to the objects for the length of the wait, so a handle closed by another
    // thread does not free one in use.
    std::vector<std::shared_ptr<win32::KernelObject>> holders;
    std::vector<win32::Waitable*> waitables;
    if (!win32::ResolveWaitables(count, handles, holders, waitables))
        return WAIT_FAILED;
    win32::QueueWaitable queue(MessageQueue::Current(), MessageFilter{}, wakeMask);
    // Placed last so that the queue's index equals count: with two handles, WAIT_OBJECT_0 + 2
    // means a message. With waitAll, a message is needed as well as every handle. The empty filter
    // admits everything, leaving the choice to wakeMask.
    waitables.push_back(&queue);
    return win32::WaitForWaitables(waitables, waitAll != FALSE, milliseconds);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (hwnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return MessageQueue::Current().SetTimer(id, elapse, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    if (hwnd) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!MessageQueue::Current().KillTimer(id)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

int QueueWakeDescriptor()
{
    // The queue owns this descriptor and closes it in its destructor, so callers should only poll
    // it. It stays readable until the pending messages are retrieved.
    return MessageQueue::Current().WakeDescriptor();
}
