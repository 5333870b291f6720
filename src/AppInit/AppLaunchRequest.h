// What a launch asks for: files and URLs to open, and files to print. A
// launch without any asks to reopen. Later launches hand theirs to the
// running instance in the encoded form.
#pragma once

#include <QStringList>

#include <optional>

class QByteArray;

struct AppLaunchRequest {
  // Absolute paths.
  QStringList files;
  // URLs other than file URLs, as given.
  QStringList urls;
  // "--print FILE", as an absolute path.
  QStringList printFiles;

  bool isReopen() const { return files.isEmpty() && urls.isEmpty() && printFiles.isEmpty(); }

  // arguments without the program's name; relative paths are taken from
  // workingFolder. "--" ends the options; other options are ignored.
  static AppLaunchRequest fromArguments(const QStringList& arguments, const QString& workingFolder);
  QByteArray encode() const;
  // Nothing for malformed or oversized data.
  static std::optional<AppLaunchRequest> decode(const QByteArray& data);
};

// Upper bound of one encoded request.
inline constexpr qsizetype kAppLaunchRequestMaxBytes = 1 << 20;
