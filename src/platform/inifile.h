// The settings file filename.ini: sections and keys matched without regard
// to case, UTF-8 text. Every write is saved at once (a temporary file, then
// a rename), so a crash never leaves a half-written file. A file with lines
// the parser does not understand (NUL bytes, stray text) is copied to
// filename.ini.bak before the first write, and the user is told once.
#pragma once

#include <QString>
#include <memory>

class IniFile {
public:
  explicit IniFile(const QString &path);
  ~IniFile();
  IniFile(const IniFile &) = delete;
  IniFile &operator=(const IniFile &) = delete;

  const QString &fileName() const { return m_path; }
  // Reads the file again (a missing or unreadable file is an empty one).
  void reload();

  bool contains(const QString &section, const QString &key) const;
  QString readString(const QString &section, const QString &key, const QString &def = {}) const;
  // A value that is not a whole number gives def.
  int readInteger(const QString &section, const QString &key, int def = 0) const;
  // "1"/"true"/"yes"/"on" (any case) are true, "0"/"false"/"no"/"off" false, else def.
  bool readBool(const QString &section, const QString &key, bool def = false) const;

  // Each writer saves only when the stored value differs. Returns false when
  // the file could not be written.
  bool writeString(const QString &section, const QString &key, const QString &value);
  bool writeInteger(const QString &section, const QString &key, int value);
  bool writeBool(const QString &section, const QString &key, bool value);

private:
  bool save();
  struct Impl;
  std::unique_ptr<Impl> d;
  QString m_path;
};
