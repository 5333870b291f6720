// The properties of one portfolio member or folder: its name, sizes and
// dates, and its description, editable when the portfolio may be edited.
// The dialog writes nothing; its caller reads the description after OK.
#pragma once

#include "KeyboardNavigation/KeyboardNavigationWindowController.h"
#include "Package/PackageNode.h"

#include <QString>

#include <cstdint>
#include <memory>

class KeyboardNavigationButton;
class KeyboardNavigationWindow;
class QLabel;
class QLineEdit;

class YSPortfolioFileInfoWindowController : public KeyboardNavigationWindowController {
  Q_OBJECT

public:
  static std::unique_ptr<YSPortfolioFileInfoWindowController>
  createWithPackageNode(const PackageNode::Ptr& node, bool canModify);
  ~YSPortfolioFileInfoWindowController() override;

  // 1 after OK, 0 after Cancel or closing.
  int64_t runModal();
  // After OK: the edited text, or the stored one when the user left it as
  // shown (shown without its line breaks, it must not replace the stored
  // text just because it was shown).
  const QString& getDescription() const { return mDescription; }

  void windowDidLoad() override;
  void OnClickOK();
  void OnClickCancel();

  QLabel* nameValue() const { return nameValue_; }
  QLabel* sizeValue() const { return sizeValue_; }
  QLabel* compressSizeValue() const { return compressSizeValue_; }
  QLineEdit* descValue() const { return descValue_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  YSPortfolioFileInfoWindowController(const PackageNode::Ptr& node, bool canModify);
  void loadWindow();

  PackageNode::Ptr mNode;
  QString mDescription;
  // The description as the field showed it at first.
  QString shownDescription_;
  bool canModify = false;
  int64_t ret = 0;
  std::unique_ptr<KeyboardNavigationWindow> window_;
  QLabel* titles_[6] = {};
  QLabel* nameValue_ = nullptr;
  QLabel* sizeValue_ = nullptr;
  QLabel* modifTimeValue_ = nullptr;
  QLabel* createTimeValue_ = nullptr;
  QLabel* compressSizeValue_ = nullptr;
  QLineEdit* descValue_ = nullptr;
  KeyboardNavigationButton* okBtn_ = nullptr;
  KeyboardNavigationButton* cancelBtn_ = nullptr;
};
