// Control frames must not wait behind data frames that the full window holds back.
#include "ScriptedPeer.h"

#include <gmock/gmock.h>

namespace corvane::corvhw {

using ::testing::ElementsAre;

namespace {

class LinkControlAheadTest : public ScriptedPeer {};

// The acknowledgement of B is lost while a fifth request waits: the enquiry for B and the
// resynchronisation's reject still go out, and the waiting request follows once B is answered.
TEST_F(LinkControlAheadTest, EnquiryAndRejectPassDataHeldByTheWindow)
{
    for (LinkRequestToken token = 1; token <= 5; ++token)
        Send(token);
    Drain();

    Receive(Ack(2));
    link.SendReject();
    EXPECT_THAT(Drain(), ElementsAre(Enquiry(1), Reject(1)));

    Receive(Ack(1));
    EXPECT_THAT(Drain(), ElementsAre(Data(5, {5})));
}

}  // namespace

}  // namespace corvane::corvhw
