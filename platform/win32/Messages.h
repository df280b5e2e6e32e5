// Thread message queues and timers, shaped after Win32. Each thread gets its queue on its
// first queue call. A program without windows runs GetMessage/DispatchMessage itself;
// the window layer delivers the same queue inside its own loop (QueueWakeDescriptor).
#pragma once

#include "platform/win32/Kernel.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

struct POINT {
    LONG x;
    LONG y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_POSTMESSAGE = 0x0008;
constexpr DWORD QS_ALLPOSTMESSAGE = 0x0100;
constexpr DWORD QS_ALLEVENTS = 0x04BF;
constexpr DWORD QS_ALLINPUT = 0x04FF;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Any thread may post. Every other call here works on the calling thread's own queue.
// Retrieval order: posted messages (oldest first), then WM_QUIT, then WM_TIMER of a due timer.
// Filters: hwnd null takes every message of the thread, (HWND)-1 only those posted without a
// window; filterMin == filterMax == 0 takes every message, otherwise the range is inclusive.
// WM_QUIT passes every filter.

// FALSE with ERROR_INVALID_THREAD_ID when that thread has no queue (yet).
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// A window-less target (hwnd null) posts to the calling thread's queue. No windows exist
// below the window layer: any other hwnd fails with ERROR_INVALID_WINDOW_HANDLE.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// WM_QUIT (wParam = exitCode) comes once the posted messages are taken.
void PostQuitMessage(int exitCode);
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);  // 0 on WM_QUIT, -1 on error
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Runs the TIMERPROC of a WM_TIMER that has one, when it is the procedure of a live timer of
// the calling thread with that id (a posted WM_TIMER cannot name a procedure to call).
LRESULT DispatchMessage(const MSG* msg);
// WAIT_OBJECT_0 + count when a message of the wake mask (QS_POSTMESSAGE, QS_TIMER, ...) is in
// the queue, whether or not it was seen before.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
// Thread timers only (hwnd null; a window gives 0 with ERROR_INVALID_WINDOW_HANDLE). Returns
// the timer's id: id itself when it names a timer of this thread (which is then reset), a new
// one otherwise. elapse is kept within 10 ms and 0x7FFFFFFF ms. A WM_TIMER is made when the
// queue is looked at and the timer is due, so at most one is ever pending per timer.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
// FALSE with ERROR_INVALID_PARAMETER for an id that is no timer of this thread.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// A descriptor that is readable while the calling thread's queue holds a message or a due
// timer, for loops that poll descriptors (the window layer's, the automation endpoint's).
// It is an epoll descriptor over the queue's eventfd and timerfd; poll it for POLLIN, never
// read it; it stays readable until the messages are taken (and due timers retrieved).
// The queue (and the descriptor) belongs to the calling thread and is closed when it ends.
int QueueWakeDescriptor();
