#include "platform/report/reporttemplates.h"

#include "platform/messages.h"
#include "platform/programfolder.h"
#include "platform/report/report.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

// The resources live in a static library: nothing references them unless
// someone asks for them by name, so the linker would drop them.
static void initTemplateResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(templates);
    return true;
  }();
  Q_UNUSED(done);
}

namespace reporttemplates {

namespace {

// The shipped name spelled as the program spells it, or empty.
QString shippedName(const QString &fileName) {
  for (const QString &n : Report::templateFileNames())
    if (n.compare(fileName, Qt::CaseInsensitive) == 0)
      return n;
  return QString();
}

QString folderPath(const QString &folder) {
  if (folder.isEmpty())
    return programfolder::path();
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool writeFile(const QString &path, const QByteArray &text) { return safefile::write(path, text).isEmpty(); }

// Once a run for each file: every print of it would say the same again.
void tellDefaultInUse(const QString &path, const QString &why) {
  static QSet<QString> told;
  if (told.contains(path))
    return;
  told.insert(path);
  msg::info(nullptr, QStringLiteral("报表模板文件“%1”无法读取：%2\n本次打印使用程序自带的默认模板；"
                                    "您的文件保留原样，没有被改动或覆盖。")
                         .arg(QDir::toNativeSeparators(path), why));
}

} // namespace

QByteArray defaultText(const QString &fileName) {
  const QString name = shippedName(fileName);
  if (name.isEmpty())
    return QByteArray();
  initTemplateResources();
  QFile f(QStringLiteral(":/templates/") + name);
  if (!f.open(QIODevice::ReadOnly))
    return QByteArray();
  return f.readAll();
}

bool hasDefault(const QString &fileName) { return !defaultText(fileName).isEmpty(); }

QStringList installMissing(const QString &folder) {
  const QString dir = folderPath(folder);
  QStringList copied;
  for (const QString &name : Report::templateFileNames()) {
    const QString path = dir + name;
    if (QFile::exists(path))
      continue;
    if (writeFile(path, defaultText(name)))
      copied << name;
  }
  return copied;
}

bool loadTemplate(Report &report, const QString &fileName, const QString &folder) {
  const QString path = folderPath(folder) + fileName;
  const QByteArray shipped = defaultText(fileName);
  if (!QFile::exists(path) && !shipped.isEmpty())
    writeFile(path, shipped); // when the folder is read-only the default still prints from memory
  if (report.loadFromFile(path))
    return true;
  // The error of the load stays: it tells why the default is in use.
  const QString why = report.errorString();
  // A file that is there is the user's: what stands in for it is marked, so
  // that no save writes it over the file.
  const QString refused = QFileInfo::exists(path) ? why : QString();
  if (!shipped.isEmpty() && report.setTemplateText(shipped)) {
    report.setFileName(path);
    report.setRefusedReason(refused);
    if (!refused.isEmpty())
      tellDefaultInUse(path, why);
    return true;
  }
  report.clear();
  report.setFileName(path);
  report.setRefusedReason(refused);
  return false;
}

} // namespace reporttemplates
