#pragma once
// What one simulated switcher controller is: model, software, capacity, users, line rate.

#include "tools/switchersim/CapacityBlock.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace switchersim {

struct SimUser {
    long number = 0;
    std::string password;
    bool systemManager = true;
};

// System model code (1..8) shown by a prompt digit; 0 for a digit no model uses.
int ModelCodeOfDigit(char digit);

struct SimulatorConfig {
    char modelDigit = '6';            // the prompt reads "ZV6<digit>00 > "
    std::uint16_t revision = 0x0680;  // major * 256 + minor, shown as "6.80"
    std::uint16_t specificationVersion = 640;
    std::uint16_t capacityRevision = 0x0280;  // the block's two revision numbers
    CapacityValues capacity = ModelCapacity(ModelCodeOfDigit('6'));
    std::vector<SimUser> users = {{1, "", true}};
    std::uint32_t lineRate = 9600;
    // The switcher's clock at power-up.
    std::chrono::sys_seconds systemTime = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};
};

}  // namespace switchersim
