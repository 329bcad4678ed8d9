// Started by tst_singleinstance as a second copy of the program: runs the
// single-instance steps of the program start and prints what it showed.
#include "core/programblock.h"
#include "platform/singleinstance.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  MessageRecorder rec;
  SingleInstance instance(app.arguments().value(1));
  const bool refused = refuseSecondInstance(instance);
  std::printf("%s", refused ? "refused" : "first");
  for (const auto &m : rec.messages())
    std::printf("|%s:%s", m.caption.toUtf8().constData(), m.text.toUtf8().constData());
  std::printf("\n");
  return 0;
}
