#pragma once
// Command-language script text the host has the switcher run (message 0x11, four zero
// bytes, the text and a terminating zero). The switcher keeps every text it was given, in
// order; a message of any other form is refused. Single-threaded.

#include "tools/switchersim/SimTable.h"

#include <string>

namespace switchersim {

class ScriptTable : public SimTable {
public:
    static constexpr std::uint8_t kScriptText = 0x11;

    bool Handles(std::uint8_t messageCode) const override;
    std::vector<std::uint8_t> Answer(std::span<const std::uint8_t> message) override;

    const std::vector<std::string>& Scripts() const { return scripts_; }

private:
    std::vector<std::string> scripts_;
};

}  // namespace switchersim
