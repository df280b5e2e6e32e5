/*
 * Looks up the system model code behind the digit a prompt shows: '6' gives 2, while '0' and '4'
 * have no entry and give 0.
 */
#include "tools/switchersim/SimulatorConfig.h"

namespace switchersim {
namespace {

struct DigitModel {
    char digit;
    int modelCode;
};

constexpr DigitModel kDigitModels[] = {
    {'1', 7}, {'2', 8}, {'3', 6}, {'5', 1}, {'6', 2}, {'7', 3}, {'8', 4}, {'9', 5},
};

}  // namespace

int ModelCodeOfDigit(char digit)
{
    for (const DigitModel& entry : kDigitModels) {
        if (entry.digit == digit) {
            return entry.modelCode;
        }
    }
    return 0;
}

}  // namespace switchersim
