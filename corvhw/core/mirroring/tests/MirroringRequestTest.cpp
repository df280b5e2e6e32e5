/*
 * Checks that a mirroring request reports its outcome to its completion exactly once, whether it
 * is acknowledged, refused, sent off line or disposed of unsent. A fake owner plays the sender:
 * SendRequest takes the request and CompleteSent finishes it with a status. The owner's pending
 * count must be 0 at the end of each case, also when the constructor throws.
 */
#include "corvhw/core/mirroring/MirroringRequest.h"

#include "corvhw/link/requests/tests/FakeRequestOwner.h"

#include "shared/StatusCodes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace corvane::corvhw {

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(MirroringRequestTest, TheCompletionHearsTheStatusOnce)
{
    struct SCase {
        const char* name;
        BOOL onLine;
        BOOL sent;  // the owner sends it; else it is disposed of unsent
        HRESULT status;
        HRESULT heard;
    };
    const SCase cases[] = {
        {"acknowledged", TRUE, TRUE, S_OK, S_OK},
        {"refused by the switcher", TRUE, TRUE, kSwitcherErrorBase, kSwitcherErrorBase},
        {"off line", FALSE, TRUE, S_OK, E_FAIL},
        {"gone unsent", TRUE, FALSE, S_OK, E_FAIL},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeRequestOwner owner;
        owner.onLine = c.onLine;
        std::vector<HRESULT> heard;
        const Bytes message{0x08, 0xEE};
        // Not deleted here, so the test must not touch the pointer after SendRequest or Dispose.
        auto* request = new CMirroringRequest(owner, message, [&](HRESULT status) { heard.push_back(status); });
        EXPECT_EQ(Bytes(request->GetMessage().begin(), request->GetMessage().end()), message);
        if (!c.sent) {
            request->Dispose();
        } else {
            owner.SendRequest(request);
            // Off line nothing may reach sent, so E_FAIL has to be heard from SendRequest itself.
            if (!owner.sent.empty())
                owner.CompleteSent(c.status);
        }
        EXPECT_EQ(heard, std::vector<HRESULT>{c.heard});
        EXPECT_EQ(owner.pending, 0);
    }
}

TEST(MirroringRequestTest, AMessageTooLongIsRefused)
{
    CFakeRequestOwner owner;
    // One byte over the limit, the shortest message that must be refused.
    const Bytes message(CMirroringRequest::kMaxMessageSize + 1, 0x09);
    EXPECT_THROW(CMirroringRequest(owner, message, {}), std::length_error);
    EXPECT_EQ(owner.pending, 0);
}

}  // namespace

}  // namespace corvane::corvhw
