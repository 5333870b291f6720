// The "Startup" preference page: whether documents open as tabs of one
// window (from the next launch), and a button that makes Tessarin the
// desktop's default PDF application at once.
#pragma once

#include "CommandUI/YSPrefView.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QCheckBox;
class QPushButton;
class YSSetDefaultViewController;

class YSPrefStartupViewController : public QObject, public YSPrefViewController {
  Q_OBJECT

public:
  // The desktop entry the default handler names.
  static constexpr const char* kDesktopId = "tessarin.desktop";
  static constexpr const char* kPdfType = "application/pdf";

  YSPrefStartupViewController();
  ~YSPrefStartupViewController() override;

  QWidget* view() override;
  bool checkData() override { return true; }
  bool updateData() override;

  void setDefaultClicked();
  // Enables the button only while another application is the default.
  void updateSetDefaultState();

  QCheckBox* checkTabMode() const { return checkTabMode_; }
  QPushButton* btnSetDefault() const { return btnSetDefault_; }
  // Made the first time a refusal is explained; null before.
  YSSetDefaultViewController* popupViewController() const { return popupViewController_.get(); }

private:
  void viewDidLoad();
  void initialize();
  bool isDefaultHandler() const;

  QPointer<QWidget> view_;
  QCheckBox* checkTabMode_ = nullptr;
  QPushButton* btnSetDefault_ = nullptr;
  std::unique_ptr<YSSetDefaultViewController> popupViewController_;
};
