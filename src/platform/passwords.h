// Password hashing (libsodium crypto_pwhash_str). Passwords are never stored
// or compared in the clear.
#pragma once

#include <QString>

namespace passwords {

// A hash string for storing; an empty password is stored as "" (no password).
QString hash(const QString &password);
// True when password matches the stored value ("" matches only "").
bool verify(const QString &stored, const QString &password);

} // namespace passwords
