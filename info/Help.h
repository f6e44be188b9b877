#pragma once

#include "info/InfoWindow.h"

#include "ui_Help.h"

namespace info {

// The help text window: a fixed-size dialog holding the read-only help text.
class THelpForm : public InfoWindow, private Ui::THelpForm
{
    Q_OBJECT

public:
    explicit THelpForm(QWidget *owner = nullptr);

    // The help text, one line per "\n", without a final line break.
    static QString helpText();
};

} // namespace info
