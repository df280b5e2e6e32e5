/*
 * Checks that SafeAddRef, SafeRelease and GetIdentity cope with null pointers and with COM objects
 * that refuse or throw. A scripted IUnknown plays the peer: its behaviour is fixed at
 * construction, and its public count shows what each helper did to it. An ordinary exception has
 * to come back as 0 or null, while a CThreadExitCode has to reach the caller.
 */
#include "shared/ComHelpers.h"

#include "shared/ThreadExitCode.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvane {

namespace {

// Refuse affects QueryInterface only; AddRef and Release still count under it.
enum class Behaviour { Answer, Refuse, ThrowError, ThrowExit };

// AddRef, Release and QueryInterface answer, refuse or throw as told.
class CScriptedUnknown : public IUnknown {
public:
    explicit CScriptedUnknown(Behaviour behaviour) : m_behaviour(behaviour) {}

    // The out pointer is cleared before anything can throw or refuse, so a failed call leaves null
    // behind. Success hands out a reference of its own through AddRef.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        Act();
        if (m_behaviour == Behaviour::Refuse || riid != IID_IUnknown)
            return E_NOINTERFACE;
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override
    {
        // Acting before counting keeps m_count unchanged when the call throws.
        Act();
        return ++m_count;
    }
    ULONG Release() override
    {
        Act();
        return --m_count;
    }

    // Starts at 1 for the creator's reference. Reaching 0 deletes nothing, because the tests keep
    // these objects on the stack.
    ULONG m_count = 1;

private:
    void Act()
    {
        if (m_behaviour == Behaviour::ThrowError)
            throw std::runtime_error("peer failed");
        if (m_behaviour == Behaviour::ThrowExit)
            ThrowThreadExit(7);
    }

    Behaviour m_behaviour;
};

TEST(ComHelpers, NullPointersAreLeftAlone)
{
    EXPECT_EQ(SafeAddRef(nullptr), 0u);
    EXPECT_EQ(SafeRelease(nullptr), 0u);
    EXPECT_EQ(GetIdentity(nullptr), nullptr);
}

TEST(ComHelpers, SafeReleaseReturnsTheCountOrZeroWhenReleaseThrows)
{
    CScriptedUnknown answering(Behaviour::Answer);
    // Raises the count from 1 to 2, so the SafeRelease below must report 1.
    answering.AddRef();
    EXPECT_EQ(SafeRelease(&answering), 1u);

    CScriptedUnknown throwing(Behaviour::ThrowError);
    EXPECT_EQ(SafeRelease(&throwing), 0u);
}

TEST(ComHelpers, SafeAddRefReturnsTheCountOrZeroWhenAddRefThrows)
{
    CScriptedUnknown answering(Behaviour::Answer);
    EXPECT_EQ(SafeAddRef(&answering), 2u);

    CScriptedUnknown throwing(Behaviour::ThrowError);
    EXPECT_EQ(SafeAddRef(&throwing), 0u);
    // The 0 above means failure, not an empty count: the creator's reference is still there.
    EXPECT_EQ(throwing.m_count, 1u);
}

TEST(ComHelpers, GetIdentityGivesACountedIdentityOrNull)
{
    CScriptedUnknown answering(Behaviour::Answer);
    EXPECT_EQ(GetIdentity(&answering), &answering);
    // One reference from construction plus one taken by QueryInterface on behalf of GetIdentity's
    // caller.
    EXPECT_EQ(answering.m_count, 2u);

    CScriptedUnknown refusing(Behaviour::Refuse);
    EXPECT_EQ(GetIdentity(&refusing), nullptr);
    CScriptedUnknown throwing(Behaviour::ThrowError);
    EXPECT_EQ(GetIdentity(&throwing), nullptr);
}

TEST(ComHelpers, ThreadExitPassesThroughAll)
{
    CScriptedUnknown exiting(Behaviour::ThrowExit);
    // Swallowing this exception like a runtime_error would keep the thread running after it was
    // told to end.
    EXPECT_THROW(SafeAddRef(&exiting), CThreadExitCode);
    EXPECT_THROW(SafeRelease(&exiting), CThreadExitCode);
    EXPECT_THROW(GetIdentity(&exiting), CThreadExitCode);
}

}  // namespace

}  // namespace corvane
