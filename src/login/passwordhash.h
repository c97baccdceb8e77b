#pragma once

#include <QString>

// Login passwords stored as argon2id hashes (libsodium's crypto_pwhash_str format).
namespace PasswordHash {
bool isHash(const QString& value);
// Empty when libsodium cannot make the hash (out of memory).
QString hash(const QString& password);
bool verify(const QString& hash, const QString& password);
} // namespace PasswordHash
