#pragma once

class QWidget;

namespace platform {

// Puts a window at the centre of the screen's work area, as the forms' "centred" position does.
void centreOnScreen(QWidget &window);

} // namespace platform
