// Opening the main window in a test, and putting the program's test hooks
// back when a test ends.
#pragma once

#include <QStringList>
#include <memory>

class TFrm_shopmanage;
class Tfrmjxclogin;

enum class Shown { Hidden, Active };

// Logs in as the built-in user when rights is {"all"}, otherwise as the
// clerk "clerk" (name 店员) holding exactly the named grants, and opens the
// main window with its clock stopped. Shown::Active shows it and waits until
// it is active; a window that does not get there throws, which fails the
// test at its setup instead of letting it run on a half-made window.
std::unique_ptr<TFrm_shopmanage> openMainWindow(Tfrmjxclogin *login, const QStringList &rights,
                                                Shown shown = Shown::Hidden);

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
