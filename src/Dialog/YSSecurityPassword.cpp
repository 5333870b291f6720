#include "Dialog/YSSecurityPassword.h"

#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "PDF/DUOwned.h"

#include <folvane/du.h>

#include <QByteArray>
#include <QString>

#include <cstring>
#include <string.h>

namespace {

constexpr qsizetype kUnicodeCharacterLimit = 127;
constexpr size_t kMaxBytes = DD_STD_SECURITY_PASSWORD_SIZE - 1;

const QString& restrictedCharacters()
{
  static const QString set =
      QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'()+,-./:=? ");
  return set;
}

void wipe(QByteArray& bytes)
{
  if (!bytes.isEmpty() && bytes.isDetached())
    explicit_bzero(bytes.data(), static_cast<size_t>(bytes.size()));
  bytes.clear();
}

} // namespace

YSPasswordBytes::~YSPasswordBytes()
{
  explicit_bzero(bytes_, sizeof bytes_);
}

void YSPasswordBytes::assign(const char* bytes, size_t length)
{
  explicit_bzero(bytes_, sizeof bytes_);
  length_ = length < kMaxBytes ? length : kMaxBytes;
  if (length_)
    std::memcpy(bytes_, bytes, length_);
}

bool YSPasswordBytes::operator==(const YSPasswordBytes& other) const
{
  return length_ == other.length_ && std::memcmp(bytes_, other.bytes_, length_) == 0;
}

QString YSPreparePassword(const QString& typed, int level)
{
  QString prepared = typed.normalized(QString::NormalizationForm_KC);
  if (level >= 4) {
    // Characters, not UTF-16 units: a pair is never split.
    qsizetype units = 0;
    for (qsizetype count = 0; units < prepared.size() && count < kUnicodeCharacterLimit; ++count)
      units += prepared.at(units).isHighSurrogate() && units + 1 < prepared.size() ? 2 : 1;
    if (units < prepared.size()) {
      QString cut = prepared.left(units);
      YSWipeString(prepared);
      return cut;
    }
  }
  return prepared;
}

bool YSPasswordIsRestricted(const QString& password)
{
  const QString& set = restrictedCharacters();
  for (const QChar c : password) {
    if (!set.contains(c))
      return false;
  }
  return true;
}

bool YSPasswordToRecordBytes(const QString& prepared, int level, YSPasswordBytes* out)
{
  if (level >= 4) {
    QByteArray utf8 = prepared.toUtf8();
    size_t length = static_cast<size_t>(utf8.size());
    if (length > kMaxBytes) {
      length = kMaxBytes;
      while (length > 0 && (static_cast<unsigned char>(utf8.at(length)) & 0xC0) == 0x80)
        --length;
    }
    out->assign(utf8.constData(), length);
    wipe(utf8);
    return true;
  }
  return CallInEngineFrame([&] {
    DUOwnedText text(ASTextFromString(prepared));
    if (!text)
      DURaise(DU_ERR_BAD_PARAMETER);
    const int32_t encoding = DUTextGetBestEncoding(text.get(), 0);
    const char* bytes = DUTextGetEncoded(text.get(), encoding);
    out->assign(bytes, bytes ? strnlen(bytes, kMaxBytes) : 0);
    // The engine's copy goes with the text; blank it first.
    ASTextSetString(text.get(), QString(prepared.size(), QChar(u' ')));
  });
}

void YSCopyPasswordField(char (&field)[DD_STD_SECURITY_PASSWORD_SIZE], const YSPasswordBytes& bytes)
{
  explicit_bzero(field, sizeof field);
  std::memcpy(field, bytes.data(), bytes.size());
}

void YSWipeString(QString& text)
{
  if (!text.isEmpty() && text.isDetached())
    explicit_bzero(text.data(), static_cast<size_t>(text.size()) * sizeof(QChar));
  text.clear();
}
