#include "platform/inifile.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <QFile>
#include <QSaveFile>

struct IniFile::Impl {
  // CSimpleIniA compares sections and keys without regard to case.
  CSimpleIniA ini{true /*UTF-8*/, false /*multi-key*/, false /*multi-line*/};
};

IniFile::IniFile(const QString &path) : d(std::make_unique<Impl>()), m_path(path) { reload(); }

IniFile::~IniFile() = default;

void IniFile::reload() {
  d->ini.Reset();
  QFile f(m_path);
  if (!f.open(QIODevice::ReadOnly))
    return;
  const QByteArray data = f.readAll();
  d->ini.LoadData(data.constData(), size_t(data.size()));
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
  QSaveFile f(m_path);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  f.write(out.data(), qint64(out.size()));
  return f.commit();
}
