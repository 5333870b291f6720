// Opening one attachment (in the viewer when it is a PDF, else with the
// desktop under the per-extension policy) and saving one to a chosen place.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QDialog>

#include <cstdint>

class QLabel;
class QRadioButton;
class YSAttachItem;

void OpenAttachFile(DVDoc doc, const YSAttachItem* item);
// The dialog proposes the attachment's name as one plain file name in
// doc's folder.
void SaveAttachFile(DDDoc doc, const YSAttachItem* item);

// Stores the policy of the extension as written.
void SetAttachOpenPolicy(const QString& extension, int32_t policy);
// Clears every stored policy.
void ResetAttachOpenPolicies();

// The question before a non-PDF attachment opens: this time, always or
// never.
class YSAttachLaunchWindowController final : public QDialog {
  Q_OBJECT
public:
  YSAttachLaunchWindowController();
  // 1 after OK.
  int runModal(const QString& fileName);
  int64_t retModal() const { return retModal_; }
  // 1 always, 2 never, 0 this time.
  int32_t openType() const;

  QRadioButton* radioOpen() const { return radioOpen_; }
  QRadioButton* radioAlways() const { return radioAlways_; }
  QRadioButton* radioNever() const { return radioNever_; }
  void okClicked();
  void cancelClicked();

private:
  QLabel* labelWarning_;
  QRadioButton* radioOpen_;
  QRadioButton* radioAlways_;
  QRadioButton* radioNever_;
  int64_t retModal_ = 0;
};
