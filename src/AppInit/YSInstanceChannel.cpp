/*
 * Carries a launch request from one process to another over a local socket. The sender writes a
 * 32-bit length and the encoded request, then waits for a one-byte answer; the listener collects
 * the frame, decodes it, answers and emits requestReceived. Both find the socket through the same
 * private folder and compare the peer's user with their own before handling a request.
 */
#include "AppInit/YSInstanceChannel.h"

#include "AppInit/AppLaunchRequest.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A connection that does not finish its request in time is dropped.
constexpr int kReadTimeoutMs = 5000;
constexpr char kAccepted = '1';

bool ownPrivateFolder(const QByteArray& path)
{
  struct stat info {};
  // Unlike stat, lstat does not follow a symbolic link, so a link fails the folder test even if it
  // leads to a folder of ours.
  if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
    return false;
  // Ownership is settled by now, so a mode such as 0755 is corrected rather than refused.
  if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
    return false;
  return true;
}

} // namespace

YSInstanceChannel::YSInstanceChannel(QObject* parent) : QObject(parent) {}

YSInstanceChannel::~YSInstanceChannel() = default;

QString YSInstanceChannel::privateFolder()
{
  QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (base.isEmpty())
    return QString();
  const QString folder = base + QStringLiteral("/Tessarin");
  const QByteArray native = QFile::encodeName(folder);
  // An existing entry is no failure yet; ownPrivateFolder decides whether it will do.
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
    return QString();
  return ownPrivateFolder(native) ? folder : QString();
}

QString YSInstanceChannel::socketPath()
{
  const QString folder = privateFolder();
  return folder.isEmpty() ? QString() : folder + QStringLiteral("/instance");
}

bool YSInstanceChannel::peerIsSameUser(qintptr socketDescriptor)
{
  struct ucred credentials {};
  socklen_t length = sizeof(credentials);
  // The kernel supplies these credentials, so they do not depend on what the peer sends.
  if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return false;
  return length == sizeof(credentials) && credentials.uid == ::getuid();
}

bool YSInstanceChannel::forward(const AppLaunchRequest& request, int timeoutMs)
{
  const QString path = socketPath();
  if (path.isEmpty())
    return false;
  QLocalSocket socket;
  socket.connectToServer(path);
  // The timeout applies to each wait separately, so the whole call can take longer than timeoutMs.
  if (!socket.waitForConnected(timeoutMs))
    return false;
  // The instance must be ours as well: it gets the user's files and URLs.
  if (!peerIsSameUser(socket.socketDescriptor()))
    return false;
  const QByteArray payload = request.encode();
  QByteArray frame;
  // QDataStream writes big-endian by default: a payload of 300 bytes is preceded by 00 00 01 2C.
  QDataStream(&frame, QIODevice::WriteOnly) << quint32(payload.size());
  frame += payload;
  socket.write(frame);
  if (!socket.waitForBytesWritten(timeoutMs))
    return false;
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(timeoutMs))
      return false;
  }
  char answer = 0;
  return socket.getChar(&answer) && answer == kAccepted;
}

bool YSInstanceChannel::listen()
{
  const QString path = socketPath();
  if (path.isEmpty())
    return false;
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    // A socket file left by an instance that ended: nobody answers it.
    QLocalSocket probe;
    probe.connectToServer(path);
    // A connection proves a live instance, so this one gives up. Otherwise the file is removed and
    // listening is tried once more.
    if (probe.waitForConnected(500)) {
      delete server;
      return false;
    }
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
      delete server;
      return false;
    }
  }
  server_ = server;
  connect(server, &QLocalServer::newConnection, this, &YSInstanceChannel::acceptConnections);
  return true;
}

bool YSInstanceChannel::isListening() const
{
  return server_ && server_->isListening();
}

void YSInstanceChannel::acceptConnections()
{
  while (QLocalSocket* socket = server_ ? server_->nextPendingConnection() : nullptr) {
    if (!peerIsSameUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // With the socket as context, the timer's callback is dropped if the socket is deleted first.
    QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    // Bytes that came before readyRead was connected may bring no further signal, so they are read
    // now.
    if (socket->bytesAvailable() > 0)
      readFrom(socket);
  }
}

void YSInstanceChannel::readFrom(QLocalSocket* socket)
{
  if (socket->bytesAvailable() < qint64(sizeof(quint32)))
    return;
  quint32 length = 0;
  // Peeked rather than read, so that an incomplete frame stays whole in the buffer for the next
  // readyRead.
  QDataStream(socket->peek(sizeof(quint32))) >> length;
  // Tested before waiting for the payload, so an oversized request is dropped on its length alone.
  if (length > quint32(kAppLaunchRequestMaxBytes)) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < qint64(sizeof(quint32) + length))
    return;
  socket->read(sizeof(quint32));
  const std::optional<AppLaunchRequest> request = AppLaunchRequest::decode(socket->read(length));
  if (!request) {
    socket->abort();
    return;
  }
  // The answer goes out before the signal, so the sender does not wait for the handlers.
  socket->putChar(kAccepted);
  socket->flush();
  socket->disconnectFromServer();
  emit requestReceived(*request);
}
