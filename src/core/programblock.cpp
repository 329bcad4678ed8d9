/*
 * Maps the single-instance check onto its message and tells the caller whether to stop.
 */
#include "core/programblock.h"
#include "platform/messages.h"
#include "platform/singleinstance.h"

bool refuseSecondInstance(SingleInstance &instance) {
  switch (instance.check()) {
  case SingleInstance::State::MainWindowOpen:
    msg::system(QStringLiteral("该程序已经有一个在运行中！"), QStringLiteral("运行"));
    return true;
  case SingleInstance::State::AlreadyRunning:
    msg::info(nullptr, QStringLiteral("程序已经运行!"));
    return true;
  case SingleInstance::State::First:
    break;
  }
  // Only State::First lets the start go on.
  return false;
}
