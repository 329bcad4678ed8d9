// The program block's single-instance steps.
#pragma once

class SingleInstance;

// Runs the window check and the lock of a starting program. When another
// copy runs, shows the matching message and returns true (the caller stops).
bool refuseSecondInstance(SingleInstance &instance);
