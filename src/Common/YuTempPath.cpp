#include "Common/YuTempPath.h"

#include "Common/TempFile.h"

#include <QDate>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kRootBufferSize = 4096;
// Room for the numbers added to taken names within NAME_MAX.
constexpr int kMaxNameBytes = 200;
// A fresh folder holds no other name: a name may use all of NAME_MAX.
constexpr int kMaxFreshNameBytes = 255;

// The engine's private folder, which must be ours alone before anything
// goes into it.
QString privateRoot()
{
  char buffer[kRootBufferSize + 1] = {};
  // A fresh name inside that folder.
  Util_GetTempPath(kRootBufferSize, buffer, 0);
  char* slash = std::strrchr(buffer, '/');
  if (!slash || slash == buffer)
    return QString();
  *slash = '\0';
  ::mkdir(buffer, 0700);
  struct stat st {};
  if (::lstat(buffer, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077))
    return QString();
  return QString::fromUtf8(buffer);
}

// Answers 1 when made, 0 when the name is taken, -1 on any other failure.
int createExclusive(const QString& path)
{
  const int fd =
      ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return 1;
  }
  return errno == EEXIST ? 0 : -1;
}

// Cuts the stem, keeping a short extension, until name fits maxBytes.
QString cutToBytes(QString name, int maxBytes)
{
  while (name.toUtf8().size() > maxBytes) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const int cut = dot > 0 && name.size() - dot <= 16 ? dot - 1 : name.size() - 1;
    name.remove(cut, 1);
  }
  return name;
}

QString sanitised(const QString& fileName, int maxBytes)
{
  QString name = fileName;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  name = name.section(QLatin1Char('/'), -1);
  // Nor may a name written to disk hide or reorder what it shows.
  name.removeIf([](QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
  });
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return QStringLiteral("Untitled");
  return cutToBytes(name, maxBytes);
}

} // namespace

QString YuSanitisedFileName(const QString& fileName)
{
  return sanitised(fileName, kMaxNameBytes);
}

QString GenerateRandomSubPath()
{
  static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  QString sub;
  for (int i = 0; i < 4; ++i)
    sub.append(QLatin1Char(kAlphabet[std::rand() % 36]));
  return sub;
}

bool YuIsInPrivateTempFolder(const QString& path)
{
  const QString root = QFileInfo(privateRoot()).canonicalFilePath();
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (root.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  if (folder.isEmpty())
    return false;
  return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

QString YuGetTempDirPath()
{
  const QString root = privateRoot();
  if (root.isEmpty())
    return QString();
  const QString date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  for (;;) {
    const QString path = root + QLatin1Char('/') + date + GenerateRandomSubPath();
    if (::mkdir(path.toUtf8().constData(), 0700) == 0)
      return path;
    // No path for a folder not made here: a caller must not write into one
    // it does not own.
    if (errno != EEXIST)
      return QString();
  }
}

QString YuGetTempFilePath(const QString& fileName)
{
  const QString folder = YuGetTempDirPath();
  if (folder.isEmpty())
    return QString();
  const QString name = sanitised(fileName, kMaxFreshNameBytes);
  QString path = folder + QLatin1Char('/') + name;
  // Created, not only tested free: a free name could be taken before the
  // caller writes it.
  int made = createExclusive(path);
  if (made == 1)
    return path;
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  for (int n = 1; made == 0; ++n) {
    const QString number = QString::number(n);
    QString numbered = stem;
    while (!numbered.isEmpty() &&
           (numbered + number + extension).toUtf8().size() > kMaxFreshNameBytes)
      numbered.chop(1);
    path = folder + QLatin1Char('/') + numbered + number + extension;
    made = createExclusive(path);
  }
  return made == 1 ? path : QString();
}
