// The page area of one document tab: one, two or four panes of page views
// in split views, the format column beside them, the rulers of every pane
// and the page area's full screen.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QBoxLayout;
class QWidget;
class YSContentSplitView;
class YSFormatViewController;
class YSLayoutPrefs;
class YSPageView;
class YSPageViewController;
class YSPageViewDoc;

class YSContentViewController : public QObject {
  Q_OBJECT

public:
  // 0 none, 1 two panes one above the other, 2 side by side, 3 four panes.
  enum SplitType : uint64_t {
    kSplitNone = 0,
    kSplitHorizontal = 1,
    kSplitVertical = 2,
    kSplitQuad = 3
  };

  // Builds the view with pane 00 and sets its page view up. The document
  // and preferences are borrowed.
  explicit YSContentViewController(YSPageViewDoc* doc, YSLayoutPrefs* prefs = nullptr,
                                   QObject* parent = nullptr);
  ~YSContentViewController() override;

  QWidget* view() const { return root_; }
  QWidget* stackPageView() const { return stackPageView_; }
  YSPageViewDoc* doc() const { return doc_; }

  uint64_t splitType() const { return splitType_; }
  uint64_t getSplit() const { return splitType_; }
  void setSplit(uint64_t type);
  int32_t getNumPageViews() const;
  YSPageView* getNthPageView(int32_t index) const;
  YSPageView* pageView() const;
  YSPageViewController* pageViewController00() const { return pane00_; }
  YSPageViewController* pageViewController01() const { return pane01_; }
  YSPageViewController* pageViewController10() const { return pane10_; }
  YSPageViewController* pageViewController11() const { return pane11_; }
  YSContentSplitView* horiSplitViewController() const { return hori_; }
  YSContentSplitView* vertSplitViewController() const { return vert_; }
  YSContentSplitView* quadSplitViewController() const { return quad_; }
  void invalidatePageViews();
  void onClose();

  bool rulersVisible() const;
  void setRulersVisible(bool visible);
  void setRulerUnit(int32_t unit);
  int32_t getRulerUnit() const;

  // The format column: a format panel on top, the arrange tool below.
  bool isFormatPanelShown() const;
  void initFormatViewController();
  void showFormatPanel(QWidget* view);
  void hideFormatPanel();
  void setArrangeToolView(QWidget* view) { arrangeTool_ = view; }
  void showArrangeToolView(bool show, bool selected, bool manualHideFormatBar);
  // The stack of format panels, and the column that scrolls it.
  QWidget* formatView() const { return formatView_; }
  YSFormatViewController* formatViewController() const { return formatViewController_; }

  bool isFullScreen() const { return bFullScreen_; }
  bool isDoingFullScreen() const { return bFullScreen_; }
  void enterFullScreen();
  void exitFullScreen();
  // The full-screen navigation bar; made on first show.
  QWidget* navigationBar() const { return navigationBar_; }
  void showNavigationBar();
  void hideNavigationBar();
  void validateNavigationBar();

private:
  YSPageViewController* newPane();
  void closePane(YSPageViewController*& pane);
  QWidget* stackContent() const;
  void setStackContent(QWidget* view);
  QWidget* gravity3() const;
  void setGravity3(QWidget* view);
  void placeNavigationBar();
  std::vector<YSPageViewController*> panes() const;

  YSPageViewDoc* doc_;
  YSLayoutPrefs* prefs_;
  QPointer<QWidget> root_;
  QWidget* stackPageView_ = nullptr;
  QBoxLayout* rootLayout_ = nullptr;
  QBoxLayout* stackLayout_ = nullptr;
  uint64_t splitType_ = kSplitNone;
  YSContentSplitView* hori_ = nullptr;
  YSContentSplitView* vert_ = nullptr;
  YSContentSplitView* quad_ = nullptr;
  YSContentSplitView* quad1_ = nullptr;
  YSContentSplitView* quad2_ = nullptr;
  YSPageViewController* pane00_ = nullptr;
  YSPageViewController* pane01_ = nullptr;
  YSPageViewController* pane10_ = nullptr;
  YSPageViewController* pane11_ = nullptr;
  YSFormatViewController* formatViewController_ = nullptr;
  QWidget* formatView_ = nullptr;
  QBoxLayout* formatTop_ = nullptr;
  QBoxLayout* formatBottom_ = nullptr;
  QPointer<QWidget> arrangeTool_;
  QPointer<QWidget> navigationBar_;
  bool bFullScreen_ = false;
  bool oldRulersVisible_ = false;
};
