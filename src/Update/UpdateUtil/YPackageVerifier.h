// Checks a downloaded update package before it may stay on disk: its size,
// MD5 and SHA-256 digests, and a detached Ed25519 signature. The signature
// covers the package's raw SHA-256 digest, so the package streams through
// once and never sits in memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class YPackageVerifier {
public:
  struct Expected {
    quint64 size = 0;
    QString md5;           // hexadecimal, any case
    QString sha256;        // hexadecimal, any case
    QString signaturePath; // 64 raw bytes
    QByteArray publicKey;  // 32 raw bytes
  };
  enum class Result { Ok, Unreadable, WrongSize, WrongMd5, WrongSha256, BadSignature };

  // md5 receives the file's MD5 (upper-case hexadecimal) once it is known.
  static Result Verify(const QString& path, const Expected& expected, QString* md5 = nullptr);
  static bool VerifySignature(const QByteArray& message, const QByteArray& signature,
                              const QByteArray& publicKey);
  // The key the release packages are signed with, unless a setting replaces it.
  static QByteArray DefaultPublicKey();
  // Base64 of 32 raw bytes; an empty or malformed text gives the default.
  static QByteArray PublicKeyFromSetting(const QString& base64);
  static const char* Describe(Result result);
};
