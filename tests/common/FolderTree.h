// What a folder on disk holds, for comparing with an expected list: every
// entry below it relative to it, folders with a trailing "/", files with
// "=" and their content, sorted.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tessarin::test {

inline QStringList folderTreeOf(const QString& root)
{
  QStringList out;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString at = it.next();
    QString line = QDir(root).relativeFilePath(at);
    if (QFileInfo(at).isDir()) {
      line += QLatin1Char('/');
    } else {
      QFile file(at);
      file.open(QIODevice::ReadOnly);
      line += QLatin1Char('=') + QString::fromUtf8(file.readAll());
    }
    out << line;
  }
  out.sort();
  return out;
}

} // namespace tessarin::test
