// Fakes of the document model for the frame suite: documents that log
// their activation and can refuse to close, and a registry that keeps to
// the limit of 50 open documents.
#pragma once

#include "Document/YSFrameDocument.h"
#include "UIFrame/DocViewControllerProtocol.h"
#include "UIFrame/YSClientViewController.h"
#include "UIFrame/YSTabContentFactory.h"

#include <folvane/dd.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace frame_test {

// Makes its view controllers on request and owns them, handing out borrowed pointers that stay
// good until closeDocViewController drops them or the document dies. Public fields steer the
// answers, so a test can change its behaviour between two calls.
class FakeDoc final : public YSFrameDocument {
public:
  FakeDoc(QString name, QStringList* log, QString path = QString())
      : name_(std::move(name)), log_(log), path_(std::move(path))
  {}

  // The handle is the object's own address, so tests can compare a frame's answer with a.dvDoc().
  // It must not be used as a real document.
  DVDoc dvDoc() const override { return reinterpret_cast<DVDoc>(const_cast<FakeDoc*>(this)); }
  QString filePath() const override { return path_; }
  void activate() override { note(QStringLiteral("activate ")); }
  void deactivate() override { note(QStringLiteral("deactivate ")); }
  DocViewControllerProtocol* createDocViewController() override
  {
    if (makesNoController)
      return nullptr;
    controllers_.emplace_back(YSMakeDocViewController(this));
    return controllers_.back().get();
  }
  QList<YSViewController*> docViewControllers() const override
  {
    QList<YSViewController*> list;
    for (const auto& controller : controllers_)
      list.append(controller.get());
    return list;
  }
  // An unset tabTitle falls back to the name, while a set but null string is returned as it is.
  QString getTabTitle(DocViewControllerProtocol*) const override
  {
    return tabTitle.value_or(name_);
  }
  bool closeDocViewController(DocViewControllerProtocol* controller) override
  {
    // Logged before the refusal is decided, so a refused attempt shows up in the log too.
    note(QStringLiteral("close "));
    if (refuseClose)
      return false;
    // The tab goes first, while the controller it shows still exists; erasing first would leave
    // the client with a dead pointer. The QPointer turns null once the client is gone, and the
    // call is then skipped.
    if (client)
      client->hideWithDoc(this);
    std::erase_if(controllers_, [&](const auto& c) { return c.get() == controller; });
    return true;
  }
  bool hasFrameWindow() const override { return !controllers_.empty(); }
  YSPageViewDoc* pageViewDoc() override { return pages; }
  bool isSecured() const override
  {
    // The flag alone is enough; the crypt handler is looked up only when there is a pdDoc to ask.
    return secured || (pdDoc && DDDocGetCryptHandler(pdDoc) != DU_ATOM_NULL);
  }
  // Null decides, not empty: a cloud drive with an empty but non-null name still counts as one.
  bool isCloudDrive() const override { return !cloud.isNull(); }
  QString cloudName() const override { return cloud; }
  bool canFormatPanel() const override { return canFormat; }
  void showFormatPanel(bool focus) override
  {
    // The request is logged even when no callback is set, so a test can count requests without
    // showing a panel.
    note(QStringLiteral("format panel "));
    if (onShowFormatPanel)
      onShowFormatPanel(focus);
  }

  QString name() const { return name_; }

  QPointer<YSClientViewController> client;
  bool refuseClose = false;
  bool makesNoController = false;
  YSPageViewDoc* pages = nullptr;
  bool secured = false;
  // Borrowed; secured when it is encrypted.
  DDDoc pdDoc = nullptr;
  // Null: not from a cloud drive.
  QString cloud;
  bool canFormat = false;
  // What the tab shows instead of the name; a null string is no title.
  std::optional<QString> tabTitle;
  std::function<void(bool)> onShowFormatPanel;

private:
  // The caller's text brings its own trailing space: "close " and the name "A" give "close A". A
  // null log keeps the document silent.
  void note(const QString& what)
  {
    if (log_)
      log_->append(what + name_);
  }

  QString name_;
  QStringList* log_;
  QString path_;
  // Held by pointer, so growing the vector does not move controllers already handed out.
  std::vector<std::unique_ptr<DocViewControllerProtocol>> controllers_;
};

// Takes over as the installed registry for its own lifetime and puts the earlier one back when
// destroyed. Nested registries therefore have to go in reverse order of creation.
class FakeRegistry final : public YSFrameDocumentRegistry {
public:
  FakeRegistry() : previous_(YSInstallFrameDocumentRegistry(this)) {}
  ~FakeRegistry() override { YSInstallFrameDocumentRegistry(previous_); }

  YSFrameDocument* openDocumentWithContentsOf(const QUrl& url) override
  {
    // Noted before the limit and readability checks, so a refused file is listed as well.
    tried.append(url.toLocalFile());
    // With openCount at 49 a file still opens and makes it 50; the next one adds a message and
    // yields null.
    if (openCount >= 50) {
      ++limitMessages;
      return nullptr;
    }
    if (unreadable.contains(url.toLocalFile()))
      return nullptr;
    ++openCount;
    docs.push_back(std::make_unique<FakeDoc>(url.fileName(), nullptr, url.toLocalFile()));
    return docs.back().get();
  }
  bool checkDocCount(bool alert) override
  {
    // Shares limitMessages with openDocumentWithContentsOf, so a limit reported through both paths
    // would count twice.
    if (openCount < 50)
      return true;
    if (alert)
      ++limitMessages;
    return false;
  }
  void closeWithDocViewController(DocViewControllerProtocol* controller) override
  {
    // A controller without a document is ignored, and the document's refusal is not passed on.
    if (YSFrameDocument* doc = controller->getDoc())
      doc->closeDocViewController(controller);
  }
  // Only records the pointer: the document is not deleted and openCount stays as it was.
  void removeDocument(YSFrameDocument* doc) override { removed.push_back(doc); }
  YSFrameDocument* newDocument() override
  {
    ++newDocuments;
    return newDocumentAnswer;
  }
  void addWithDoc(YSFrameDocument* doc) override { added.push_back(doc); }

  // Set directly by tests to stand near the limit; it need not match the size of docs.
  int openCount = 0;
  int limitMessages = 0;
  QStringList tried;
  QStringList unreadable;
  std::vector<std::unique_ptr<FakeDoc>> docs;
  std::vector<YSFrameDocument*> removed;
  int newDocuments = 0;
  YSFrameDocument* newDocumentAnswer = nullptr;
  std::vector<YSFrameDocument*> added;

private:
  YSFrameDocumentRegistry* previous_;
};

} // namespace frame_test
