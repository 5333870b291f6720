// The "Identity" preference page: the user's login name, name, title,
// company, department and e-mail address.
#pragma once

#include "CommandUI/YSPrefView.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class QLineEdit;

class YSPrefIdentityViewController : public QObject, public YSPrefViewController {
  Q_OBJECT

public:
  YSPrefIdentityViewController();

  QWidget* view() override;
  // Refuses a non-empty e-mail text that is not an address.
  bool checkData() override;
  bool updateData() override;

  // One identity text (0 login name, 1 name, 2 company, 3 e-mail,
  // 4 department, 5 title).
  static QString GetIdentityInfo(uint32_t index);

  QLineEdit* editLoginName() const { return editLoginName_; }
  QLineEdit* editName() const { return editName_; }
  QLineEdit* editTitle() const { return editTitle_; }
  QLineEdit* editCompany() const { return editCompany_; }
  QLineEdit* editDepartment() const { return editDepartment_; }
  QLineEdit* editEmail() const { return editEmail_; }

private:
  void viewDidLoad();
  void initialize();

  QPointer<QWidget> view_;
  QLineEdit* editLoginName_ = nullptr;
  QLineEdit* editName_ = nullptr;
  QLineEdit* editTitle_ = nullptr;
  QLineEdit* editCompany_ = nullptr;
  QLineEdit* editDepartment_ = nullptr;
  QLineEdit* editEmail_ = nullptr;
};
