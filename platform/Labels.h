#pragma once

class QLabel;
class QWidget;

// The forms are laid out for the Windows fonts they name; the installed fonts that stand in for
// them can be wider or taller, and a label must still show its whole text.
namespace platform {

// Grows a label that is too small for its text, never shrinking it, as a self-sizing label
// does: a left-aligned label keeps its left edge, a centred one its centre, a right-aligned one
// its right edge, and every one its top; it stays inside its parent where it fits there.
void growToText(QLabel &label);
// The same for every label of a form that shows a text.
void growLabelsToText(QWidget &form);

} // namespace platform
