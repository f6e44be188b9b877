#pragma once

#include <QString>

#include <deque>
#include <optional>

namespace toolchain {

// The inputs given to the interactions, recalled with Up and Down as a shell does: Up goes to
// the input before the one shown, Down to the one after it, and past the newest back to what was
// being typed when Up was first pressed. An input of several lines is recalled whole.
class InteractionsHistory
{
public:
    // The oldest inputs are forgotten beyond this many.
    static constexpr std::size_t kKept = 1000;

    // Keeps an input that was evaluated, unless it is blank or the same as the newest; recall
    // starts again from the newest.
    void Add(const QString &input);
    // The input before the one shown; `typing` is what the learner has typed, kept when Up leaves
    // it. None when there is no earlier one (the text stays as it is).
    std::optional<QString> Up(const QString &typing);
    // The input after the one shown, or what was typed before the first Up; none when nothing
    // is recalled.
    std::optional<QString> Down();

    std::size_t size() const { return m_inputs.size(); }

private:
    std::deque<QString> m_inputs;
    std::size_t m_position = 0; // == size(): nothing recalled, the learner's own text is shown
    QString m_typing;
};

} // namespace toolchain
