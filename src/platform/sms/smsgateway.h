// The SMS gateway: a shared library beside the program that offers five C
// functions (Register, UnRegister, SendSMS, SendScheSMS, GetBalance), each
// taking zero-terminated UTF-8 strings and returning a result code, 1 on
// success. The library is opened with dlopen on first use; when it cannot
// be opened every call returns -1 and loadError() says which file was
// looked for.
#pragma once

#include <QString>

class SmsGateway {
public:
  // The file name looked for beside the program.
  static constexpr const char *libraryName = "libEUCPComm.so";
  // The program folder's copy of the library.
  static QString defaultPath();

  explicit SmsGateway(const QString &path = defaultPath());
  ~SmsGateway();
  SmsGateway(const SmsGateway &) = delete;
  SmsGateway &operator=(const SmsGateway &) = delete;

  QString path() const { return m_path; }
  // Opens the library and resolves the five functions; true when all are
  // there. Called by every function below.
  bool load();
  // Why load() failed (empty when it did not).
  QString loadError() const { return m_error; }

  int Register(const QString &serial, const QString &password, const QString &company, const QString &contact,
               const QString &phone, const QString &mobile, const QString &email, const QString &fax,
               const QString &address, const QString &postCode);
  int UnRegister(const QString &serial);
  int SendSMS(const QString &serial, const QString &mobiles, const QString &content, const QString &priority);
  int SendScheSMS(const QString &serial, const QString &mobiles, const QString &content, const QString &sendTime);
  // On result 1 *balance gets the text the library wrote (at most 10 bytes).
  int GetBalance(const QString &serial, QString *balance);

  // The message shown for a result code.
  static QString resultMessage(int code);

private:
  using Fn1 = int (*)(const char *);
  using Fn4 = int (*)(const char *, const char *, const char *, const char *);
  using Fn10 = int (*)(const char *, const char *, const char *, const char *, const char *, const char *,
                       const char *, const char *, const char *, const char *);
  using FnBalance = int (*)(const char *, char *);

  // Loads the library and calls its function with the texts in UTF-8; -1
  // when the library cannot be loaded.
  template <typename Fn, typename... Texts> int call(Fn SmsGateway::*fn, const Texts &...texts) {
    if (!load())
      return -1;
    return (this->*fn)(texts.toUtf8().constData()...);
  }

  QString m_path;
  QString m_error;
  void *m_handle = nullptr;
  Fn10 m_register = nullptr;
  Fn1 m_unregister = nullptr;
  Fn4 m_send = nullptr;
  Fn4 m_sendScheduled = nullptr;
  FnBalance m_balance = nullptr;
};
