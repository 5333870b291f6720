// The content of a frame window: at most one custom tool strip stacked over
// the client view with the document tabs. Its document and tab operations
// are the client view's.
#pragma once

#include "UIFrame/YSViewController.h"

#include <QPointer>

class DocViewControllerProtocol;
class YSClientViewController;
class YSFrameDocument;
class YSStackView;

class YSFrameViewController : public YSViewController {
  Q_OBJECT

public:
  explicit YSFrameViewController(QObject* parent = nullptr);
  ~YSFrameViewController() override;

  YSStackView* stackView() const;
  YSClientViewController* clientViewController() const { return clientViewController_; }
  int numDocs() const;
  int numTabs() const;

  bool isCustomToolbarShown() const;
  // Shows that strip (a view controller whose view is the strip) above the
  // client view, in place of any other.
  void showCustomToolbar(YSViewController* strip);
  void hideCustomToolbar();
  void enterFullScreen();
  void exitFullScreen();
  bool performKeyEquivalent(QKeyEvent* event) override;
  // Brings the window forward before a right click is handled.
  void rightMouseDown();

  YSViewController* getCurrentStartViewController() const;
  DocViewControllerProtocol* getCurrentDocViewController() const;
  DocViewControllerProtocol* getDocViewController(YSFrameDocument* doc) const;
  YSFrameDocument* getDocumentAt(int index) const;
  YSFrameDocument* getCurrentDocument() const;
  YSFrameDocument* getDocument() const;
  void activeDocument(YSFrameDocument* doc);
  void showWithDoc(YSFrameDocument* doc, DocViewControllerProtocol* controller = nullptr);
  void hideWithDoc(YSFrameDocument* doc);
  bool closeDocs();
  void closeCurrentTab();
  void changeDoc(YSFrameDocument* oldDoc, YSFrameDocument* newDoc);
  void updateFrameTitle();
  void updateTabTitleWithDoc(YSFrameDocument* doc);
  void updateTabTitleWithDoc(YSFrameDocument* doc, const QString& title);
  void updateTabTitles();

protected:
  QWidget* loadView() override;

private:
  QPointer<YSStackView> stackView_;
  YSClientViewController* clientViewController_ = nullptr;
};
