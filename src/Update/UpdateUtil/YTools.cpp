/*
 * Static helpers for paths, addresses, times and MD5 or other digests, with no state between
 * calls. File system errors come back as false or are dropped, not thrown, because the filesystem
 * calls take an error code. The digest functions share one streaming loop, so memory use depends
 * on the block size and not on the file.
 */
#include "Update/UpdateUtil/YTools.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

int YTools::CompareLanguage(const QString& a, const QString& b)
{
  return a.toUtf8().compare(b.toUtf8());
}

bool YTools::IsFileExists(const QString& path)
{
  // The link itself is examined, so a link whose target is gone still counts as existing.
  std::error_code ec;
  return !path.isEmpty() &&
         std::filesystem::exists(std::filesystem::symlink_status(path.toStdString(), ec));
}

bool YTools::IsDirectoryExists(const QString& path)
{
  return !path.isEmpty() && QFileInfo(path).isDir();
}

bool YTools::IsRegularFile(const QString& path)
{
  std::error_code ec;
  return !path.isEmpty() &&
         std::filesystem::is_regular_file(std::filesystem::symlink_status(path.toStdString(), ec));
}

bool YTools::CreateDirectory(const QString& path)
{
  std::error_code ec;
  std::filesystem::create_directories(path.toStdString(), ec);
  // The folder itself is tested because create_directories also returns false when the folder was
  // already there.
  return IsDirectoryExists(path);
}

void YTools::DeleteFile(const QString& path)
{
  if (path.isEmpty())
    return;
  std::error_code ec;
  const std::filesystem::path entry = path.toStdString();
  const std::filesystem::file_status status = std::filesystem::symlink_status(entry, ec);
  if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
    std::filesystem::remove(entry, ec);
}

QString YTools::JoinUrl(const QString& base, const QString& name)
{
  if (base.isEmpty())
    return base;
  QString url = base;
  if (!url.endsWith(QLatin1Char('/')))
    url += QLatin1Char('/');
  // Drops one leading slash from the name: "a/" and "/b" give "a/b", as do "a" and "b".
  url += name.startsWith(QLatin1Char('/')) ? name.mid(1) : name;
  return url;
}

QString YTools::UTC2String(qint64 time)
{
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return QString::fromLatin1(text);
}

qint64 YTools::String2UTC(const QString& text)
{
  if (text.size() != 19)
    return 0;
  std::tm local{};
  const QByteArray bytes = text.toLatin1();
  if (std::sscanf(bytes.constData(), "%d-%d-%d %d:%d:%d", &local.tm_year, &local.tm_mon,
                  &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec) != 6)
    return 0;
  // tm counts years from 1900 and months from 0, so month 3 is stored as 2.
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1; // the date decides whether daylight saving time applies
  return static_cast<qint64>(std::mktime(&local));
}

bool YTools::HashFile(const QString& path, qint64 blockSize,
                      std::initializer_list<QCryptographicHash*> hashes)
{
  QFile file(path);
  // Unbuffered, since the loop already reads whole blocks and a second buffer would only add
  // copying.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return false;
  const auto block = std::make_unique<char[]>(static_cast<size_t>(blockSize));
  for (;;) {
    const qint64 got = file.read(block.get(), blockSize);
    // A negative count is a read error, 0 the end of the file. After an error the hashes hold part
    // of the file, so their results must not be used.
    if (got < 0)
      return false;
    if (got == 0)
      break;
    for (QCryptographicHash* hash : hashes)
      hash->addData(QByteArrayView(block.get(), got));
  }
  return true;
}

bool YTools::CalcFileHash(const QString& path, QString& digest)
{
  QCryptographicHash md5(QCryptographicHash::Md5);
  if (!HashFile(path, 2048, {&md5}))
    return false;
  digest = QString::fromLatin1(md5.result().toHex().toUpper());
  return true;
}
