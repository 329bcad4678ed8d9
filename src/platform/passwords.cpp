/*
 * Wraps libsodium password hashing: hash makes a storable string and verify checks a password
 * against one, with an empty string standing for no password on both sides; both set up the
 * library first.
 */
#include "platform/passwords.h"
#include "platform/errors.h"

#include <sodium.h>

namespace passwords {

namespace {
void init() {
  // The static runs sodium_init once per process, so after a failed start every later call throws
  // again.
  static const bool ok = sodium_init() >= 0;
  if (!ok)
    throw Error(QStringLiteral("密码加密组件无法启动"));
}
} // namespace

QString hash(const QString &password) {
  if (password.isEmpty())
    return {};
  init();
  const QByteArray pw = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw Error(QStringLiteral("加密密码时内存不足"));
  return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &password) {
  if (stored.isEmpty())
    return password.isEmpty();
  if (password.isEmpty())
    return false;
  init();
  const QByteArray s = stored.toLatin1();
  const QByteArray pw = password.toUtf8();
  return crypto_pwhash_str_verify(s.constData(), pw.constData(), quint64(pw.size())) == 0;
}

} // namespace passwords
