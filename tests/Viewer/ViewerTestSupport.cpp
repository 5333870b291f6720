#include "ViewerTestSupport.h"

#include "Common/AlertSink.h"
#include "DVAPI/DVAlertShortcutSink.h"
#include "DVAPI/YSPrefStore.h"

#include <QFile>

namespace viewer_test {

ScriptedAlerts::ScriptedAlerts() : previous_(DVInstallAlertSink(this))
{
  InstallAlertSink(&DVAlertShortcutSink::shared());
}

ScriptedAlerts::~ScriptedAlerts()
{
  InstallAlertSink(nullptr);
  DVInstallAlertSink(previous_);
}

int16_t ScriptedAlerts::runAlert(DVAlertRequest& request)
{
  if (!checkBoxAnswers.empty()) {
    request.checkBoxChecked = checkBoxAnswers.front();
    checkBoxAnswers.pop_front();
  }
  shown.push_back(request);
  if (answers.empty())
    return 0;
  const int16_t answer = answers.front();
  answers.pop_front();
  return answer;
}

void ClearStore(YSPrefStore& store)
{
  QFile::remove(store.filePath());
  store.reload();
}

} // namespace viewer_test
