// The view of one preference page: a vertical stack holding its
// controller's view at the top. The view owns the controller.
#pragma once

#include <QWidget>

#include <memory>

// What the preferences window asks of a page's view controller.
class YSPrefViewController {
public:
  virtual ~YSPrefViewController() = default;
  // Null for a page without a view. The page's view takes it as a child
  // and deletes it after the controller.
  virtual QWidget* view() = 0;
  // True when the page's entries are acceptable.
  virtual bool checkData() = 0;
  // Stores the page's entries; the answer says whether that worked.
  virtual bool updateData() = 0;
};

class YSPrefView : public QWidget {
  Q_OBJECT

public:
  YSPrefView();
  explicit YSPrefView(std::unique_ptr<YSPrefViewController> controller);
  ~YSPrefView() override;

  YSPrefViewController* controller() const { return controller_.get(); }
  void setController(std::unique_ptr<YSPrefViewController> controller);

private:
  std::unique_ptr<YSPrefViewController> controller_;
};
