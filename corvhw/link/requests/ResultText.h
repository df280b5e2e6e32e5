// CResultText: the result a transfer keeps for its caller: the raw text the switcher sent
// (its code then -1), or a code with an empty text. Main thread only.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace corvane::corvhw {

class CResultText {
public:
    // Replaces the text; the code becomes -1.
    void SetText(std::span<const std::uint8_t> bytes);
    // Sets the code; an empty text is made when there is none.
    void SetCode(LONG code);
    // No result: no text, code 0.
    void Free();

    BOOL HasText() const { return m_text.has_value(); }
    // Empty when there is none.
    std::span<const std::uint8_t> GetText() const;
    LONG GetCode() const { return m_nCode; }

private:
    std::optional<std::vector<std::uint8_t>> m_text;
    LONG m_nCode = 0;
};

}  // namespace corvane::corvhw
