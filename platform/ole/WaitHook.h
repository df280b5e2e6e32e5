// What the serving thread of the endpoint does besides serving while a request of it waits
// for its reply. With a hook, the wait wakes at least every kWaitHookSliceMs and calls it, so
// that a thread with windows keeps painting them while another process's dialog is up; without
// one (the default) the thread waits in the endpoint alone. Set once, before requests are made.
#pragma once

namespace ole {

using WaitHook = void (*)();
inline constexpr int kWaitHookSliceMs = 20;
void SetWaitHook(WaitHook hook);

}  // namespace ole
