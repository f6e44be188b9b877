#pragma once

#include "toolchain/Interactions.h"

#include <QString>

#include <vector>

// What the interactions pane shows of an input and its answer, as lines of text with their kind,
// and whether an input plainly goes on. No widgets.
namespace toolchain {

class ExplanationTable;

// One line of the pane's transcript.
struct InteractionLine
{
    enum class Kind {
        Input,       // what the learner typed, after its prompt
        Value,       // a value with its type, a declaration
        Output,      // what the input wrote on System.out
        ErrorOutput, // what it wrote on System.err
        Error,       // javac's error, an exception, a line of its place or trace
        Explanation, // the explanations table's words for the error above
        Note,        // what Quorva says: stopped, reset, the state lost
    };
    Kind kind = Kind::Note;
    QString text;

    bool operator==(const InteractionLine &) const = default;
};

// The prompts before the first line of an input and before each line that continues it.
QString InteractionPrompt();
QString InteractionContinuationPrompt();

// The lines an input shows as typed: its first after the prompt, the rest after the
// continuation prompt.
std::vector<InteractionLine> InputLines(const QString &source);

// True when `source` cannot be complete as it stands, so that Return goes on to the next line
// without asking the helper: a bracket, a block comment or a text block is still open. A string
// or character literal left open on its line is no reason (javac reports it).
bool InputPlainlyUnfinished(const QString &source);

// The most lines of output one answer shows; what comes after is said to be left out.
inline constexpr int kShownOutputLines = 2000;

// The lines of the answer to `source`: values as "$1 ==> 2 (int)", declarations, output, errors
// with the place they point at and, under each, its explanation from `table` (none: no
// explanations), then what happened to the input (stopped, its output limited, the state lost,
// a failure). `outputLimit`: the bytes of output the helper keeps for one input, named when it
// was passed.
std::vector<InteractionLine> AnswerLines(const InteractionAnswer &answer,
                                         const QString &source,
                                         const ExplanationTable *table,
                                         std::size_t outputLimit);

// The lines of the answer to a reset that followed a compile: that the earlier declarations are
// gone, which classes of the learner can be used, and the errors met in declaring them.
std::vector<InteractionLine> ResetLines(const InteractionAnswer &answer,
                                        const ExplanationTable *table);

} // namespace toolchain
