// What launching maps: the XML parser and CUPS (with the libraries they
// bring) are loaded at their first use, never at launch.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

TEST(LaunchLibraries, XmlAndPrintingLibrariesWaitForTheirFirstUse)
{
  // The dynamic linker lists what a launch loads without running the program.
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TESSARIN_PROGRAM), {});
  ASSERT_TRUE(program.waitForFinished(30000));
  const QString loaded = QString::fromLocal8Bit(program.readAllStandardOutput());
  ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core"))) << loaded.toStdString();
  for (const char* later : {"libxerces", "libcups", "libtessarin_xmlparse"})
    EXPECT_FALSE(loaded.contains(QLatin1String(later))) << later;
}
