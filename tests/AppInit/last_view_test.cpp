// The last view of a document on the real open and close paths: kept under
// its identifier when it closes and shown again when it reopens, with the
// navigation panel and its width through the panel host.
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/YSDVPrefs.h"
#include "DVAPI/YSPrefStore.h"
#include "Document/YSViewRestore.h"
#include "Fixtures.h"
#include "RealDocumentFixture.h"
#include "UIDocView/PanelHostProtocol.h"
#include "common/FakeTimerSource.h"

#include <QWidget>

#include <string>

namespace {

// What the panel hosts of every tab share: the shown panel and its width.
struct PanelState {
  QString current;
  double width = 0;
};

class RecordingPanelHost final : public PanelHostProtocol {
public:
  explicit RecordingPanelHost(PanelState* state) : state_(state) {}
  QString getCurrentPanel() const override { return state_->current; }
  void showPanelWithName(const QString& name) override { state_->current = name; }
  double getPanelWidth() const override { return state_->width; }
  void setPanelWidth(double width) override { state_->width = width; }

protected:
  QWidget* loadView() override { return new QWidget; }

private:
  PanelState* state_;
};

constexpr int32_t kFitWidth = 2;
constexpr int16_t kTwoColumns = 3;

class LastView : public RealDocumentFixture {
protected:
  void SetUp() override
  {
    RealDocumentFixture::SetUp();
    YSPanelHostHooks::makeHost.install([this] { return new RecordingPanelHost(&panels); });
    savedRestore_ = YSDVPrefs::shared().bRestoreWhenReopen;
  }
  void TearDown() override
  {
    RealDocumentFixture::TearDown();
    YSPanelHostHooks::makeHost.install({});
    YSDVPrefs::shared().bRestoreWhenReopen = savedRestore_;
    YSPrefStore::application().remove(QStringLiteral("0AFF"));
  }
  // Ten pages whose file identifier is the two bytes 0x0A 0xFF.
  void writeDocument(const QString& name)
  {
    tessarin::test::PdfWriter pdf;
    const int root = pdf.reserve();
    const int pages = pdf.reserve();
    std::string kids;
    for (int i = 0; i < 10; ++i)
      kids += std::to_string(pdf.add("<< /Type /Page /Parent " + std::to_string(pages) +
                                     " 0 R /MediaBox [0 0 612 792] >>")) +
              " 0 R ";
    pdf.set(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 10 >>");
    pdf.set(root, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string bytes = pdf.finish(root, "/ID [<0AFF> <0AFF>]");
    file.write(bytes.data(), qint64(bytes.size()));
  }
  // Page 7 at fit width, turned 90 degrees, two columns, the bookmark panel
  // at 260 points; then the document closes.
  void viewAndClose(YSDoc* doc)
  {
    DVPageView view = DVDocGetPageView(doc->dvDoc());
    ASSERT_NE(view, nullptr);
    DVPageViewSetLayoutMode(view, kTwoColumns);
    DVPageViewZoomTo(view, kFitWidth, 0);
    DVPageViewRotateTo(view, 90);
    DVPageViewGoTo(view, 6);
    panels.current = QStringLiteral("Bookmarks");
    panels.width = 260;
    ASSERT_TRUE(doc->close(true));
    panels = PanelState{};
  }

  tessarin::test::FakeTimerSource timers;
  PanelState panels;

private:
  uint16_t savedRestore_ = 1;
};

TEST_F(LastView, AReopenedDocumentShowsItsLastPageZoomRotationLayoutAndPanel)
{
  YSDVPrefs::shared().bRestoreWhenReopen = 1;
  writeDocument(QStringLiteral("view.pdf"));
  YSDoc* doc = openFile(QStringLiteral("view.pdf"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(YSViewRestore::documentKey(doc->getPDDoc()), QStringLiteral("0AFF"));
  viewAndClose(doc);
  ASSERT_TRUE(YSPrefStore::application().contains(QStringLiteral("0AFF")));
  // Atom numbers change from run to run: the entry names the panel.
  EXPECT_TRUE(YSPrefStore::application()
                  .getString(QStringLiteral("0AFF"))
                  .value_or(QString())
                  .contains(QStringLiteral("\"destInfo.panelName\":\"Bookmarks\"")));

  doc = openFile(QStringLiteral("view.pdf"));
  ASSERT_NE(doc, nullptr);
  // The place is applied once the view is laid out.
  timers.advance(0.05);
  DVPageView view = DVDocGetPageView(doc->dvDoc());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(DVPageViewGetPageNum(view), 6);
  EXPECT_EQ(DVPageViewGetZoomType(view), kFitWidth);
  EXPECT_EQ(DVPageViewGetRotate(view), 90);
  EXPECT_EQ(DVPageViewGetLayoutMode(view), kTwoColumns);
  EXPECT_EQ(panels.current, QStringLiteral("Bookmarks"));
  EXPECT_EQ(panels.width, 260);
}

TEST_F(LastView, WithThePreferenceOffNothingIsWrittenOrRestored)
{
  YSDVPrefs::shared().bRestoreWhenReopen = 0;
  writeDocument(QStringLiteral("off.pdf"));
  YSDoc* doc = openFile(QStringLiteral("off.pdf"));
  ASSERT_NE(doc, nullptr);
  viewAndClose(doc);
  EXPECT_FALSE(YSPrefStore::application().contains(QStringLiteral("0AFF")));
  doc = openFile(QStringLiteral("off.pdf"));
  ASSERT_NE(doc, nullptr);
  timers.advance(0.05);
  EXPECT_EQ(DVPageViewGetPageNum(DVDocGetPageView(doc->dvDoc())), 0);
}

TEST_F(LastView, AnEntryThatHoldsNoRecordRestoresNothing)
{
  writeDocument(QStringLiteral("bad.pdf"));
  YSDoc* doc = openFile(QStringLiteral("bad.pdf"));
  ASSERT_NE(doc, nullptr);
  for (const char* stored : {"not an archive", "{\"other\": 1}", "[]"}) {
    YSPrefStore::application().setString(QStringLiteral("0AFF"), QString::fromUtf8(stored));
    EXPECT_FALSE(YSViewRestore::restore(doc)) << stored;
  }
}

} // namespace
