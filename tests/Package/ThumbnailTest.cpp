// Member thumbnails: page shapes, each kind of member, and the queue that
// makes one per event-loop turn.
#include "Common/PageImage.h"
#include "Common/YuTempPath.h"
#include "Document/YSDoc.h"
#include "Package/CAttachItem.h"
#include "Package/PackageData.h"
#include "Package/PackageExport.h"
#include "Package/PackageFiles.h"
#include "Package/PackageThumbnail.h"
#include "PackageTestEnv.h"
#include "common/PortfolioExportStandIn.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tessarin::test;

namespace {

using Ptr = PackageNode::Ptr;

// Makes a document with one blank page. The caller owns the result and has to close it with
// DDDocClose.
DDDoc pageDoc(int32_t width, int32_t height, int16_t rotation)
{
  DDDoc doc = DDDocCreate();
  // Sizes are 16.16 fixed-point numbers, so 612 becomes 612 << 16 = 40108032. A side of 32768 or
  // more would not fit into 32 bits.
  const _t_DUFixedRect box{0, height << 16, width << 16, 0};
  DDPage page = DDDocCreatePage(doc, -1, &box);
  DDPageSetRotate(page, rotation);
  DDPageRelease(page);
  return doc;
}

// An unreadable or missing file gives an empty string, which is how a failed qpdf run shows up in
// the test.
std::string fileBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

std::string pdfBytes(const QTemporaryDir& dir, bool locked)
{
  const QString plain = dir.filePath("plain.pdf");
  DDDoc doc = pageDoc(612, 792, 0);
  DUPathName path = DUPathFromPlatformPath(plain.toUtf8().constData());
  DDDocSave(doc, DD_SAVE_FULL, path, DUGetDefaultFileSys(), nullptr, nullptr);
  // The path belongs to the file system that made it and is released there once the save is done.
  DUFileSysReleasePath(DUGetDefaultFileSys(), path);
  DDDocClose(doc);
  if (!locked)
    return fileBytes(plain);
  const QString out = dir.filePath("locked.pdf");
  // Waits for qpdf to end. The exit code is not looked at; without an output file the bytes come
  // back empty. The user password means the file cannot be opened without one.
  QProcess::execute("qpdf", {"--encrypt", "user", "owner", "256", "--", plain, out});
  return fileBytes(out);
}

std::string pngBytes(int width, int height)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return buffer.data().toStdString();
}

// A PNG header claiming a huge image: a reader that decoded it would need
// gigabytes.
std::string hugePngBytes()
{
  QByteArray chunk("IHDR");
  // The last three bytes stay zero: compression, filter and interlace method.
  uchar ihdr[13] = {};
  // 30000 by 30000 pixels at four bytes each would take 3.6 GB once decoded.
  qToBigEndian<quint32>(30000, ihdr);
  qToBigEndian<quint32>(30000, ihdr + 4);
  ihdr[8] = 8;
  ihdr[9] = 6;
  chunk.append(reinterpret_cast<const char*>(ihdr), 13);
  // The checksum covers the chunk type and its data, 17 bytes, but not the length. It has to be
  // right, or a reader could reject the header for that reason and never get to the size.
  quint32 crc = 0xFFFFFFFFu;
  for (char c : chunk) {
    crc ^= uchar(c);
    // One bit at a time: 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so
    // the polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  uchar tail[4];
  qToBigEndian<quint32>(~crc, tail);
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  uchar length[4];
  // The length field counts only the 13 data bytes, not the type or the checksum.
  qToBigEndian<quint32>(13, length);
  png.append(reinterpret_cast<const char*>(length), 4).append(chunk);
  png.append(reinterpret_cast<const char*>(tail), 4);
  return png.toStdString();
}

// Logs the name of each member whose thumbnail is ready and posts an "event" entry to the event
// loop. If the queue made two thumbnails in one turn, two names would stand next to each other in
// the log.
struct Heard : PackageDataNotify {
  std::vector<std::string> log;
  // Posted calls go with it, so none outlives the test.
  QObject context;
  void OnThumbnailReady(PackageNode* node) override
  {
    log.push_back(node->GetName().toStdString());
    // Whatever is posted between two steps runs before the next.
    QMetaObject::invokeMethod(
        &context, [this] { log.push_back("event"); }, Qt::QueuedConnection);
  }
};

class Thumbnails : public PortfolioTest {
protected:
  void SetUp() override
  {
    PortfolioTest::SetUp();
    // The export procedure is set through a free function and outlives the fixture, so TearDown
    // sets it back to null.
    SetPackageExportProc(&exportMemberContent);
    fx().root(2);
    container_ = std::make_unique<YSDoc>();
    data_ = std::make_unique<PackageData>(container_.get(), std::weak_ptr<PortfolioCmdDelegate>());
    data_->SetThumbnailSize(75, 100);
    // Without this, BeginPrepareThumbnail does nothing, as the queue test shows with SetAuth(0).
    data_->SetAuth(1);
    heard_ = std::make_shared<Heard>();
    data_->RegisterNotify(heard_);
    // Both baselines are taken after the setup, so a later difference comes from the test's own
    // thumbnails.
    tempsBefore_ = temps();
    pairsBefore_ = YuNumOfFileNamePairEx();
  }
  void TearDown() override
  {
    // The package data was given a raw pointer to the container, so it goes first, and both go
    // before the base class closes the document.
    data_.reset();
    container_.reset();
    SetPackageExportProc(nullptr);
    PortfolioTest::TearDown();
  }
  Ptr member(const char* name, const std::string& bytes)
  {
    const std::string key = PortfolioFixture::key(0, name);
    return std::make_shared<PackageNode>(std::make_unique<CAttachItem>(
        fx().addMemberContent(0, name, bytes), key.data(), int32_t(key.size())));
  }
  // What the private temporary folder holds (a fresh folder made to find
  // it is removed again).
  static QStringList temps()
  {
    const QString fresh = YuGetTempDirPath();
    QDir().rmdir(fresh);
    QStringList entries =
        QDir(QFileInfo(fresh).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The engine's record of saves in progress, made at the first save.
    entries.removeAll(QStringLiteral("saves"));
    return entries;
  }
  void runQueue()
  {
    // The limit of 50 turns makes a queue that never drains fail the test instead of hanging it.
    for (int turn = 0; turn < 50 && data_->GetPendingThumbnailCount() > 0; ++turn)
      QCoreApplication::processEvents();
    // One more turn delivers the "event" posted by the last thumbnail.
    QCoreApplication::processEvents();
  }

  QTemporaryDir dir_;
  std::unique_ptr<YSDoc> container_;
  std::unique_ptr<PackageData> data_;
  std::shared_ptr<Heard> heard_;
  QStringList tempsBefore_;
  int32_t pairsBefore_ = 0;
};

} // namespace

TEST(ThumbnailPage, KeepsThePageShapeWithinTheSize)
{
  // The smaller of the two scales wins and the page is turned first. For 612 by 792 that is 75 /
  // 612, giving a height of 97; turned by 90 degrees it is 75 / 792, giving 57.95, rounded to 58.
  // For 1 by 4000 the width would be 0.025 and is raised to 1.
  const struct {
    int32_t width, height;
    int16_t rotation;
    QSize expected;
  } cases[] = {
      {612, 792, 0, {75, 97}},
      {612, 792, 90, {75, 58}},
      {612, 792, 270, {75, 58}},
      {792, 612, 180, {75, 58}},
      {1, 4000, 0, {1, 100}},
      // A page with next to no height still gives a one-pixel row.
      {4000, 1, 0, {75, 1}},
  };
  for (const auto& c : cases) {
    DDDoc doc = pageDoc(c.width, c.height, c.rotation);
    // The document is closed before the image is looked at, so the image must own its pixels.
    const QImage image = DrawPageImage(doc, 0, 0, 75, 100);
    DDDocClose(doc);
    EXPECT_EQ(image.size(), c.expected) << c.rotation << " " << c.height;
    if (!image.isNull()) {
      // The page is blank, so the middle of its top row shows the white background.
      EXPECT_EQ(image.pixelColor(image.width() / 2, 0), QColor(Qt::white));
    }
  }
  DDDoc empty = DDDocCreate();
  EXPECT_TRUE(DrawPageImage(empty, 0, 0, 75, 100).isNull());
  DDDocClose(empty);
}

TEST_F(Thumbnails, EachKindOfMemberAtOnceLeavingNoFile)
{
  // An empty size means no thumbnail. The name decides and not the content: report.pdf.txt holds a
  // real PDF and still gets none. The 200 by 100 image scales to 75 by 37.5, which comes out as
  // 37.
  const std::map<std::string, QSize> expected = {
      {"page.PDF", {75, 97}}, {"locked.pdf", {}}, {"wide.png", {75, 37}},
      {"huge.png", {}},       {"notes.txt", {}},  {"report.pdf.txt", {}},
  };
  const std::map<std::string, std::string> content = {
      {"page.PDF", pdfBytes(dir_, false)}, {"locked.pdf", pdfBytes(dir_, true)},
      {"wide.png", pngBytes(200, 100)},    {"huge.png", hugePngBytes()},
      {"notes.txt", "plain words"},        {"report.pdf.txt", pdfBytes(dir_, false)},
  };
  ASSERT_FALSE(content.at("locked.pdf").empty()) << "qpdf made no locked file";
  for (const auto& [name, size] : expected) {
    const Ptr node = member(name.c_str(), content.at(name));
    data_->BeginPrepareThumbnail(node, false);
    const QImage made = node->GetThumbnailRaw();
    EXPECT_EQ(made.isNull() ? QSize() : made.size(), size) << name;
    // A failed attempt counts as well, so a locked or huge member is not tried again.
    EXPECT_FALSE(node->NeedPrepareThumbnail()) << name << " is tried once";
  }
  // The map runs in name order, so page.PDF comes before wide.png; members without an image send
  // no notice.
  EXPECT_EQ(heard_->log, (std::vector<std::string>{"page.PDF", "wide.png"}));
  EXPECT_EQ(temps(), tempsBefore_);
  EXPECT_EQ(YuNumOfFileNamePairEx(), pairsBefore_);
}

TEST_F(Thumbnails, TheQueueMakesOnePerTurnAndCanBeCancelled)
{
  const Ptr pdf = member("a.pdf", pdfBytes(dir_, false));
  const Ptr png = member("b.png", pngBytes(40, 40));
  const Ptr text = member("c.txt", "words");

  // With no authorization neither the queued nor the immediate call does anything, and the member
  // still counts as untried.
  data_->SetAuth(0);
  data_->BeginPrepareThumbnail(pdf, true);
  data_->BeginPrepareThumbnail(pdf, false);
  EXPECT_EQ(data_->GetPendingThumbnailCount(), 0u);
  EXPECT_TRUE(pdf->NeedPrepareThumbnail());

  data_->SetAuth(1);
  // The PDF is asked for twice but made once, and the text member is tried without a notice.
  for (const Ptr& node : {pdf, png, pdf, text})
    data_->BeginPrepareThumbnail(node, true);
  EXPECT_TRUE(heard_->log.empty()) << "nothing is made before the loop turns";
  runQueue();
  EXPECT_EQ(heard_->log, (std::vector<std::string>{"a.pdf", "event", "b.png", "event"}));
  // An image smaller than the thumbnail size is not enlarged.
  EXPECT_EQ(png->GetThumbnailRaw().size(), QSize(40, 40));
  EXPECT_FALSE(text->NeedPrepareThumbnail());
  EXPECT_EQ(temps(), tempsBefore_);

  heard_->log.clear();
  // Clearing makes a member count as untried again, so it can be queued a second time.
  pdf->ClearThumbnail();
  png->ClearThumbnail();
  data_->BeginPrepareThumbnail(pdf, true);
  data_->BeginPrepareThumbnail(png, true);
  data_->CancelAllThumbnailTask();
  runQueue();
  EXPECT_TRUE(heard_->log.empty());
  // Cancelled members stay untried, so a later request can still make their thumbnails.
  EXPECT_TRUE(pdf->NeedPrepareThumbnail() && png->NeedPrepareThumbnail());
}
