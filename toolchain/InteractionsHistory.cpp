/*
 * Keeps a capped deque of evaluated inputs and a recall position. Up saves the typed text when it
 * leaves the end, Down returns that text on reaching the end again, and Add moves the position
 * back to the end.
 */
#include "toolchain/InteractionsHistory.h"

namespace toolchain {

void InteractionsHistory::Add(const QString &input)
{
    if (!input.trimmed().isEmpty() && (m_inputs.empty() || m_inputs.back() != input)) {
        m_inputs.push_back(input);
        if (m_inputs.size() > kKept)
            m_inputs.pop_front();
    }
    m_position = m_inputs.size();
    m_typing.clear();
}

std::optional<QString> InteractionsHistory::Up(const QString &typing)
{
    if (m_position == 0)
        return std::nullopt;
    if (m_position == m_inputs.size())
        m_typing = typing;
    return m_inputs[--m_position];
}

std::optional<QString> InteractionsHistory::Down()
{
    if (m_position >= m_inputs.size())
        return std::nullopt;
    ++m_position;
    // With 2 inputs at position 1, Down moves to 2, which equals size, and returns the saved
    // typing.
    return m_position == m_inputs.size() ? m_typing : m_inputs[m_position];
}

} // namespace toolchain
