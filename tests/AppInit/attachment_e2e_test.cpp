// A document whose open action goes to a PDF carried two levels down, in
// the started program: the attached document opens in its own tab, as a
// temporary document that keeps the way back to its container.
#include "AppDelegate.h"
#include "StartedApp.h"
#include "attachment_fixture.h"

#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using started_app::settle;

DabObj string(DabDoc dab, const QByteArray& bytes)
{
  return DabNewString(dab, 0, bytes.constData(), int32_t(bytes.size()));
}

// container.pdf opens with a GoToE to level2.pdf inside level1.pdf.
attach_test::Nested writeFixture(const std::string& folder)
{
  attach_test::Nested nested = attach_test::makeNested(folder);
  DDDoc pd = tessarin::test::openDoc(nested.container);
  const DabDoc dab = DDDocGetDabDoc(pd);
  DabObj inner = DabNewDict(dab, 0, 2);
  DabDictPut(inner, DUAtomFromString("R"), DabNewName(dab, 0, DUAtomFromString("C")));
  DabDictPut(inner, DUAtomFromString("N"), string(dab, nested.target.posAry[1].key));
  DabObj outer = DabNewDict(dab, 0, 3);
  DabDictPut(outer, DUAtomFromString("R"), DabNewName(dab, 0, DUAtomFromString("C")));
  DabDictPut(outer, DUAtomFromString("N"), string(dab, nested.target.posAry[0].key));
  DabDictPut(outer, DUAtomFromString("T"), inner);
  DabObj dest = DabNewArray(dab, 0, 2);
  DabArrayPut(dest, 0, DabNewInteger(dab, 0, 0));
  DabArrayPut(dest, 1, DabNewName(dab, 0, DUAtomFromString("Fit")));
  DabObj action = DabNewDict(dab, 1, 5);
  DabDictPut(action, DUAtomFromString("S"), DabNewName(dab, 0, DUAtomFromString("GoToE")));
  DabDictPut(action, DUAtomFromString("D"), dest);
  DabDictPut(action, DUAtomFromString("T"), outer);
  DabDictPut(action, DUAtomFromString("NewWindow"), DabNewBoolean(dab, 0, 1));
  DabDictPut(DabDocGetRoot(dab), DUAtomFromString("OpenAction"), action);
  DDDocSave(pd, DD_SAVE_FULL, nullptr, nullptr, nullptr, nullptr);
  DDDocClose(pd);
  return nested;
}

} // namespace

TEST(AttachmentEndToEnd, AnOpenActionToAnEmbeddedPDFOpensItInItsOwnTemporaryTab)
{
  started_app::run([] {
    QTemporaryDir dir;
    const attach_test::Nested nested = writeFixture(dir.path().toStdString());
    AppDelegate delegate;
    started_app::showFrame(delegate);
    YSDoc* container = started_app::openDocument(nested.container);
    ASSERT_NE(container, nullptr);
    YSDoc* attached = nullptr;
    for (int i = 0; i < 200 && !attached; ++i) {
      QApplication::processEvents();
      for (YSDoc* doc : YSDocumentController::shared().documents()) {
        if (doc != container && doc->isAttached())
          attached = doc;
      }
    }
    ASSERT_NE(attached, nullptr);
    settle();
    EXPECT_TRUE(attached->isTemp());
    EXPECT_EQ(DDDocGetNumPages(attached->getPDDoc()), 3);
    const YSAttachTarget& target = attached->getAttachTarget();
    EXPECT_EQ(target.strPathContainerDoc, nested.target.strPathContainerDoc);
    ASSERT_EQ(target.posAry.size(), 2u);
    EXPECT_TRUE(AttachPosEqual(&target.posAry[1], &nested.target.posAry[1]));
    // Both documents stay open, each in its own tab.
    EXPECT_TRUE(YSDocumentController::shared().documents().contains(container));
  });
}
