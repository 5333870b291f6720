// What the viewer layer asks of the registry of open documents. The
// document model implements it and installs it at start-up.
#pragma once

#include <folvane/notify.h>

#include <cstdint>

class QString;

class DVDocumentRegistry {
public:
  virtual ~DVDocumentRegistry() = default;
  // The current document, or null.
  virtual DVDoc currentDocument() const = 0;
  // Open documents in opening order.
  virtual int32_t numDocs() const = 0;
  virtual DVDoc documentAt(int32_t index) const = 0;
  // The document's file path; empty for documents without one.
  virtual QString filePath(DVDoc doc) const = 0;
  // Non-null when doc's tab hosts a portfolio.
  virtual DVDoc packageDocOf(DVDoc doc) const = 0;
  // The portfolio tab's document when doc is shown inside a portfolio tab,
  // else null.
  virtual DVDoc hostingPackageOf(DVDoc doc) const = 0;
};

// Not owned; null uninstalls. Answers the previous one.
DVDocumentRegistry* DVInstallDocumentRegistry(DVDocumentRegistry* registry);
// Null before the document model has started.
DVDocumentRegistry* DVCurrentDocumentRegistry();
