/*
 * Turns a command line into a request of files, URLs and files to print, and carries that request
 * between processes as bytes. fromArguments walks the arguments once and hands the plain ones to
 * addTarget, which sorts them into files or URLs. encode and decode must keep the same field order
 * and the same stream version, since the stream carries no field names.
 */
#include "AppInit/AppLaunchRequest.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr quint32 kMagic = 0x54534c31; // "TSL1"

// A scheme of two letters or more, so that "C:" style names stay paths.
bool looksLikeUrl(const QString& argument)
{
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return scheme.match(argument).hasMatch();
}

void addTarget(AppLaunchRequest& request, const QString& argument, const QString& folder)
{
  if (argument.isEmpty())
    return;
  // An existing file wins over the URL reading, so a file named "notes:1" in the folder still
  // opens as a file.
  if (looksLikeUrl(argument) && !QFileInfo::exists(QDir(folder).filePath(argument))) {
    const QUrl url(argument);
    if (url.isLocalFile())
      request.files.append(QFileInfo(url.toLocalFile()).absoluteFilePath());
    else if (url.isValid())
      request.urls.append(argument);
    return;
  }
  request.files.append(QFileInfo(QDir(folder), argument).absoluteFilePath());
}

} // namespace

AppLaunchRequest AppLaunchRequest::fromArguments(const QStringList& arguments,
                                                 const QString& workingFolder)
{
  AppLaunchRequest request;
  bool options = true;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (options && argument == QLatin1String("--")) {
      options = false;
    } else if (options && argument == QLatin1String("--print")) {
      // The value is taken whatever it looks like, even with a leading dash, and ++i keeps it from
      // being read again as a target. A trailing "--print" adds nothing.
      if (i + 1 < arguments.size())
        request.printFiles.append(
            QFileInfo(QDir(workingFolder), arguments[++i]).absoluteFilePath());
    } else if (options && argument.startsWith(QLatin1Char('-'))) {
      continue;
    } else {
      addTarget(request, argument, workingFolder);
    }
  }
  return request;
}

QByteArray AppLaunchRequest::encode() const
{
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_4);
  out << kMagic << files << urls << printFiles;
  return data;
}

std::optional<AppLaunchRequest> AppLaunchRequest::decode(const QByteArray& data)
{
  if (data.size() > kAppLaunchRequestMaxBytes)
    return std::nullopt;
  QDataStream in(data);
  in.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0;
  AppLaunchRequest request;
  in >> magic >> request.files >> request.urls >> request.printFiles;
  // The atEnd test also refuses a well-formed request followed by extra bytes.
  if (in.status() != QDataStream::Ok || magic != kMagic || !in.atEnd())
    return std::nullopt;
  // Only absolute paths reach the opening code.
  for (const QStringList* paths : {&request.files, &request.printFiles}) {
    for (const QString& path : *paths) {
      if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    }
  }
  return request;
}
