// --help and --version answer on the terminal and end: no window, no
// display needed, nothing handed to a running instance.
#include "AppInit/AppCommandLine.h"
#include "AppInit/YSInstanceChannel.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

Outcome runProgram(const QStringList& arguments)
{
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A window would need a display: there is none.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TESSARIN_PROGRAM), arguments);
  Outcome run;
  if (!program.waitForFinished(30000)) {
    program.kill();
    program.waitForFinished();
    return run;
  }
  if (program.exitStatus() == QProcess::NormalExit)
    run.exitCode = program.exitCode();
  run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(program.readAllStandardError());
  return run;
}

} // namespace

TEST(CommandLine, HelpAndVersionPrintAndExitWithoutAWindow)
{
  // A running instance would be handed anything the launch asked to open.
  YSInstanceChannel running;
  ASSERT_TRUE(running.listen());
  int handedOver = 0;
  QObject::connect(&running, &YSInstanceChannel::requestReceived, [&] { ++handedOver; });

  const struct {
    QStringList arguments;
    const char* printed;
  } cases[] = {
      {{"--help"}, "Usage: tessarin"},
      {{"-h"}, "Usage: tessarin"},
      {{"a.pdf", "--help"}, "Usage: tessarin"},
      {{"--version"}, "Tessarin " TESSARIN_VERSION},
      {{"--version", "--help"}, "Tessarin " TESSARIN_VERSION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    const Outcome run = runProgram(c.arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QString::fromUtf8(c.printed))) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith(u'\n'));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  }
  const Outcome help = runProgram({"--help"});
  for (const char* option : {"--print FILE", "--help", "--version"})
    EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
  // A request handed over would be waiting on the socket by now.
  QEventLoop loop;
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(handedOver, 0);
}

TEST(CommandLine, OptionsAfterTheEndMarkAreFilesAndOthersStartTheProgram)
{
  EXPECT_EQ(AppCommandLineReply({"--", "--help"}), std::nullopt);
  EXPECT_EQ(AppCommandLineReply({"a.pdf", "--print", "b.pdf"}), std::nullopt);
  EXPECT_EQ(AppCommandLineReply({}), std::nullopt);
  EXPECT_NE(AppCommandLineReply({"x.pdf", "--version", "--"}), std::nullopt);
}
