#include "platform/Errors.h"

#include "platform/Dialogs.h"

#include <QApplication>

namespace platform {

void showErrorMessage(const std::string &message)
{
    dialogs().showError(QApplication::activeWindow(), message);
}

} // namespace platform
