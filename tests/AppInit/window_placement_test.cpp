// The first window of a first launch, on an X server with a window manager
// running: its frame, title bar included, lies inside the screen and fills
// the work area. The program runs as a user starts it; the X tools read
// where the window manager put the frame.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

bool waitUntil(const std::function<bool()>& done, int ms)
{
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms)
      return false;
    QThread::msleep(50);
  }
  return true;
}

// A process ended when the test ends, whatever happened.
struct Child {
  QProcess process;
  ~Child()
  {
    if (process.state() == QProcess::NotRunning)
      return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
      process.kill();
      process.waitForFinished(3000);
    }
  }
};

class XSession {
public:
  // Starts Xvfb on a free display; empty on failure.
  QString startServer()
  {
    server_.process.start(QStringLiteral("Xvfb"),
                          {QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.process.waitForStarted(5000))
      return {};
    QByteArray number;
    waitUntil(
        [&] {
          server_.process.waitForReadyRead(50);
          number += server_.process.readAllStandardOutput();
          return number.contains('\n') || server_.process.state() == QProcess::NotRunning;
        },
        10000);
    number = number.trimmed();
    if (number.isEmpty())
      return {};
    display_ = QStringLiteral(":") + QString::fromLatin1(number);
    return display_;
  }

  QProcessEnvironment environment() const
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home_.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      env.insert(QString::fromLatin1(name), home_.filePath(QString::fromLatin1(name)));
    const QString runtime = home_.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // A session bus that is not there, so that the program starts without
    // one at once: with no address, D-Bus launches a bus for this X server
    // and the program's start can wait on it for good.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus"));
    return env;
  }

  // Output of an X tool, empty when it fails.
  QString tool(const QString& program, const QStringList& arguments) const
  {
    QProcess run;
    run.setProcessEnvironment(environment());
    run.start(program, arguments);
    if (!run.waitForFinished(5000) || run.exitCode() != 0)
      return {};
    return QString::fromLocal8Bit(run.readAllStandardOutput());
  }

  // Starts openbox and waits until it manages the screen.
  bool startWindowManager()
  {
    manager_.process.setProcessEnvironment(environment());
    manager_.process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!manager_.process.waitForStarted(5000))
      return false;
    return waitUntil(
        [&] {
          return manager_.process.state() == QProcess::Running &&
                 tool(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                     .contains(QStringLiteral("window id"));
        },
        10000);
  }

  Child& program() { return program_; }

private:
  QTemporaryDir home_;
  Child server_;
  Child manager_;
  Child program_;
  QString display_;
};

struct Placement {
  QRect client;
  QRect frame;
};

// The largest shown window of the process, with the frame the window
// manager drew around it.
std::optional<Placement> placementOf(const XSession& x, qint64 pid)
{
  const QStringList ids =
      x.tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(pid)})
          .split(u'\n', Qt::SkipEmptyParts);
  std::optional<Placement> best;
  for (const QString& id : ids) {
    const QString info = x.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const auto field = [&](const char* name) {
      const QRegularExpression pattern(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)"));
      const QRegularExpressionMatch match = pattern.match(info);
      return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    const QRect client(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                       field("Width"), field("Height"));
    if (client.width() < 200 || (best && best->client.width() > client.width()))
      continue;
    const QString extents = x.tool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"))
            .match(extents);
    if (!m.hasMatch())
      continue; // not framed yet
    const QMargins frame(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                         m.captured(4).toInt());
    best = Placement{client, client.marginsAdded(frame)};
  }
  return best;
}

} // namespace

TEST(WindowPlacement, TheFirstWindowsFrameLiesInsideTheScreenUnderAWindowManager)
{
  for (const char* needed : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(needed)).isEmpty())
      GTEST_SKIP() << needed << " is not installed (scripts/install-deps.sh installs it)";
  XSession x;
  if (x.startServer().isEmpty())
    GTEST_SKIP() << "no X server could be started";
  if (!x.startWindowManager())
    GTEST_SKIP() << "openbox could not be started";

  QProcess& program = x.program().process;
  program.setProcessEnvironment(x.environment());
  program.start(QStringLiteral(TESSARIN_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  const QRect screen(0, 0, kScreenWidth, kScreenHeight);
  std::optional<Placement> placed;
  // Placed, framed and fitted; the fit follows the framing.
  const bool settled = waitUntil(
      [&] {
        placed = placementOf(x, program.processId());
        return placed && screen.contains(placed->frame) && placed->frame.size() == screen.size();
      },
      30000);
  ASSERT_TRUE(placed) << "no framed window appeared";
  EXPECT_TRUE(settled) << "frame " << placed->frame.x() << "," << placed->frame.y() << " "
                       << placed->frame.width() << "x" << placed->frame.height() << ", window "
                       << placed->client.x() << "," << placed->client.y() << " "
                       << placed->client.width() << "x" << placed->client.height();
  EXPECT_GT(placed->client.top(), placed->frame.top()) << "the title bar is drawn";
  EXPECT_EQ(program.state(), QProcess::Running);
}
