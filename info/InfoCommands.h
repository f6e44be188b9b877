#pragma once

// The Help menu's commands: each shows its window modally, built fresh for the showing.
namespace info {

void HelpMenuHelpClick();
void HelpMenuAboutClick();

} // namespace info
