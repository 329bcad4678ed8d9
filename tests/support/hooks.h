// Putting the program's test hooks back when a test ends.
#pragma once

// Puts back every hook a test may install: the sheet factory, the modal
// runners, the preview and designer hooks, the document-number letters.
// Call it from cleanup().
void resetHooks();

// The same when it goes out of scope, for a test function that installs a
// hook of its own: no hook outlives the test that set it, failed or not.
class HookReset {
public:
  HookReset() = default;
  ~HookReset() { resetHooks(); }
  HookReset(const HookReset &) = delete;
  HookReset &operator=(const HookReset &) = delete;
};
