#include "Print/PrintPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

void PathRenameExtension(std::string& path, const char* extension)
{
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A full stop in a folder name is not an extension: cutting there would
  // name a file somewhere else.
  if (dot != std::string::npos && dot >= nameStart)
    path.erase(dot);
  if (extension)
    path += extension;
}

void RemovePrivateTempFile(QString& path)
{
  if (path.isEmpty())
    return;
  QFile::remove(path);
  QDir().rmdir(QFileInfo(path).absolutePath());
  path.clear();
}
