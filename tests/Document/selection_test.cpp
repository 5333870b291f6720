// The document's selection and Edit commands over scripted selection
// servers: General wrapping, the clipboard marker joined to the server's
// data, a refused cut keeping the clipboard, and the per-document tools.
#include "DVAPI/DVGeneralSelData.h"
#include "DVAPI/DVPendingClipboard.h"
#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVSelectionServer.h"
#include "DVAPI/DVTool.h"
#include "Document/YSDoc.h"
#include "Document/YSDocHosts.h"

#include <folvane/du.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Name of the clipboard format that carries the type of the copied selection. It has to match the
// viewer's spelling to the letter.
constexpr char kMarker[] = "Tessarin Selection Server Type";

// The first two fields record what the server was asked to do, while cutAnswer is set by a test to
// script the reply. The server's callbacks are plain functions without captures, so this has to be
// a global.
struct Calls {
  std::vector<void*> removed;
  int copies = 0;
  bool cutAnswer = true;
};
Calls gCalls;

DUAtom generalType()
{
  return DUAtomFromString("General");
}
DUAtom textType()
{
  return DUAtomFromString("Text");
}

// General answers the wrapped kind as its real type, as the built-in does.
_t_DVDocSelectionServer generalServer()
{
  // Zeroed, so the callbacks not set below stay null.
  _t_DVDocSelectionServer s{};
  s.size = sizeof s;
  s.GetType = [] { return generalType(); };
  s.GetSelectionType = [](DVDoc, void* data) {
    return static_cast<GeneralSelData*>(data)->kind == kGeneralSelText ? textType() : generalType();
  };
  // Notes the pointer it was given and answers the current data, which leaves the selection in
  // place after a removal.
  s.RemovedFromSelection = [](DVDoc, void* current, void* removed, DUBool) -> void* {
    gCalls.removed.push_back(removed);
    return current;
  };
  // Writes to the pending clipboard and not to the system one, so the caller can add the type
  // marker before anything is published.
  s.Copy = [](DVDoc, void*) {
    ++gCalls.copies;
    DVPendingClipboard()->setText(QStringLiteral("copied words"));
  };
  // Writes its text even when it is about to refuse, so a test can tell whether data from a
  // refused cut gets out.
  s.Cut = [](DVDoc, void*) -> DUBool {
    DVPendingClipboard()->setText(QStringLiteral("cut words"));
    return gCalls.cutAnswer;
  };
  return s;
}

// Runs one document against the scripted server. The hosts are shared by the process, so the
// previous ones are kept and put back in TearDown.
class DocSelection : public ::testing::Test {
protected:
  void SetUp() override
  {
    gCalls = {};
    previousSel_ = DVInstallSelectionDocHost(&YSDocHosts::shared());
    previousTool_ = DVInstallToolDocHost(&YSDocHosts::shared());
    const _t_DVDocSelectionServer general = generalServer();
    DVDocRegisterSelectionServer(&general);
  }
  void TearDown() override
  {
    // Members are destroyed in reverse order, so wrapped_ goes before doc_. Clearing the selection
    // here keeps doc_ from holding a pointer to it.
    doc_.setSelType(DU_ATOM_NULL);
    doc_.setSelData(nullptr);
    DVInstallSelectionDocHost(previousSel_);
    DVInstallToolDocHost(previousTool_);
    QGuiApplication::clipboard()->clear();
  }

  // A General selection wrapping kind-1 (text) data.
  void selectGeneralText()
  {
    ASSERT_TRUE(DVDocSetSelection(doc_.dvDoc(), generalType(), &wrapped_, true));
  }

  YSDoc doc_;
  int32_t textData_ = 7;
  GeneralSelData wrapped_{kGeneralSelText, &textData_};
  DVSelectionDocHost* previousSel_ = nullptr;
  DVToolDocHost* previousTool_ = nullptr;
};

TEST_F(DocSelection, GeneralSelectionAnswersTheWrappedTypeAndData)
{
  selectGeneralText();
  // The document itself holds the General wrapper, while the two calls below look through it and
  // answer the text type and the inner data.
  EXPECT_EQ(doc_.selType(), generalType());
  EXPECT_EQ(DVDocGetSelectionType(doc_.dvDoc()), textType());
  EXPECT_EQ(DVDocGetSelection(doc_.dvDoc()), &textData_);
  EXPECT_TRUE(doc_.canDeselectAll());

  EXPECT_TRUE(DVDocClearSelection(doc_.dvDoc(), true));
  EXPECT_EQ(doc_.selType(), DU_ATOM_NULL);
  EXPECT_EQ(doc_.selData(), nullptr);
  EXPECT_FALSE(doc_.canDeselectAll());
  // Nothing is selected any more, so a second clear answers false.
  EXPECT_FALSE(DVDocClearSelection(doc_.dvDoc(), true));
}

TEST_F(DocSelection, RemovingFromAGeneralSelectionWrapsKnownKindsOnly)
{
  selectGeneralText();
  int32_t item = 3;
  // Forgets calls made while selecting, so the counts below belong to the removals.
  gCalls.removed.clear();
  EXPECT_TRUE(doc_.removeFromSelection(textType(), &item, true, true));
  ASSERT_EQ(gCalls.removed.size(), 1u);
  EXPECT_NE(gCalls.removed[0], &item); // the General server sees a wrapper
  // No wrapped kind is known for this type, so the call fails before it reaches the server and the
  // count stays at 1.
  EXPECT_FALSE(doc_.removeFromSelection(DUAtomFromString("Bitmap"), &item, true, true));
  EXPECT_EQ(gCalls.removed.size(), 1u);
  EXPECT_EQ(doc_.selType(), generalType());
}

TEST_F(DocSelection, CopyWritesTheWrappedTypeMarkerWithTheServersData)
{
  selectGeneralText();
  ASSERT_TRUE(doc_.canCopy());
  doc_.copy();
  EXPECT_EQ(gCalls.copies, 1);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  // The marker names the inner type, not General, so a paste can find the server that understands
  // the data.
  EXPECT_EQ(mime->data(QString::fromLatin1(kMarker)), QByteArray("Text"));
  EXPECT_EQ(mime->text(), QStringLiteral("copied words"));
  EXPECT_EQ(DVSelectionReadPasteboard().serverType, textType());
  EXPECT_EQ(doc_.selType(), generalType()); // a copy keeps the selection
}

TEST_F(DocSelection, ARefusedCutKeepsThePreviousClipboardAndTheSelection)
{
  // Placed before the cut so that a refused one has something to lose.
  QGuiApplication::clipboard()->setText(QStringLiteral("the user's words"));
  selectGeneralText();
  gCalls.cutAnswer = false;
  EXPECT_FALSE(doc_.cutSelection());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's words"));
  // The marker must be held back with the text; on its own it would claim data that is not there.
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(kMarker)));
  EXPECT_EQ(doc_.selType(), generalType());

  gCalls.cutAnswer = true;
  EXPECT_TRUE(doc_.cutSelection());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("cut words"));
  EXPECT_EQ(doc_.selType(), DU_ATOM_NULL); // dropped without notification
  // The pending clipboard exists just while a command runs, so it has to be gone again after the
  // cut.
  EXPECT_EQ(DVPendingClipboard(), nullptr);
}

TEST_F(DocSelection, ToolsAreKeptPerDocument)
{
  _t_DVTool record{};
  record.size = sizeof record;
  record.GetType = [](_t_DVTool*) { return DUAtomFromString("DocTestToolA"); };
  DVAppRegisterTool(&record);
  record.GetType = [](_t_DVTool*) { return DUAtomFromString("DocTestToolB"); };
  DVAppRegisterTool(&record);
  _t_DVTool* a = DVAppGetToolByName(DUAtomFromString("DocTestToolA"));
  _t_DVTool* b = DVAppGetToolByName(DUAtomFromString("DocTestToolB"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);

  // This document gets no tool, so a tool kept for the whole application would show up here.
  YSDoc other;
  DVDocSetActiveTool(doc_.dvDoc(), a, true);
  DVDocSetActiveTool(doc_.dvDoc(), b, true);
  EXPECT_EQ(DVDocGetActiveTool(doc_.dvDoc()), b);
  // Setting b moves a into the place of the last active tool.
  EXPECT_EQ(DVDocGetLastActiveTool(doc_.dvDoc()), a);
  EXPECT_EQ(other.activeTool(), nullptr);
}

} // namespace
