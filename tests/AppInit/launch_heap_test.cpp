// The program runs on its own heap with the settings that give a closed
// document's memory back (YSHeapSettings.h). The heap prints the settings it
// ran with when asked to at exit; a definition the linker left out of the
// program would leave it on its defaults without a word.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

TEST(LaunchHeap, TheProgramRunsOnItsHeapWithItsSettings)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' allocator stands in for the program's heap";
#endif
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Only the general section, which holds the settings.
  env.insert(QStringLiteral("MALLOC_CONF"),
             QStringLiteral("stats_print:true,stats_print_opts:mdablxe"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(TESSARIN_PROGRAM), {QStringLiteral("--version")});
  ASSERT_TRUE(program.waitForFinished(30000));
  const QString printed = QString::fromLocal8Bit(program.readAllStandardError());
  ASSERT_TRUE(printed.contains(QStringLiteral("Run-time option settings")))
      << printed.toStdString();
  for (const char* setting : {"opt.tcache: false\n", "opt.narenas: 2\n"})
    EXPECT_TRUE(printed.contains(QLatin1String(setting))) << setting;
}
