/*
 * Verifies a package in steps, from cheap to costly: presence, size, both digests from one read,
 * then the signature over the raw SHA-256 digest. The first step that fails decides the result.
 * The key helpers supply a public key of the length the signature check demands, and Describe
 * turns a result into words.
 */
#include "Update/UpdateUtil/YPackageVerifier.h"

#include "Update/UpdateUtil/UpdateUtility.h"
#include "Update/UpdateUtil/YTools.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr qint64 kBlockSize = 256 * 1024;
constexpr qint64 kSignatureSize = 64;
constexpr qint64 kPublicKeySize = 32;

const char kDefaultPublicKey[] = "00sbLw/maLTjkOVaXJDB+tOMo9x1cMEbnnP3bfe1Knc=";

bool sameDigest(const QByteArray& actual, const QString& expectedHex)
{
  // An empty expected digest matches nothing, so a package described without one is refused
  // instead of skipping the check.
  return !expectedHex.isEmpty() &&
         QString::fromLatin1(actual.toHex()).compare(expectedHex, Qt::CaseInsensitive) == 0;
}

} // namespace

YPackageVerifier::Result YPackageVerifier::Verify(const QString& path, const Expected& expected,
                                                  QString* md5Text)
{
  if (!YTools::IsFileExists(path))
    return Result::Unreadable;
  if (static_cast<quint64>(UpdateUtility::GetFileSize(path)) != expected.size)
    return Result::WrongSize;
  QCryptographicHash md5(QCryptographicHash::Md5);
  QCryptographicHash sha256(QCryptographicHash::Sha256);
  if (!YTools::HashFile(path, kBlockSize, {&md5, &sha256}))
    return Result::Unreadable;
  // Filled before the comparisons, so the caller gets the MD5 even with WrongMd5; the returns
  // above leave it untouched.
  if (md5Text)
    *md5Text = QString::fromLatin1(md5.result().toHex().toUpper());
  if (!sameDigest(md5.result(), expected.md5))
    return Result::WrongMd5;
  if (!sameDigest(sha256.result(), expected.sha256))
    return Result::WrongSha256;
  QFile signature(expected.signaturePath);
  // The file must hold exactly 64 bytes; a signature stored as text or with a trailing newline
  // fails.
  if (!signature.open(QIODevice::ReadOnly) || signature.size() != kSignatureSize)
    return Result::BadSignature;
  // The signed message is the 32 raw digest bytes, not their hexadecimal text.
  if (!VerifySignature(sha256.result(), signature.read(kSignatureSize), expected.publicKey))
    return Result::BadSignature;
  return Result::Ok;
}

bool YPackageVerifier::VerifySignature(const QByteArray& message, const QByteArray& signature,
                                       const QByteArray& publicKey)
{
  if (signature.size() != kSignatureSize || publicKey.size() != kPublicKeySize)
    return false;
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                  static_cast<size_t>(publicKey.size())),
      &EVP_PKEY_free);
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        &EVP_MD_CTX_free);
  // Ed25519 hashes internally, so OpenSSL requires the digest type to be null here.
  if (!key || !context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  // Compared with 1 because OpenSSL may report errors with other nonzero values, which would
  // convert to true.
  return EVP_DigestVerify(context.get(),
                          reinterpret_cast<const unsigned char*>(signature.constData()),
                          static_cast<size_t>(signature.size()),
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<size_t>(message.size())) == 1;
}

QByteArray YPackageVerifier::DefaultPublicKey()
{
  return QByteArray::fromBase64(kDefaultPublicKey);
}

QByteArray YPackageVerifier::PublicKeyFromSetting(const QString& base64)
{
  // Strict decoding matters: by default Qt skips invalid characters, so a damaged text could still
  // yield 32 bytes. An empty text decodes to no bytes and falls to the size test.
  const auto decoded =
      QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != kPublicKeySize)
    return DefaultPublicKey();
  return decoded.decoded;
}

const char* YPackageVerifier::Describe(Result result)
{
  switch (result) {
  case Result::Ok:
    return "verified";
  case Result::Unreadable:
    return "unreadable";
  case Result::WrongSize:
    return "wrong size";
  case Result::WrongMd5:
    return "wrong MD5";
  case Result::WrongSha256:
    return "wrong SHA-256";
  case Result::BadSignature:
    return "bad signature";
  }
  return "";
}
