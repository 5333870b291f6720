// Revert in the started program on a document whose attachment is open and
// changed: the File menu's Revert asks only its own question, closes the
// attachment without asking it to save, and opens the document again
// without its change.
#include "AnnotsBundle.h"

#include "BuildinPanel/Attachment/AttachDocOpen.h"
#include "CommandUI/YSMainMenu.h"
#include "DVAPI/DVApp.h"
#include "Document/YSDocumentController.h"
#include "attachment_fixture.h"

#include <folvane/dab.h>
#include <folvane/dd.h>

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace annots_test;

// Leaves a trace in the document's root dictionary that can be looked for later. The modified flag
// is set explicitly, so the document counts as having unsaved changes.
void mark(DDDoc doc)
{
  const DabDoc dab = DDDocGetDabDoc(doc);
  DabDictPut(DabDocGetRoot(dab), DUAtomFromString("Marker"), DabNewString(dab, 0, "x", 1));
  DDDocSetFlags(doc, DD_DOC_MODIFIED);
}

// The counterpart of mark(): true while the key is in the root dictionary.
bool marked(DDDoc doc)
{
  return DabDictKnown(DabDocGetRoot(DDDocGetDabDoc(doc)), DUAtomFromString("Marker")) != 0;
}

class RevertAttachedEndToEnd : public BundleTest {};

TEST_F(RevertAttachedEndToEnd, RevertClosesAChangedAttachmentUnaskedAndReopensTheFile)
{
  started_app::run([] {
    Notes notes;
    QTemporaryDir files;
    const attach_test::Nested nested = attach_test::makeNested(files.path().toStdString());
    Shown s;
    show(s, nested.container);
    ASSERT_FALSE(HasFailure());
    // A copy, so that cutting the position list to its first entry leaves the fixture's own target
    // as it was.
    YSAttachTarget first = nested.target;
    first.posAry.resize(1);
    YSDoc* attached = YSDoc::fromDVDoc(DVDocOpenFromAttachTarget(&first, true, nullptr));
    ASSERT_NE(attached, nullptr);
    // The attachment must be a document of its own, or the marks below would both land in one.
    ASSERT_NE(attached, s.doc);
    settle();
    mark(attached->getPDDoc());
    mark(s.doc->getPDDoc());
    // The container is brought to the front again because Revert is meant for it and not for the
    // attachment opened last. The assertion below confirms the switch.
    YuAVDocActivate(s.doc->dvDoc());
    settle();
    ASSERT_EQ(DVAppGetActiveDoc(), s.doc->dvDoc());

    YSMainMenu* menu = YSMainMenu::ofWindow(s.doc->frameWindow());
    ASSERT_NE(menu, nullptr);
    QAction* revert = menu->actionNamed(QStringLiteral("doRevertToLastSave:"));
    ASSERT_NE(revert, nullptr);
    // Messages from opening and marking are dropped, so the count below belongs to Revert alone.
    notes.messages.clear();
    revert->trigger();
    settle();

    // One message is Revert's own question. A second would mean the attachment had asked about its
    // changes; the failure text lists what was said.
    EXPECT_EQ(notes.messages.size(), 1) << notes.messages.join(QStringLiteral(" | ")).toStdString();
    // The list is fetched afresh, since Revert may have replaced the document that s.doc pointed
    // to. A single entry also shows that the attachment was closed.
    const QList<YSDoc*> open = YSDocumentController::shared().documents();
    ASSERT_EQ(open.size(), 1);
    EXPECT_FALSE(marked(open[0]->getPDDoc())) << "opened again from its file";
    YSDocumentController::shared().closeAll();
  });
}

} // namespace
