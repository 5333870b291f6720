// A fake cloud service for the cloud benchmarks, run in a child process
// forked before Qt starts: its buffers and recorded requests stay out of
// the measured process, and it answers while the client waits. Also the
// timing and memory helpers the cloud benchmarks share.
#pragma once

#include "BenchClock.h"
#include "BenchMemory.h"

#include "common/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class CloudBenchService {
public:
  using Routes = std::function<void(tessarin::test::LoopbackHttpServer&)>;

  // Forks the service; call before any QCoreApplication exists.
  CloudBenchService(int argc, char** argv, const Routes& routes)
  {
    int fds[2];
    if (pipe(fds) != 0)
      std::exit(1);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      QCoreApplication app(argc, argv);
      tessarin::test::LoopbackHttpServer server;
      if (!server.listen())
        _exit(1);
      routes(server);
      // Recorded bodies would only grow the service.
      QObject::connect(&server, &tessarin::test::LoopbackHttpServer::requestRecorded, &server,
                       [&server] { server.clearRequests(); });
      const quint16 port = server.port();
      if (write(fds[1], &port, sizeof port) != sizeof port)
        _exit(1);
      close(fds[1]);
      app.exec();
      _exit(0);
    }
    close(fds[1]);
    if (read(fds[0], &port_, sizeof port_) != sizeof port_) {
      std::fprintf(stderr, "the fake service did not start\n");
      std::exit(1);
    }
    close(fds[0]);
  }
  ~CloudBenchService()
  {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

private:
  pid_t pid_ = -1;
  quint16 port_ = 0;
};

// Runs the event loop until done; false after a minute.
inline bool spinUntil(const std::function<bool()>& done)
{
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// Resident memory now, in kB.
inline long residentKb()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0)
      return std::atol(line.c_str() + 6);
  return -1;
}

// A file of that many bytes of a repeating pattern.
inline bool writePatternFile(const QString& path, qint64 bytes)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (int i = 0; i < block.size(); ++i)
    block[i] = char(i * 31);
  for (qint64 left = bytes; left > 0; left -= block.size())
    if (file.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
      return false;
  return true;
}

// The peak growth of resident memory, in kB, while job runs.
inline long peakGrowthKb(const std::function<void()>& job)
{
  resetPeak();
  const long before = residentKb();
  job();
  return peakKb() - before;
}

} // namespace
