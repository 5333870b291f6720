// The controller of one frame window: its tool bar, its saved position, file
// drops, the window and document full-screen modes, the close decision, and
// what the rest of the application asks of a frame. Its content is a
// YSFrameViewController, through which every accessor goes.
#pragma once

#include "DVAPI/DVFrame.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class DocViewControllerProtocol;
class QMimeData;
class QToolBar;
class QUrl;
class YSFrameDocument;
class YSFrameViewController;
class YSFrameWindow;
class YSViewController;

class YSFrameController : public QObject, public DVFrame {
  Q_OBJECT

public:
  // A new frame whose window has loaded but is not shown yet; the window
  // owns the controller and is deleted when it closes.
  static YSFrameController* create();
  // The frame of a frame window, or null.
  static YSFrameController* controllerOfWindow(const QWidget* window);
  // How long syncExitFullScreen waits for the window before it forces the
  // state; 2000 ms unless changed.
  static void setExitFullScreenWait(int milliseconds);

  ~YSFrameController() override;

  // The frame tool bar's item identifiers and the tool-button names of the
  // Main item's strips, "-" for a separator (YSFrameLayouts.cpp).
  static QString fileToolbarItemID();
  static QString zoomToolbarItemID();
  static QString pageToolbarItemID();
  static QString mainToolbarItemID();
  static QString findToolbarItemID();
  static QString fmatToolbarItemID();
  static const QStringList& homeLayout();
  static const QStringList& editLayout();
  static const QStringList& viewLayout();
  static const QStringList& commentLayout();
  static const QStringList& documentLayout();
  static const QStringList& advancedLayout();
  static const QStringList& securityLayout();
  static const QStringList& formLayout();

  // Shows the window in front and makes it key.
  void showWindow();

  // DVFrame.
  QWidget* window() const override;
  DVDoc currentDocument() const override;
  int32_t numDocs() const override;
  int32_t numTabs() const override;
  DVDoc documentAt(int32_t tab) const override;
  bool isDoingFullScreen() const override;
  void togglePDFFullScreen() override;
  void syncExitFullScreen() override;
  void closeCurrentTab() override;

  YSViewController* contentViewController() const;
  YSFrameViewController* frameViewController() const;
  YSFrameDocument* getCurrentDocument() const;
  YSFrameDocument* getDocument() const;
  YSViewController* getCurrentStartViewController() const;
  DocViewControllerProtocol* getCurrentDocViewController() const;
  DocViewControllerProtocol* getDocViewController(YSFrameDocument* doc) const;
  YSFrameDocument* getDocumentAt(int index) const;
  bool isFullScreen() const;

  void activeDocument(YSFrameDocument* doc);
  bool closeDocs();

  // True when the registry gave a document.
  bool openDocumentWithContentsOf(const QUrl& url);
  // 1 when the file opened and printed, 0 otherwise.
  int printDocumentWithFilePath(const QString& path);

  QToolBar* toolBar() const;
  // The title-bar security button, set by its owner; null while none.
  QWidget* secureButton() const;
  void setSecureButton(QWidget* button);
  QList<YSViewController*> customToolbars;
  qint64 selectedMainSegment = -1;
  bool isLogicFullScreen = false;
  bool isPDFFullScreen = false;

  void validateToolBar();
  void hideCustomToolbar();
  // Enters or leaves window full screen, with the will and did steps.
  void toggleFullScreen();

  bool windowShouldClose();
  void windowWillClose();
  void windowWillEnterFullScreen();
  void windowDidEnterFullScreen();
  void windowWillExitFullScreen();
  void windowDidExitFullScreen();
  void windowDidBecomeKey();
  void windowDidResignKey();

  // 1 (copy) when the data carries file URLs and no modal window is open.
  int draggingEntered(const QMimeData* data) const;
  bool prepareForDragOperation(const QMimeData* data) const;
  // True when at least one dropped file opened.
  bool performDragOperation(const QMimeData* data);

private:
  explicit YSFrameController(YSFrameWindow* window);
  void setContentViewController(YSViewController* controller);
  void windowWillLoad();
  bool windowDidLoad();

  QPointer<YSFrameWindow> window_;
  QPointer<YSViewController> contentViewController_;
  QPointer<QToolBar> toolBar_;
  QPointer<QWidget> secureButton_;
};
