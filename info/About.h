#pragma once

#include "info/InfoWindow.h"

#include "ui_About.h"

namespace info {

// The version window: product name, version and a one-line notice over an OK button, which
// Enter presses.
class TAboutBox : public InfoWindow, private Ui::TAboutBox
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *owner = nullptr);
};

} // namespace info
