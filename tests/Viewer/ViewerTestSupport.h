// Shared helpers of the viewer suite: a scripted alert sink and a way to
// start from an empty preference store.
#pragma once

#include "DVAPI/DVAlertSink.h"

#include <deque>
#include <vector>

class YSPrefStore;

namespace viewer_test {

// Records every alert and answers from a script (0 when it runs out);
// installed for its lifetime, also behind the platform-string shortcuts.
class ScriptedAlerts final : public DVAlertSink {
public:
  ScriptedAlerts();
  ~ScriptedAlerts() override;
  int16_t runAlert(DVAlertRequest& request) override;

  std::deque<int16_t> answers;
  // The check box state to hand back, when set.
  std::deque<bool> checkBoxAnswers;
  std::vector<DVAlertRequest> shown;

private:
  DVAlertSink* previous_;
};

// Empties the store in memory and on disk.
void ClearStore(YSPrefStore& store);

} // namespace viewer_test
