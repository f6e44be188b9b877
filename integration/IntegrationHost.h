#pragma once

#include <string>

class QWidget;

namespace integration {

// What the Tool menu's environment commands need from the window around them.
class IntegrationHost
{
public:
    virtual ~IntegrationHost() = default;

    virtual QWidget *dialogOwner() = 0;                  // owner of the folder browser
    virtual void setStatus(const std::string &text) = 0; // status panel 3 (CP932)
};

} // namespace integration
