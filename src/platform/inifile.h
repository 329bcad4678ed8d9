// The settings file filename.ini: sections and keys matched without regard
// to case, UTF-8 text. Every write is saved at once (a temporary file, synced,
// then a rename), so a crash never leaves a half-written file. A save that
// fails (a full disk, no right to write) is told to the user with the file and
// the cause, and the values it would have stored are dropped again, so what
// is read afterwards is what the file holds. A file with lines the parser
// does not understand (NUL bytes, stray text) is copied to filename.ini.bak
// (filename.ini.bak-2, ... when a copy of other bytes is there already)
// before the first write, and the user is told once. A file that is there
// but cannot be read is never written over: every save fails with the cause.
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

  // Whom a failed save is told: every time (an action of the user's), or
  // once for the key until it is saved again (a write made on every key
  // stroke or by a timer, which would otherwise repeat the message).
  enum class Tell { Always, OncePerKey };

  // Each writer saves only when the stored value differs. Returns false when
  // the file could not be written (the user has been told why).
  bool writeString(const QString &section, const QString &key, const QString &value, Tell tell = Tell::Always);
  bool writeInteger(const QString &section, const QString &key, int value, Tell tell = Tell::Always);
  bool writeBool(const QString &section, const QString &key, bool value, Tell tell = Tell::Always);

  // The writes of one action (a dialog's 确定), saved together when the batch
  // commits: all of them or none, and a failure is told once. Writes inside
  // return true; commit() (or the end of the batch) gives the result.
  class Batch {
  public:
    explicit Batch(IniFile &ini);
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
    // Saves what changed; false when the save failed.
    bool commit();

  private:
    IniFile &m_ini;
    bool m_done = false;
  };

private:
  QString save();
  bool store(const QString &onceKey = {});
  struct Impl;
  std::unique_ptr<Impl> d;
  QString m_path;
};
