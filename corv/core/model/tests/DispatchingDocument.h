// A test document that owns its centralized dispatcher, as the configuration document does, so
// that clients of other processes can reach its objects by their cookies.
#pragma once

#include "corv/core/model/tests/ModelFixture.h"

#include "shared/automation/VectorDispatcher.h"

namespace corvane::corv {

namespace model_test {

// Whoever else holds the dispatcher (an apartment that publishes it, say) lets go before the
// document ends.
class CDispatchingDocument : public CTestDocument {
public:
    CDispatchingDocument() : m_pDispatcher(new CVectorDispatcher(GetIDispatch(FALSE))) {}
    ~CDispatchingDocument() override { m_pDispatcher->Release(); }
    CDispatchingDocument(const CDispatchingDocument&) = delete;
    CDispatchingDocument& operator=(const CDispatchingDocument&) = delete;

    // Without a reference.
    CVectorDispatcher* GetCentralizedDispatcher() const { return m_pDispatcher; }

private:
    CVectorDispatcher* m_pDispatcher;
};

}  // namespace model_test

}  // namespace corvane::corv
