// One running instance per user: the first launch listens on a local
// socket in a private runtime folder (0700, ours); a later launch hands its
// request over and ends. Only connections from the same user are read.
#pragma once

#include <QObject>
#include <QPointer>

struct AppLaunchRequest;
class QLocalServer;
class QLocalSocket;

class YSInstanceChannel : public QObject {
  Q_OBJECT

public:
  explicit YSInstanceChannel(QObject* parent = nullptr);
  ~YSInstanceChannel() override;

  // <runtime folder>/Tessarin, made 0700 when missing; empty when it is not
  // a folder of ours that only we can enter.
  static QString privateFolder();
  static QString socketPath();
  // Hands request to the running instance; true when it took it.
  static bool forward(const AppLaunchRequest& request, int timeoutMs = 3000);
  // Whether the peer of a connected local socket runs as this user.
  static bool peerIsSameUser(qintptr socketDescriptor);

  // Listens, replacing a socket file that nobody answers; false when the
  // folder is unsafe or another instance listens.
  bool listen();
  bool isListening() const;

signals:
  void requestReceived(const AppLaunchRequest& request);

private:
  void acceptConnections();
  void readFrom(QLocalSocket* socket);

  QPointer<QLocalServer> server_;
};
