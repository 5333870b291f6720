// One instance per user: launch requests, the private socket folder, and a
// second launch of the program handing its file to the first.
#include "AppInit/AppLaunchRequest.h"
#include "AppInit/YSInstanceChannel.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

TEST(LaunchRequest, ArgumentsBecomeAbsolutePathsUrlsAndPrintFiles)
{
  // Each row gives the arguments, then the expected files, URLs and print files. Relative paths
  // are joined to "/w", and a file URL becomes a plain path. "--print" takes the next argument, an
  // unknown option is dropped, and after "--" even "-dash.pdf" is a file. "C:odd.pdf" stays a file
  // although it starts like a URL scheme.
  const struct {
    QStringList arguments;
    QStringList files, urls, printFiles;
  } cases[] = {
      {{"a.pdf", "sub/b.pdf"}, {"/w/a.pdf", "/w/sub/b.pdf"}, {}, {}},
      {{"/abs/c.pdf", "file:///x/d.pdf"}, {"/abs/c.pdf", "/x/d.pdf"}, {}, {}},
      {{"tessarindocusign://cb?code=1", "https://h/e.pdf"},
       {},
       {"tessarindocusign://cb?code=1", "https://h/e.pdf"},
       {}},
      {{"--print", "p.pdf", "-unknown", "--", "-dash.pdf"}, {"/w/-dash.pdf"}, {}, {"/w/p.pdf"}},
      {{"C:odd.pdf"}, {"/w/C:odd.pdf"}, {}, {}},
  };
  for (const auto& c : cases) {
    const AppLaunchRequest request = AppLaunchRequest::fromArguments(c.arguments, "/w");
    EXPECT_EQ(request.files, c.files) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(request.urls, c.urls) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(request.printFiles, c.printFiles) << c.arguments.join(' ').toStdString();
  }
  // No arguments at all is a request of its own: it asks the running instance to reopen.
  EXPECT_TRUE(AppLaunchRequest::fromArguments({}, "/w").isReopen());
}

TEST(LaunchRequest, DecodingRefusesWhatNoLaunchSends)
{
  AppLaunchRequest request;
  // A space and a letter outside ASCII must survive the round trip unchanged.
  request.files = {"/a b/ü.pdf"};
  request.urls = {"https://x/y"};
  const std::optional<AppLaunchRequest> back = AppLaunchRequest::decode(request.encode());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->files, request.files);
  EXPECT_EQ(back->urls, request.urls);

  AppLaunchRequest relative;
  // Encoding accepts a relative path; it is decoding that refuses it, so the receiver does not
  // depend on a well-behaved sender.
  relative.files = {"../etc/passwd"};
  // One byte too many and a cut after ten bytes both fail: the data must be exactly one whole
  // request. The last entry of the list is one byte over the size limit.
  QByteArray trailing = request.encode() + "x";
  QByteArray truncated = request.encode().left(10);
  for (const QByteArray& data : {relative.encode(), trailing, truncated, QByteArray("garbage"),
                                 QByteArray(kAppLaunchRequestMaxBytes + 1, '\0')})
    EXPECT_FALSE(AppLaunchRequest::decode(data));
}

// Runs the program with arguments in folder and answers what the listening
// channel received.
std::optional<AppLaunchRequest> launchSecond(YSInstanceChannel& channel, const QStringList& args,
                                             const QString& folder, int* exitCode)
{
  std::optional<AppLaunchRequest> received;
  QObject::connect(&channel, &YSInstanceChannel::requestReceived,
                   [&](const AppLaunchRequest& request) { received = request; });
  QProcess program;
  // A relative argument is resolved against this folder, which the test compares with later.
  program.setWorkingDirectory(folder);
  program.start(TESSARIN_PROGRAM, args);
  // An event loop is used, not a blocking wait, because the listening channel lives in this same
  // thread and must take the request while the second program runs.
  QEventLoop loop;
  QObject::connect(&program, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  // A program that failed to start or has already ended would not send the signal any more, and
  // the loop would sit out its 30 seconds.
  if (program.state() != QProcess::NotRunning)
    loop.exec();
  *exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  // The handler writes to a local variable, so it must be gone before the return. This also gives
  // the next call on the same channel a fresh start.
  channel.disconnect();
  return received;
}

TEST(Instance, SecondLaunchHandsItsFileToTheFirst)
{
  YSInstanceChannel first;
  ASSERT_TRUE(first.listen());
  QFileInfo socket(YSInstanceChannel::socketPath());
  // In Qt's permission flags, 0x0077 covers read, write and execute for the group and for others.
  EXPECT_EQ(QFileInfo(socket.path()).permissions() & 0x0077, 0) << "folder open to others";

  QTemporaryDir folder;
  int exitCode = -1;
  const std::optional<AppLaunchRequest> request =
      launchSecond(first, {"c.pdf"}, folder.path(), &exitCode);
  EXPECT_EQ(exitCode, 0);
  ASSERT_TRUE(request);
  // The file is never created: the second launch hands over an absolute path, made from its own
  // working folder.
  EXPECT_EQ(request->files, QStringList{folder.filePath("c.pdf")});

  // Without arguments the first instance is asked to reopen.
  const std::optional<AppLaunchRequest> reopen = launchSecond(first, {}, folder.path(), &exitCode);
  EXPECT_EQ(exitCode, 0);
  ASSERT_TRUE(reopen);
  EXPECT_TRUE(reopen->isReopen());
}

TEST(Instance, StaleSocketIsReplacedAndBadFramesAreDropped)
{
  {
    YSInstanceChannel gone;
    ASSERT_TRUE(gone.listen());
  }
  // A socket file that nobody answers any more.
  QFile stale(YSInstanceChannel::socketPath());
  // If the closed channel took its socket file with it, a plain file stands in, so that the path
  // is occupied either way.
  if (!stale.exists())
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  YSInstanceChannel channel;
  ASSERT_TRUE(channel.listen());

  int received = 0;
  QObject::connect(&channel, &YSInstanceChannel::requestReceived, [&] { ++received; });
  QLocalSocket client;
  client.connectToServer(YSInstanceChannel::socketPath());
  ASSERT_TRUE(client.waitForConnected(3000));
  EXPECT_TRUE(YSInstanceChannel::peerIsSameUser(client.socketDescriptor()));
  QByteArray frame;
  // Only the length is sent, one byte over the limit, with no content after it. The channel has to
  // hang up on the number alone and not wait for the rest.
  QDataStream(&frame, QIODevice::WriteOnly) << quint32(kAppLaunchRequestMaxBytes + 1);
  client.write(frame);
  client.flush();
  QEventLoop loop;
  QObject::connect(&client, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  // If the connection is already down, the signal has passed and waiting for it would only use up
  // the three seconds.
  if (client.state() != QLocalSocket::UnconnectedState)
    loop.exec();
  EXPECT_EQ(client.state(), QLocalSocket::UnconnectedState);
  EXPECT_EQ(received, 0);
  // An invalid descriptor counts as a stranger, not as the same user.
  EXPECT_FALSE(YSInstanceChannel::peerIsSameUser(-1));
}

TEST(Instance, RefusesAFolderThatIsNotPrivate)
{
  // The variable holds for the whole process, and the folder it is about to name disappears with
  // this test, so the old value is kept to be put back at the end.
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  QTemporaryDir runtime;
  ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

  // A folder of ours that others may enter is closed again.
  const QString own = runtime.filePath("Tessarin");
  ASSERT_TRUE(QDir().mkpath(own));
  ::chmod(QFile::encodeName(own).constData(), 0755);
  // The same path comes back, so the folder was kept and its mode tightened from 0755 to 0700.
  EXPECT_EQ(YSInstanceChannel::privateFolder(), own);
  struct stat info {};
  ::stat(QFile::encodeName(own).constData(), &info);
  // The mask removes the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A link in its place is not followed.
  ASSERT_TRUE(QDir(own).removeRecursively());
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QFile::link(elsewhere.path(), own));
  // An empty path is the refusal, and both listening and forwarding fail because of it.
  EXPECT_TRUE(YSInstanceChannel::privateFolder().isEmpty());
  YSInstanceChannel channel;
  EXPECT_FALSE(channel.listen());
  EXPECT_FALSE(YSInstanceChannel::forward(AppLaunchRequest{}, 500));
  // Nothing was created behind the link either.
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());

  qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
