/*
 * Scans the raw arguments first and builds a QCoreApplication, which the text lookup needs, only
 * when one of them asks for help or the version.
 */
#include "AppInit/AppCommandLine.h"

#include "Common/LocalizedString.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

std::optional<QString> AppCommandLineReply(const QStringList& arguments)
{
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("--"))
      break;
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
      return LocalizedString::Lookup(QStringLiteral("cmdline_usage"));
    if (argument == QLatin1String("--version"))
      return LocalizedString::Lookup(QStringLiteral("cmdline_version"))
          .arg(QStringLiteral(TESSARIN_VERSION));
  }
  return std::nullopt;
}

int AppAnswerCommandLine(int argc, char** argv)
{
  // Looked at before any application object exists: most launches start.
  bool asked = false;
  // With "-- --help" the loop stops at i = 1, asked stays false and the program starts, as "--"
  // ends the options.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
    asked = asked || !std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h") ||
            !std::strcmp(argv[i], "--version");
  if (!asked)
    return -1;
  // The strings are found beside the program; no window system is asked.
  QCoreApplication app(argc, argv);
  const std::optional<QString> reply = AppCommandLineReply(QCoreApplication::arguments().mid(1));
  // Qt can take options of its own out of arguments(), so this second scan may find nothing
  // although the raw one did.
  if (!reply)
    return -1;
  QString text = *reply;
  if (!text.endsWith(QLatin1Char('\n')))
    text += QLatin1Char('\n');
  std::fputs(text.toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
  return 0;
}
