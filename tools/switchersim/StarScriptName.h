#pragma once
// The name of the star script, the script the switcher runs on its own: the host sets it
// (0xB1, the length n in 16 bits, then n bytes: the name one byte a character and a
// closing 0; n 0 for none), and every host hears it in the status record of the same
// form. A message of another form is refused. Single-threaded.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace switchersim {

class StarScriptName {
public:
    static constexpr std::uint8_t kCode = 0xB1;

    struct Outcome {
        std::int32_t result = 0;           // 0, or negative for a general failure
        std::vector<std::uint8_t> status;  // the status record of the name; empty on a refusal
    };

    // `message` starts with kCode.
    Outcome Apply(std::span<const std::uint8_t> message);

    // None until a name is set, and after it is cleared.
    const std::optional<std::string>& Name() const { return name_; }

private:
    std::optional<std::string> name_;
};

}  // namespace switchersim
