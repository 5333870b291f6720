// A document registry of one document, the current one, so that the
// application's active document and tool are its own.
#pragma once

#include "DVAPI/DVDocumentRegistry.h"

#include <QString>

namespace tessarin::test {

class OneDocument : public DVDocumentRegistry {
public:
  explicit OneDocument(DVDoc doc) : doc_(doc), previous_(DVInstallDocumentRegistry(this)) {}
  ~OneDocument() override { DVInstallDocumentRegistry(previous_); }
  DVDoc currentDocument() const override { return doc_; }
  int32_t numDocs() const override { return 1; }
  DVDoc documentAt(int32_t) const override { return doc_; }
  QString filePath(DVDoc) const override { return {}; }
  DVDoc packageDocOf(DVDoc) const override { return nullptr; }
  DVDoc hostingPackageOf(DVDoc) const override { return nullptr; }

private:
  DVDoc doc_;
  DVDocumentRegistry* previous_;
};

} // namespace tessarin::test
