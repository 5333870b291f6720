// The real script engine over a real frame, with a one-page document to
// run the app object's scripts on.
#pragma once

#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "ScriptAppFixture.h"

#include <folvane/dd.h>

class AppObjectFixture : public ScriptAppFixture {
protected:
  void TearDown() override
  {
    // The new documents are the test's own: nothing asks to save them.
    YSDocumentController& docs = YSDocumentController::shared();
    for (int64_t i = 0; i < docs.numDocs(); ++i)
      DDDocClearFlags(docs.document(i)->pdDoc(), DD_DOC_MODIFIED);
    ScriptAppFixture::TearDown();
  }
  DDDoc openDoc()
  {
    tessarin::test::makePdf(dir.filePath(QStringLiteral("a.pdf")).toStdString(),
                            {{200, 300, 0, {}, {}}});
    YSDoc* doc = openFile(QStringLiteral("a.pdf"));
    return doc ? doc->pdDoc() : nullptr;
  }
};
