// The program as main() assembles it: the main window's sheets of every
// subsystem, the dialogs and forms that hang on it, the wait box of long
// work, the report preview and designer. Tests that must see what a user
// gets build the program through this same function.
#pragma once

void installProgram();
