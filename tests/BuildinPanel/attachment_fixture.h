// Files carrying files: PDFs whose EmbeddedFiles tree holds other files,
// nested to any depth, written through the engine.
#pragma once

#include "BuildinPanel/Attachment/AttachFile.h"
#include "Common/StringConv.h"
#include "Fixtures.h"
#include "PDF/DUOwned.h"

#include <folvane/folvane.h>

#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace attach_test {

inline DUOwnedPath enginePath(const std::string& path)
{
  return DUOwnedPath(ASPathNameFromString(QString::fromStdString(path)));
}

// Embeds file into the PDF at pdf under the next free key; answers the key.
inline QByteArray embedInto(const std::string& pdf, const std::string& file)
{
  DDDoc doc = tessarin::test::openDoc(pdf);
  EXPECT_NE(doc, nullptr);
  DDNameTree tree = GetEFNameTree(doc, 1);
  const QByteArray key = GetAttachNextKey(tree).toUtf8();
  DabObj spec = ImportAttachFile(DDDocGetDabDoc(doc), enginePath(file).get());
  EXPECT_EQ(DabObjGetType(spec), DAB_T_DICT);
  DDNameTreePut(tree, DabNewString(DDDocGetDabDoc(doc), 0, key.constData(), int32_t(key.size())),
                spec);
  DDDocSave(doc, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(doc);
  return key;
}

inline int32_t pageCount(DDDoc doc)
{
  return doc ? DDDocGetNumPages(doc) : -1;
}

// container.pdf (1 page) carries level1.pdf (2 pages), which carries
// level2.pdf (3 pages): a level is told by its page count.
struct Nested {
  std::string container;
  YSAttachTarget target;
};

inline Nested makeNested(const std::string& folder, const std::string& catalogExtra = "")
{
  const std::string level2 = tessarin::test::makePdf(folder + "/level2.pdf", 3);
  const std::string level1 = tessarin::test::makePdf(folder + "/level1.pdf", 2);
  const QByteArray key2 = embedInto(level1, level2);
  const std::string container =
      tessarin::test::makePdf(folder + "/container.pdf", {{}}, catalogExtra);
  const QByteArray key1 = embedInto(container, level1);
  Nested nested{container, {}};
  nested.target.strPathContainerDoc = QString::fromStdString(container);
  YSAttachPosInfo first;
  first.key = key1;
  YSAttachPosInfo second;
  second.key = key2;
  nested.target.posAry = {first, second};
  return nested;
}

} // namespace attach_test
