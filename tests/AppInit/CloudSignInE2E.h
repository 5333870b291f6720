// What the cloud sign-in tests on the real program share: resources whose
// information file points a provider at a loopback fake, the start screen's
// entries, the sign-in sheets and a second launch of the program.
#pragma once

#include "StartedApp.h"

#include "common/LoopbackHttpServer.h"

#include "CloudDriveAPI/CloudDriveAPI/CloudDriveAuthViewController.h"
#include "Common/LocalizedString.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSFrameViewController.h"
#include "UIStartView/CloudDriveAuthWaitingDlg.h"
#include "UIStartView/YCloudDriveAddController.h"
#include "UIStartView/YStartAddLocationViewController.h"
#include "UIStartView/YStartViewController.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace cloud_e2e {

using Server = tessarin::test::LoopbackHttpServer;

inline Server::Response json(const QJsonObject& body)
{
  return {200, {{"Content-Type", "application/json"}}, QJsonDocument(body).toJson()};
}

// Makes the program read its resources from folder, with these
// information keys.
inline void useResources(const QTemporaryDir& folder, const QJsonObject& info)
{
  const QString real = LocalizedString::ResourceFolder();
  for (const char* name : {"strings", "images"})
    QFile::link(real + "/" + name, folder.filePath(name));
  QJsonObject all = info;
  all.insert("CFBundleIdentifier", "com.Mirot.Tessarin");
  QFile file(folder.filePath("Info.json"));
  file.open(QIODevice::WriteOnly);
  file.write(QJsonDocument(all).toJson());
  file.close();
  LocalizedString::SetResourceFolder(folder.path());
}

// Pages sent to the browser land in opened, and Add takes the services as
// reachable, until releaseBrowser.
inline void captureBrowser(QList<QUrl>& opened)
{
  CloudDriveAuthViewController::setBrowserProc([&opened](const QUrl& url) {
    opened.append(url);
    return true;
  });
  YCloudDriveAddController::setNetworkReachable(true);
}

inline void releaseBrowser()
{
  CloudDriveAuthViewController::setBrowserProc(nullptr);
  YCloudDriveAddController::setNetworkReachable(std::nullopt);
}

inline YStartViewController* startScreenOf(YSFrameController* frame)
{
  return qobject_cast<YStartViewController*>(
      frame->frameViewController()->clientViewController()->startViewController());
}

inline QStringList entries(const YStartViewController& start)
{
  QStringList texts;
  for (int row = 0; row < start.numberOfRows(); ++row)
    texts.append(start.entryText(row));
  return texts;
}

// The start screen's add-location view, shown.
inline YCloudDriveAddController* showAddLocation(YStartViewController& start)
{
  const int row = int(entries(start).indexOf("Add Location"));
  EXPECT_GE(row, 0) << entries(start).join(", ").toStdString();
  start.selectRow(row);
  return start.cloudDriveAddController()->cloudDriveAddController();
}

// Presses a provider's button of the add-location view and waits for the
// page it sends to the browser; empty when none came.
inline QUrl signInPage(YStartViewController& start,
                       QPushButton* (YCloudDriveAddController::*button)() const,
                       const QList<QUrl>& opened)
{
  QPushButton* pressed = (showAddLocation(start)->*button)();
  EXPECT_TRUE(pressed->isVisible());
  pressed->click();
  started_app::waitFor([&] { return !opened.isEmpty(); }, 5000);
  return opened.value(0);
}

inline QList<CloudDriveAuthWaitingDlg*> waitingSheets()
{
  QList<CloudDriveAuthWaitingDlg*> open;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* sheet = qobject_cast<CloudDriveAuthWaitingDlg*>(widget); sheet && sheet->isVisible())
      open.append(sheet);
  return open;
}

// Runs a second launch of the program with these arguments to its end.
inline int launchAgain(const QStringList& arguments)
{
  QProcess second;
  second.start(TESSARIN_PROGRAM, arguments);
  QEventLoop loop;
  QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  if (second.state() != QProcess::NotRunning)
    loop.exec();
  return second.exitCode();
}

inline QStringList paths(const Server& server)
{
  QStringList out;
  for (const Server::Request& request : server.requests())
    out.append(QString::fromLatin1(request.path));
  return out;
}

} // namespace cloud_e2e
