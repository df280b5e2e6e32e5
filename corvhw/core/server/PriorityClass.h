// CPriorityClass: the counted raise of the server's priority while a dual on-line document
// lives, so that mirroring two controllers keeps pace with both. The first raise lifts the
// main thread to the raised nice value and the last lower puts back the value it had.
//
// The raise is a nice value, never a real-time policy, so that a busy server cannot starve the
// machine: kDefaultRaisedNice unless the environment variable CORVANE_RAISED_NICE names
// another, bounded to kHighestNice..0. Where the user may not raise the priority the server
// runs on as it was; that is logged once, nothing fails.
//
// Main thread only, as the documents that raise and lower it.
#pragma once

#include "platform/win32/Types.h"

#include <functional>

namespace corvane::corvhw {

class CPriorityClass {
public:
    static constexpr int kDefaultRaisedNice = -10;
    static constexpr int kHighestNice = -20;

    // Sets the calling thread's nice value: TRUE when it took.
    using SetNice = std::function<BOOL(int nice)>;
    // The calling thread's nice value.
    using GetNice = std::function<int()>;

    // set and get serve tests; by default the thread's own nice value is changed and read.
    explicit CPriorityClass(int raisedNice, SetNice set = {}, GetNice get = {});

    // The process's: raised to the configured value.
    static CPriorityClass& Process();
    // The raised value a setting text gives: a whole number bounded to kHighestNice..0;
    // kDefaultRaisedNice for no text or one that is no number.
    static int ParseRaisedNice(const char* text);

    // One raise more; the first one lifts the priority.
    void Raise();
    // One raise less; the last one puts the priority back. Nothing while none is counted.
    void Lower();

    LONG GetCount() const { return m_nCount; }
    // The priority is lifted now.
    BOOL IsRaised() const { return m_bRaised; }

private:
    int m_nRaisedNice;
    SetNice m_set;
    GetNice m_get;
    LONG m_nCount = 0;
    BOOL m_bRaised = FALSE;
    int m_nPreviousNice = 0;
    BOOL m_bRefusalLogged = FALSE;
};

}  // namespace corvane::corvhw
