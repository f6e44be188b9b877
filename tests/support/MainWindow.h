#pragma once

// The main window with every subsystem it lends to tests.
#include "documents/FileCommands.h"
#include "documents/Pages.h"
#include "documents/SubFileHistory.h"
#include "editor/Appearance.h"
#include "editor/EditCommands.h"
#include "editor/FindDialog.h"
#include "editor/Keys.h"
#include "editor/PrintCommands.h"
#include "editor/SearchCommands.h"
#include "integration/EnvironmentCommands.h"
#include "shell/Main.h"
#include "toolchain/JavaCommands.h"
