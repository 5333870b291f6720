// Only in the test build of the bundle: the tests run its windows, trust
// their own certificate authority and name their own key and address.
#include "Update/Source/YUpdateManager.h"
#include "Update/UI/UpdateWindowController.h"
#include "Update/Update/TableUpdateHost.h"
#include "Update/Update/Updater.h"

#include <QDialog>
#include <QSslConfiguration>

namespace {

// The test's modal runner; links and the package go to the desktop as usual.
class RunnerOutside final : public UpdateWindowOutside {
public:
  void runModal(QDialog& window) override { runner_(&window); }
  void setRunner(void (*runner)(QDialog*)) { runner_ = runner; }

private:
  void (*runner_)(QDialog*) = nullptr;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void
UpdateTestSetModalRunner(void (*runner)(QDialog*))
{
  static RunnerOutside outside;
  outside.setRunner(runner);
  UpdateWindowOutside::setCurrent(runner ? &outside : nullptr);
}

extern "C" __attribute__((visibility("default"))) void UpdateTestSetInfoString(const char* key,
                                                                               const char* value)
{
  update_plugin::setInfoStringForTest(QString::fromUtf8(key),
                                      value ? QString::fromUtf8(value) : QString());
}

extern "C" __attribute__((visibility("default"))) bool
UpdateTestSetSslConfiguration(const QSslConfiguration* ssl)
{
  YUpdateManager* manager = Updater::updateManager();
  if (!manager || !ssl)
    return false;
  manager->SetSslConfigurationForTest(*ssl);
  return true;
}
