/*
 * Opens the path and judges the opened descriptor, so the answer concerns the very file that was
 * opened.
 */
#include "Common/YuRegularFile.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool YuIsRegularFile(const QString& path)
{
  if (path.isEmpty())
    return false;
  const QByteArray name = QFile::encodeName(path);
  int fd = -1;
  // A signal can interrupt open, which is then simply repeated.
  do {
    fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return false;
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular;
}
