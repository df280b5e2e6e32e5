// The kit's recording sink as these tests read it: its calls as text ("dispid(arg, ...)", DISPID
// in hex, the arguments in call order), an HRESULT answer to every call it does not lack (S_OK
// unless told otherwise, so that it can stand for a sink whose process is gone), and onInvoke
// run inside each call (to unadvise itself, say).
#pragma once

#include "tests/kit/RecordingSink.h"

#include <functional>
#include <string>
#include <vector>

namespace corvane::corvhw {

namespace object_test {

using testkit::Describe;
using testkit::Hex;

class RecordingSink final : public testkit::CRecordingSink {
public:
    RecordingSink()
    {
        CRecordingSink::onInvoke = [this](DISPPARAMS&) {
            calls.push_back(CRecordingSink::calls.back().text);
            if (onInvoke)
                onInvoke();
            answerHresult = answer;
        };
    }

    std::vector<std::string> calls;
    HRESULT answer = S_OK;
    std::function<void()> onInvoke;
};

}  // namespace object_test

}  // namespace corvane::corvhw
