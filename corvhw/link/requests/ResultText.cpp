/*
 * Stores a transfer's result as an optional text and a code, where setting a text resets the code
 * to -1 but setting a code keeps a text already there.
 */
#include "corvhw/link/requests/ResultText.h"

namespace corvane::corvhw {

void CResultText::SetText(std::span<const std::uint8_t> bytes)
{
    m_text.emplace(bytes.begin(), bytes.end());
    m_nCode = -1;
}

void CResultText::SetCode(LONG code)
{
    if (!m_text)
        m_text.emplace();
    m_nCode = code;
}

void CResultText::Free()
{
    m_text.reset();
    m_nCode = 0;
}

// The span views the stored bytes, so it is valid only until the next SetText or Free.
std::span<const std::uint8_t> CResultText::GetText() const
{
    if (!m_text)
        return {};
    return *m_text;
}

}  // namespace corvane::corvhw
