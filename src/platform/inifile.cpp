#include "platform/inifile.h"
#include "platform/messages.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <QDir>
#include <QFile>
#include <QSaveFile>

struct IniFile::Impl {
  // CSimpleIniA compares sections and keys without regard to case.
  CSimpleIniA ini{true /*UTF-8*/, false /*multi-key*/, false /*multi-line*/};
  QByteArray original; // the file as read
  bool whole = true;   // every line of it was understood
  bool setAside = false;
};

namespace {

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
  d->ini.Reset();
  d->original.clear();
  d->whole = true;
  QFile f(m_path);
  if (!f.open(QIODevice::ReadOnly))
    return;
  d->original = f.readAll();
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

bool IniFile::writeString(const QString &section, const QString &key, const QString &value) {
  if (contains(section, key) && readString(section, key) == value)
    return true;
  d->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
  return save();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value) {
  return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value) {
  return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::save() {
  std::string out;
  if (d->ini.Save(out) < 0)
    return false;
  // A file that was not understood whole is kept aside, once, before it is
  // written over: what the parser skipped may be the shop's settings.
  if (!d->whole && !d->setAside) {
    const QString bak = m_path + QStringLiteral(".bak");
    QSaveFile b(bak);
    if (!b.open(QIODevice::WriteOnly) || b.write(d->original) != d->original.size() || !b.commit())
      return false;
    d->setAside = true;
    msg::info(nullptr, QStringLiteral("设置文件中有程序读不懂的内容：\n%1\n保存设置之前，原来的文件已另存为：\n%2")
                           .arg(QDir::toNativeSeparators(m_path), QDir::toNativeSeparators(bak)));
  }
  QSaveFile f(m_path);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  f.write(out.data(), qint64(out.size()));
  return f.commit();
}
