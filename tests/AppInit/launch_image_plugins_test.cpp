// Image plug-ins wait for page 1: a launch with a file loads none of them
// before the page is shown, and the style's tool bar arrows, read without
// them, are Qt's own pixels, in the style and in the window.
#include "Common/YSExtensionIconStyle.h"
#include "Fixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(LaunchImagePlugins, TheExtensionArrowsAreQtsOwnInEverySizeAndDirection)
{
  const QString name = QApplication::style()->name();
  YSExtensionIconStyle style(name);
  const std::unique_ptr<QStyle> qt(QStyleFactory::create(name));
  ASSERT_TRUE(qt);
  for (QStyle::StandardPixmap icon :
       {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
      SCOPED_TRACE(testing::Message() << "icon " << icon << " direction " << direction);
      QStyleOption option;
      option.direction = direction;
      const QIcon ours = style.standardIcon(icon, &option);
      const QIcon theirs = qt->standardIcon(icon, &option);
      ASSERT_FALSE(theirs.availableSizes().isEmpty());
      EXPECT_EQ(ours.availableSizes(), theirs.availableSizes());
      for (const QSize& size : theirs.availableSizes())
        EXPECT_EQ(ours.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                  theirs.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32));
    }
  // Other icons are the style's.
  EXPECT_EQ(style.standardIcon(QStyle::SP_ArrowUp).availableSizes(),
            qt->standardIcon(QStyle::SP_ArrowUp).availableSizes());
}

// The launched window looks the same under the program's style as under
// Qt's own: a grab of the whole window under each.
TEST(LaunchImagePlugins, TheWindowIsDrawnAsUnderQtsOwnStyle)
{
  started_app::launchWith(
      [] {
        // As the program's own start does.
        QApplication::setStyle(new YSExtensionIconStyle(QApplication::style()->name()));
      },
      [](YSFrameController* frame) {
        started_app::settle();
        const QImage ours = frame->window()->grab().toImage();
        started_app::keepGrab(frame->window(), "launch_window_style.png");
        QApplication::setStyle(QStyleFactory::create(QApplication::style()->name()));
        started_app::settle();
        const QImage theirs = frame->window()->grab().toImage();
        ASSERT_EQ(ours.size(), theirs.size());
        int differing = 0;
        for (int y = 0; y < ours.height(); ++y)
          for (int x = 0; x < ours.width(); ++x)
            differing += ours.pixel(x, y) != theirs.pixel(x, y);
        EXPECT_EQ(differing, 0);
      });
}

TEST(LaunchImagePlugins, ALaunchWithAFileLoadsNoneBeforeItsFirstPageIsShown)
{
  QTemporaryDir dir;
  const std::string pdf =
      tessarin::test::makePdf((dir.path() + QStringLiteral("/a.pdf")).toStdString(), 3);
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* folder : {"home", "config", "data", "runtime"})
    QDir(dir.path()).mkdir(QLatin1String(folder));
  QFile::setPermissions(dir.path() + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + QStringLiteral("/runtime"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TESSARIN_STARTUP_TRACE"), QStringLiteral("1"));
  // The dynamic linker reports each library it loads on the same stream as
  // the trace, in the order both happen.
  env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.start(QStringLiteral(TESSARIN_PROGRAM), {QString::fromStdString(pdf)});
  ASSERT_TRUE(program.waitForStarted(30000));
  QByteArray err;
  qsizetype page = -1;
  for (int i = 0; i < 600 && page < 0; ++i) {
    program.waitForReadyRead(100);
    err += program.readAllStandardError();
    page = err.indexOf("startup page1-sharp");
  }
  // What the window loads once the page is there.
  for (int i = 0; i < 50 && err.indexOf("imageformats/libqjpeg", page) < 0; ++i) {
    program.waitForReadyRead(100);
    err += program.readAllStandardError();
  }
  program.kill();
  program.waitForFinished(10000);
  ASSERT_GE(page, 0) << "no first page reported";
  // An SVG drawn at start-up loads the SVG reader, named by its suffix; a
  // read that names no format loads every plug-in.
  QStringList before, after;
  for (const QByteArray& line : err.split('\n')) {
    const qsizetype at = line.indexOf("/imageformats/");
    if (at < 0 || !line.contains("file="))
      continue;
    const QString plugin = QString::fromLatin1(line.mid(at + 14).split(' ').first());
    (err.indexOf(line) < page ? before : after).append(plugin);
  }
  EXPECT_TRUE(before.filter(QStringLiteral("libqsvg")).size() == before.size())
      << before.join(QLatin1Char(' ')).toStdString();
  EXPECT_FALSE(after.filter(QStringLiteral("libqjpeg")).isEmpty())
      << "the plug-ins load after page 1";
}

} // namespace
