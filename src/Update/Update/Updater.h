// The plug-in's one object: makes the update folder and log, puts the menu
// item into each frame's application menu, owns the update manager and
// adds the named commands and the preference page.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class UpdateError;
class UpdateWindowController;
class YUpdateManager;
class TableUpdateHost;

class Updater : public QObject {
  Q_OBJECT
public:
  static Updater& sharedInstance();
  static YUpdateManager* updateManager();

  void initialize();
  void uninitialize() {}
  // Opens the update window and runs it: a forced check, or the result of
  // an automatic one.
  void onClickUpdate();
  void showResult(const UpdateError* result);

  QString updateFolder() const { return folder_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Updater();
  ~Updater() override;
  void addMenuItems();
  void runWindow(UpdateWindowController* controller);

  QString folder_;
  std::unique_ptr<TableUpdateHost> host_;
  std::unique_ptr<YUpdateManager> mUpdateManager;
  QPointer<QWidget> openWindow_;
};

void ProductUpdateExecute(void* clientData);
void InitialActionMenu();
void InitUpdatePref();

// The automatic check switch: 0 (off) when the preference is absent.
int32_t updatePrefInt();
void setUpdatePrefInt(int32_t value);
