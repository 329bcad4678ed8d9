#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/safefile.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <utility>

struct IniFile::Impl {
  // CSimpleIniA compares sections and keys without regard to case.
  CSimpleIniA ini{true /*UTF-8*/, false /*multi-key*/, false /*multi-line*/};
  QByteArray original; // the file as read
  bool whole = true;   // every line of it was understood
  QString unread;      // why a file that is there could not be read
  bool setAside = false;
  int batches = 0;     // open batches: writes wait for the last to commit
  bool pending = false; // values changed since the last save
  std::string stored;   // the values as saved, while some are pending
  QSet<QString> told;   // keys whose failed save was told once (Tell::OncePerKey)
};

namespace {

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString notSaved(const QString &path, const QString &cause) {
  return QStringLiteral("设置没有保存：\n%1\n原因：%2。").arg(QDir::toNativeSeparators(path), cause);
}

// True when every line is blank, a comment, a section or key=value: a file
// that holds anything else (a NUL byte above all, where parsing used to
// stop) would lose it at the next write.
bool parsesWhole(const QByteArray &data) {
  if (data.contains('\0'))
    return false;
  QByteArrayView text(data);
  if (text.startsWith("\xEF\xBB\xBF"))
    text = text.sliced(3);
  for (const QByteArray &raw : text.toByteArray().split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
      continue;
    if (line.startsWith('[') ? line.contains(']') : line.indexOf('=') > 0)
      continue;
    return false;
  }
  return true;
}

} // namespace

IniFile::IniFile(const QString &path) : d(std::make_unique<Impl>()), m_path(path) { reload(); }

IniFile::~IniFile() = default;

void IniFile::reload() {
  d->pending = false;
  d->ini.Reset();
  d->original.clear();
  d->whole = true;
  d->unread.clear();
  QFile f(m_path);
  if (!f.open(QIODevice::ReadOnly)) {
    // Settings read as empty from a file that is there are not the file's:
    // no save may write them over it.
    if (QFileInfo::exists(m_path) || QFileInfo(m_path).isSymLink())
      d->unread = f.errorString();
    return;
  }
  d->original = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    d->unread = f.errorString();
    d->original.clear();
    return;
  }
  d->whole = parsesWhole(d->original);
  // Keys after a NUL byte still count: the NUL reads as a line break.
  QByteArray text = d->original;
  text.replace('\0', '\n');
  d->ini.LoadData(text.constData(), size_t(text.size()));
}

bool IniFile::contains(const QString &section, const QString &key) const {
  return d->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
  const char *v = d->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
  return v ? QString::fromUtf8(v) : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const {
  bool ok = false;
  const int v = readString(section, key).trimmed().toInt(&ok);
  return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const {
  const QString v = readString(section, key).trimmed().toLower();
  if (v == "1" || v == "true" || v == "yes" || v == "on")
    return true;
  if (v == "0" || v == "false" || v == "no" || v == "off")
    return false;
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? n != 0 : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value, Tell tell) {
  if (contains(section, key) && readString(section, key) == value)
    return true;
  if (!d->pending) {
    d->stored.clear();
    d->ini.Save(d->stored);
    d->pending = true;
  }
  d->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
  if (d->batches > 0)
    return true;
  return store(tell == Tell::OncePerKey ? (section + QLatin1Char('/') + key).toLower() : QString());
}

// Saves the pending values; a failed save drops them again and is told
// (for onceKey only when that key's failure was not told yet).
bool IniFile::store(const QString &onceKey) {
  if (!d->pending)
    return true;
  d->pending = false;
  const QString failure = save();
  if (failure.isEmpty()) {
    d->told.remove(onceKey);
    return true;
  }
  d->ini.Reset();
  d->ini.LoadData(d->stored.data(), d->stored.size());
  if (onceKey.isEmpty() || !d->told.contains(onceKey))
    msg::info(nullptr, failure);
  if (!onceKey.isEmpty())
    d->told.insert(onceKey);
  return false;
}

IniFile::Batch::Batch(IniFile &ini) : m_ini(ini) { ++m_ini.d->batches; }

IniFile::Batch::~Batch() { commit(); }

bool IniFile::Batch::commit() {
  if (std::exchange(m_done, true))
    return true;
  return --m_ini.d->batches > 0 || m_ini.store();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value, Tell tell) {
  return writeString(section, key, QString::number(value), tell);
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value, Tell tell) {
  return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"), tell);
}

// Writes the values to the file; empty, or the message that tells why not.
QString IniFile::save() {
  if (!d->unread.isEmpty())
    return notSaved(m_path, QStringLiteral("原来的文件无法读取（%1），设置不写在它上面").arg(d->unread));
  std::string out;
  if (d->ini.Save(out) < 0)
    return notSaved(m_path, QStringLiteral("内存不足"));
  // A file that was not understood whole is kept aside, once, before it is
  // written over: what the parser skipped may be the shop's settings. A
  // copy kept before of other bytes stays too.
  if (!d->whole && !d->setAside) {
    QString bak = m_path + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(bak) && readAll(bak) != d->original; ++n)
      bak = m_path + QStringLiteral(".bak-%1").arg(n);
    if (const QString cause = QFileInfo::exists(bak) ? QString() : safefile::write(bak, d->original);
        !cause.isEmpty())
      return notSaved(m_path, QStringLiteral("原来的文件不能另存为 %1：%2").arg(QDir::toNativeSeparators(bak), cause));
    d->setAside = true;
    msg::info(nullptr, QStringLiteral("设置文件中有程序读不懂的内容：\n%1\n保存设置之前，原来的文件已另存为：\n%2")
                           .arg(QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(bak)));
  }
  if (const QString cause = safefile::write(m_path, QByteArray(out.data(), qsizetype(out.size())));
      !cause.isEmpty())
    return notSaved(m_path, cause);
  return {};
}
