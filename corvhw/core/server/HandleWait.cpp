/*
 * Waits on a set of handles and the calling thread's message queue together. Each object is
 * wrapped in a recorder that notes when the wait takes it. The recorders, searched in handle order
 * with the queue last, give the kind and index of the result; the wait's own return value serves
 * only to tell failure from time-out.
 */
#include "corvhw/core/server/HandleWait.h"

#include "platform/win32/HandleTable.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Wait.h"

#include <memory>
#include <vector>

namespace corvane::corvhw {

namespace {

// Passes everything to the object it stands for and remembers whether the wait took it, so
// that the outcome is read from the objects, not from an index code.
class CTakeRecorder final : public win32::Waitable {
public:
    explicit CTakeRecorder(win32::Waitable& object) : m_object(object) {}

    void Lock() override { m_object.Lock(); }
    void Unlock() override { m_object.Unlock(); }
    std::atomic<std::uint32_t>& ChangeWord() override { return m_object.ChangeWord(); }
    bool ChangeWordShared() const override { return m_object.ChangeWordShared(); }
    std::string_view SharedName() const override { return m_object.SharedName(); }
    std::uint32_t Mark() override { return m_object.Mark(); }
    bool IsReady(std::uint32_t mark) override { return m_object.IsReady(mark); }
    // The return value tells only whether the object was abandoned, so the fact that it was taken
    // at all needs a flag of its own.
    bool Take(std::uint32_t mark) override
    {
        m_bTaken = true;
        m_bAbandoned = m_object.Take(mark);
        return m_bAbandoned;
    }
    DWORD MaxSleep() override { return m_object.MaxSleep(); }

    bool m_bTaken = false;
    bool m_bAbandoned = false;

private:
    win32::Waitable& m_object;
};

}  // namespace

HandleWaitResult WaitForHandlesOrInput(std::span<const HANDLE> handles, DWORD milliseconds)
{
    std::vector<std::shared_ptr<win32::KernelObject>> holders;
    std::vector<win32::Waitable*> objects;
    if (!win32::ResolveWaitables(static_cast<DWORD>(handles.size()), handles.data(), holders, objects))
        return {HandleWaitResult::Failed, 0};

    // The queue is the last object; its recorder tells input apart from a time-out.
    win32::QueueWaitable queue(win32::MessageQueue::Current(), win32::MessageFilter{}, QS_ALLINPUT);
    objects.push_back(&queue);
    std::vector<CTakeRecorder> recorders;
    // The waited list keeps pointers into this vector; without the reservation, growth would move
    // the recorders and leave those pointers dangling.
    recorders.reserve(objects.size());
    std::vector<win32::Waitable*> waited;
    waited.reserve(objects.size());
    for (win32::Waitable* object : objects)
        waited.push_back(&recorders.emplace_back(*object));

    const DWORD result = win32::WaitForWaitables(waited, false, milliseconds);
    const DWORD count = static_cast<DWORD>(handles.size());
    // With three handles, recorders 0 to 2 stand for the handles and recorders[3] for the queue.
    // If handle 1 was taken, the result carries index 1, as Abandoned if its Take returned true
    // and as Signalled otherwise.
    for (DWORD i = 0; i < count; ++i) {
        if (recorders[i].m_bTaken)
            return {recorders[i].m_bAbandoned ? HandleWaitResult::Abandoned : HandleWaitResult::Signalled, i};
    }
    if (recorders[count].m_bTaken)
        return {HandleWaitResult::Input, 0};
    return {result == WAIT_FAILED ? HandleWaitResult::Failed : HandleWaitResult::Timeout, 0};
}

bool IsWaitableHandle(HANDLE handle)
{
    std::vector<std::shared_ptr<win32::KernelObject>> holders;
    std::vector<win32::Waitable*> objects;
    // Resolving the handle is the whole test; no wait is started here.
    return win32::ResolveWaitables(1, &handle, holders, objects);
}

}  // namespace corvane::corvhw
