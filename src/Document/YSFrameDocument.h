// What the window frame asks of an open document and of the registry of
// open documents. The document model implements both and installs the
// registry at start-up.
#pragma once

#include <folvane/notify.h>

#include <QList>
#include <QString>

class DocViewControllerProtocol;
class QUrl;
class YSPageViewDoc;
class YSViewController;

class YSFrameDocument {
public:
  virtual ~YSFrameDocument() = default;
  virtual DVDoc dvDoc() const = 0;
  // Empty for a document without a file.
  virtual QString filePath() const = 0;
  virtual void activate() = 0;
  virtual void deactivate() = 0;
  // A new view controller owned by the document, or null when none can be
  // made.
  virtual DocViewControllerProtocol* createDocViewController() = 0;
  virtual QList<YSViewController*> docViewControllers() const = 0;
  // The tab's title for that controller (null: none).
  virtual QString getTabTitle(DocViewControllerProtocol* controller) const = 0;
  // Closes that view of the document, with the document's save prompt
  // when it is the last view; false when the user refused.
  virtual bool closeDocViewController(DocViewControllerProtocol* controller) = 0;
  // Whether some frame window still shows the document.
  virtual bool hasFrameWindow() const = 0;

  // What the page-view pane of its tabs shows; null shows an empty pane.
  virtual YSPageViewDoc* pageViewDoc() { return nullptr; }
  // The document carries a security handler.
  virtual bool isSecured() const { return false; }
  // Opened from a cloud drive, under that drive's name.
  virtual bool isCloudDrive() const { return false; }
  virtual QString cloudName() const { return QString(); }
  // Whether the current selection has a format panel, and showing it.
  virtual bool canFormatPanel() const { return false; }
  virtual void showFormatPanel(bool) {}
  // Has attached files, is not external and no portfolio.
  virtual bool needsAttachmentPanelIcon() const { return false; }
  // The engine's document, for what the panels show of it; null without one.
  virtual DDDoc engineDoc() const { return nullptr; }
};

class YSFrameDocumentRegistry {
public:
  virtual ~YSFrameDocumentRegistry() = default;
  // Shows the open document of that file (adding it to the recent files)
  // or opens it; null when nothing opened. At the limit of open documents
  // it refuses with its own message.
  virtual YSFrameDocument* openDocumentWithContentsOf(const QUrl& url) = 0;
  // False when no further document may open; alert shows the limit
  // message.
  virtual bool checkDocCount(bool alert) = 0;
  // Closes the tab's document view through its document; the document
  // leaves the registry when no frame shows it any more.
  virtual void closeWithDocViewController(DocViewControllerProtocol* controller) = 0;
  // Drops a document that no frame shows any more.
  virtual void removeDocument(YSFrameDocument* document) = 0;
  // A new blank document, opened and shown in a tab; null when none.
  virtual YSFrameDocument* newDocument() { return nullptr; }
  // Adds it to the open documents unless it is there already.
  virtual void addWithDoc(YSFrameDocument*) {}
};

// Not owned; null uninstalls. Answers the previous one.
YSFrameDocumentRegistry* YSInstallFrameDocumentRegistry(YSFrameDocumentRegistry* registry);
YSFrameDocumentRegistry* YSCurrentFrameDocumentRegistry();
