// The view of a member that is not a PDF: saving its bytes, opening under
// the portfolio's authorisation, the in-application image preview with its
// one private copy, and renames.
#include "PortfolioEditEnv.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVAppDialogs.h"
#include "Package/PackageData.h"
#include "ToolBar/YSToolButton.h"
#include "UIPortfolio/PortfolioMemberView.h"
#include "UIPortfolio/PortfolioViews.h"
#include "UIPortfolio/YSPortfolioAttachBaseViewController.h"
#include "common/ScriptedModalRunner.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollArea>

#include <memory>

using namespace tessarin::test;

namespace {

// The path the fake panel reports. The factory that makes the panel captures nothing, so a test
// passes its choice through this variable.
QString gChosen;

// Stands in for the system's save panel. The object name is what a runner step matches, and the
// path is read from gChosen when asked for.
class ChosenPanel final : public DVFilePanel {
public:
  ChosenPanel() { dialog_.setObjectName(QStringLiteral("savePanel")); }
  QDialog& dialog() override { return dialog_; }
  QStringList chosenPaths() const override { return {gChosen}; }
  int16_t chosenFilterIndex() const override { return 0; }

private:
  QDialog dialog_;
};

// Encodes a 3 by 2 image in memory. The preview test compares the picture's size with these
// numbers, and the string keeps its length, so zero bytes in the PNG survive.
std::string pngBytes()
{
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

class MemberView : public PortfolioEditTest {
protected:
  void SetUp() override
  {
    open([](PortfolioFixture& fx) {
      fx.addMemberContent(0, "notes.txt", "member bytes");
      fx.addMemberContent(0, "other.txt", "other");
      fx.addMemberContent(0, "pic.png", pngBytes());
    });
  }
  // The view goes first because it was made with the document and tab that the base closes.
  // Clearing the factories keeps one test's panel out of the next.
  void TearDown() override
  {
    view_.reset();
    DVSetFilePanelFactories(nullptr, nullptr);
    PortfolioEditTest::TearDown();
  }
  // Without a document the open portfolio's own is used; the member comes from that portfolio
  // either way. view_ owns the result, so the returned pointer ends at the next call.
  YSPortfolioAttachBaseViewController* make(const char* name, YSDoc* doc = nullptr)
  {
    view_.reset(YSPortfolioAttachBaseViewController::createWithDoc(
        doc ? doc : doc_, node(QString::fromLatin1(name)), false, tab_));
    return view_.get();
  }

  std::unique_ptr<YSPortfolioAttachBaseViewController> view_;
};

TEST_F(MemberView, ShowsTheMemberAndThreeEnabledButtons)
{
  YSPortfolioAttachBaseViewController* view = make("notes.txt");
  view->show();
  EXPECT_EQ(view->nameField()->text(), "notes.txt");
  EXPECT_EQ(view->sizeField()->text(), node(QStringLiteral("notes.txt"))->GetSizeStr());
  ASSERT_EQ(view->toolBar()->getNumButtons(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(view->toolBar()->getButtonByIndex(i)->isEnabled()) << i;
}

TEST_F(MemberView, SaveWritesTheMemberBytes)
{
  // Installed before SaveAttach asks for a panel. The runner then accepts it without further
  // action, and the member is written to gChosen.
  DVSetFilePanelFactories(nullptr, [](const _t_DVOpenSaveDialogParams*, int16_t) {
    return std::unique_ptr<DVFilePanel>(new ChosenPanel);
  });
  gChosen = path(QStringLiteral("saved.txt"));
  ScriptedModalRunner runner;
  runner.steps.push_back({QStringLiteral("savePanel"), nullptr, QDialog::Accepted});
  make("notes.txt")->SaveAttach();
  QFile saved(gChosen);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("member bytes"));
}

TEST_F(MemberView, OpenAsksOnlyWhenAuthorised)
{
  YSDoc refusing; // no engine document: the engine refuses
  // The refusing document comes first, so the last view made refers to doc_ and none still points
  // to the local document when the test body ends.
  for (YSDoc* doc : {&refusing, doc_}) {
    ScriptedModalRunner runner;
    // The launch question is scripted for the authorised round alone; with the refusing document
    // no dialog may run, so the expected count is 0.
    if (doc == doc_)
      runner.steps.push_back({QStringLiteral("YSAttachLaunchWindowController"), nullptr, 0});
    make("notes.txt", doc)->OpenAttach();
    EXPECT_EQ(runner.ran, doc == doc_ ? 1 : 0);
  }
  // A refusal is silent: it raises no alert either.
  EXPECT_TRUE(alerts_.shown.empty());
}

TEST_F(MemberView, ImagePreviewUsesOnePrivateCopyGoneWhenHidden)
{
  YSPortfolioAttachBaseViewController* view = make("pic.png");
  view->show();
  view->PreviewAttach();
  // The second preview must repeat the notice, hence two alerts, but add no second copy: the
  // folder listing below still holds one file.
  view->PreviewAttach();
  ASSERT_EQ(alerts_.shown.size(), 2u);
  EXPECT_EQ(alerts_.shown[0].message,
            LocalizedString::Lookup(QStringLiteral("portfolio_nonpdf_child_modify_not_save")));
  const QString copy = view->previewCopy();
  ASSERT_FALSE(copy.isEmpty());
  const QFileInfo info(copy);
  EXPECT_EQ(info.fileName(), "pic.png");
  EXPECT_EQ(QDir(info.absolutePath()).entryList(QDir::Files), QStringList({"pic.png"}));
  // Qt reports the current user's rights beside the owner's, so both pairs appear for a file we
  // own. Nothing is granted to the group or others.
  EXPECT_EQ(info.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadUser | QFileDevice::WriteUser);
  auto* window = qobject_cast<QScrollArea*>(view->previewWindow());
  ASSERT_TRUE(window);
  const auto* picture = qobject_cast<QLabel*>(window->widget());
  ASSERT_TRUE(picture);
  // Matches the 3 by 2 image from pngBytes, so the member was decoded and is shown unscaled.
  EXPECT_EQ(picture->pixmap().size(), QSize(3, 2));

  // Hiding must close the preview and remove both the copy and its folder. The path strings were
  // taken beforehand, so they can still be checked.
  view->hide();
  EXPECT_FALSE(view->previewWindow());
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_FALSE(QFileInfo::exists(info.absolutePath()));
}

TEST_F(MemberView, RenameChangesTheNameOnly)
{
  // Installing the member view replaces a factory shared by the whole program, so the former one
  // is kept and put back at the end.
  const PortfolioViewFactory saved = GetPortfolioViewFactory();
  InstallPortfolioMemberView();
  const PackageNode::Ptr notes = node(QStringLiteral("notes.txt"));
  // The tab creates and holds this view, unlike make(), so a rename made through the tab has to
  // reach it.
  tab_->OpenAttachment(notes, false);
  auto* view = dynamic_cast<YSPortfolioAttachBaseViewController*>(tab_->previewView());
  ASSERT_TRUE(view);
  const QString size = view->sizeField()->text();
  const QString date = view->lastModifyField()->text();
  // Renames a different member first: the open view must compare the renamed node with its own and
  // keep its name.
  EXPECT_TRUE(
      tab_->EditNodeName(node(QStringLiteral("other.txt")), QStringLiteral("else.txt"), true));
  EXPECT_EQ(view->nameField()->text(), "notes.txt");
  EXPECT_TRUE(tab_->EditNodeName(notes, QStringLiteral("renamed.txt"), true));
  EXPECT_EQ(view->nameField()->text(), "renamed.txt");
  // Size and date are compared with the texts saved before the renames, so a refresh that altered
  // more than the name would show.
  EXPECT_EQ(view->sizeField()->text(), size);
  EXPECT_EQ(view->lastModifyField()->text(), date);
  SetPortfolioViewFactory(saved);
}

} // namespace
