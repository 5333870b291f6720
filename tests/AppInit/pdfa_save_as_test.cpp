// Save As with the "PDF/A" type chosen in the save panel writes the file
// through the built-in handler and the real OCR runtime; in the started
// program a manual keeps its links, outline and page orientation, and its
// Info entries and packet say the same.
#include "BuildinConversion/PDFAConversion.h"
#include "Common/StringConv.h"
#include "Common/TimeConv.h"
#include "DVAPI/DVAppDialogs.h"
#include "DVAPI/DVProgressWindow.h"
#include "DVAPI/YSGlobalData.h"
#include "Dialog/YSOpenPanel.h"
#include "Dialog/YSSavePanel.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSDoc.h"
#include "Document/YSDocumentController.h"
#include "Document/YSOpenOtherWithoutSave.h"
#include "Fixtures.h"
#include "ModalScript.h"
#include "RealDocumentFixture.h"
#include "StartedApp.h"
#include "ViewerTestSupport.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using PDFASaveAs = RealDocumentFixture;

// The short path through Save As: the type is handed over as an argument and the scripted panel
// supplies just the file name. What is checked is that a file with both pages results, not how its
// contents were converted.
TEST_F(PDFASaveAs, SavePanelsPDFATypeWritesAValidFile)
{
  // The shared data is dropped here and again at the end, so that this test neither inherits nor
  // leaves process-wide state.
  YSGlobalData::destroySharedForTesting();
  // The panel factories and the PDF/A handler must be in place before saveAs, which needs the one
  // to ask for a name and the other to write the type.
  DVSetFilePanelFactories(&YSOpenPanel::create, &YSSavePanel::create);
  InitToPDFAHandler();
  tessarin::test::makePdf(dir.filePath("report.pdf").toStdString(),
                          {tessarin::test::PageSpec{}, tessarin::test::PageSpec{}}, "",
                          "/Title (Report)");
  YSDoc* doc = openFile("report.pdf");
  ASSERT_NE(doc, nullptr);
  {
    viewer_test::ScriptedModalRunner runner;
    // Only a bare file name is given, so the panel has to start in the document's own folder: the
    // result is looked for there.
    runner.steps.push_back({QStringLiteral("YSSavePanel"), [](QDialog& d) {
                              static_cast<QFileDialog&>(d).selectFile(
                                  QStringLiteral("report-a.pdf"));
                              d.accept();
                            }});
    EXPECT_EQ(doc->saveAs(true, "com.ynok.quarnel.pdfa", false, false), 1);
  }
  const QString written = dir.filePath("report-a.pdf");
  ASSERT_TRUE(QFileInfo::exists(written));
  // This checks the structure of the file, not its conformance to PDF/A.
  EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), written}), 0);
  DDDoc result = tessarin::test::openDoc(written.toStdString());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(DDDocGetNumPages(result), 2);
  DDDocClose(result);
  // Documents are closed first, while the settings they were opened under still hold; then the
  // process-wide settings are reset for the next test.
  YSDocumentController::shared().closeAll();
  setOpenOtherWithoutSave(0);
  DVSetFilePanelFactories(nullptr, nullptr);
  YSGlobalData::destroySharedForTesting();
}

// Three pages: the first links to a named destination on the third and to
// a web address, the second is turned a quarter and links back to the
// first; the outline leads to the second.
void writeManual(const std::string& path)
{
  tessarin::test::PdfWriter w;
  const int pages = w.reserve();
  const int font = w.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const int content = w.addStream("", "BT /F1 24 Tf 72 700 Td (Manual) Tj ET");
  // Page numbers are reserved before any page is written, because the links below refer to pages
  // that in turn list those links. Each reserved number must be filled with set before finish.
  const int first = w.reserve(), second = w.reserve(), third = w.reserve();
  const auto ref = [](int n) { return std::to_string(n) + " 0 R"; };
  // This link names its target only as chapter.3; the page behind it is found through the name
  // tree in the catalog. The link back, by contrast, holds its page directly, so both ways of
  // writing a target are covered.
  const int toThird = w.add("<< /Type /Annot /Subtype /Link /Rect [72 690 300 720] "
                            "/Border [0 0 0] /A << /S /GoTo /D (chapter.3) >> >>");
  const int web = w.add("<< /Type /Annot /Subtype /Link /Rect [72 600 300 630] "
                        "/A << /S /URI /URI (https://example.com/manual) >> >>");
  const int back = w.add("<< /Type /Annot /Subtype /Link /Rect [72 690 300 720] /Dest [" +
                         ref(first) + " /Fit] >>");
  const auto page = [&](int n, const std::string& extra) {
    w.set(n, "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 612 792] /Contents " +
                 ref(content) + " /Resources << /Font << /F1 " + ref(font) + " >> >> " + extra +
                 " >>");
  };
  page(first, "/Annots [" + ref(toThird) + " " + ref(web) + "]");
  page(second, "/Rotate 90 /Annots [" + ref(back) + "]");
  page(third, "");
  w.set(pages, "<< /Type /Pages /Kids [" + ref(first) + " " + ref(second) + " " + ref(third) +
                   "] /Count 3 >>");
  // Reserved for the same reason as the pages: the item points to its parent and the parent to its
  // first and last item.
  const int outlines = w.reserve();
  const int item = w.add("<< /Title (Turned page) /Parent " + ref(outlines) + " /Dest [" +
                         ref(second) + " /Fit] >>");
  w.set(outlines,
        "<< /Type /Outlines /First " + ref(item) + " /Last " + ref(item) + " /Count 1 >>");
  const int root =
      w.add("<< /Type /Catalog /Pages " + ref(pages) + " /Outlines " + ref(outlines) +
            " /Names << /Dests << /Names [(chapter.3) [" + ref(third) + " /XYZ 0 792 0]] >> >> >>");
  // Creator and Producer carry values of their own, so a conversion that put its own name there
  // would be noticed. The dates have an offset: 03:04:05+01'00' is 02:04:05 in UTC.
  const int info =
      w.add("<< /Title (Manual) /Author (Ann) /Subject (Testing) /Keywords (pdf, links) "
            "/Creator (LaTeX) /Producer (pdfTeX-1.40.25) "
            "/CreationDate (D:20230102030405+01'00') /ModDate (D:20230102030405+01'00') >>");
  tessarin::test::writeFileBytes(path, w.finish(root, "/Info " + ref(info)));
}

// The XMP property as readers take it: an attribute's value, an element's
// text or its first list item's.
QString xmpProperty(const QString& packet, const QString& name)
{
  // Walks the packet once in document order and stops at the first match. Names are compared with
  // their prefix, so dc:title is found only if the packet uses the prefix dc.
  QXmlStreamReader xml(packet);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement)
      continue;
    // Attributes are looked at on every element, before the element's own name, because XMP may
    // write a simple property as an attribute of its description.
    for (const QXmlStreamAttribute& attribute : xml.attributes())
      if (attribute.qualifiedName() == name)
        return attribute.value().toString();
    if (xml.qualifiedName() != name)
      continue;
    // Takes the first text that is not white space, however deeply nested. For dc:title holding a
    // list with one item Manual, the line breaks around the list are skipped and Manual is
    // returned.
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token == QXmlStreamReader::Characters && !xml.isWhitespace())
        return xml.text().toString();
      // The property ended without text, so the search stops here instead of picking up the text
      // of the next property.
      if (token == QXmlStreamReader::EndElement && xml.qualifiedName() == name)
        break;
    }
    return QString();
  }
  return QString();
}

QString packetOf(DDDoc doc)
{
  // The text object belongs to the caller and is destroyed once its content has been copied into
  // the QString.
  DUText text = DDDocGetXAPMetadata(doc);
  const QString packet = NSStringFromASText(text);
  DUTextDestroy(text);
  return packet;
}

DabObj dict(DabObj from, const char* key)
{
  // One step down by key. Calls are nested to follow a path, read from the inside out.
  return DabDictGet(from, DUAtomFromString(key));
}

double number(DabObj value)
{
  // PDF numbers come as integers or fixed values, for instance 690 or 689.98, and each type has
  // its own accessor. Anything that is not an integer is read as fixed, so callers must pass a
  // number.
  return DabObjGetType(value) == DAB_T_INTEGER ? DabIntegerValue(value)
                                               : DUFixedToFloat(DabFixedValue(value));
}

// The length comes from the object, not from a closing zero. Bytes are read as Latin-1, which
// suits the plain strings compared here but not UTF-16 text.
QString textOf(DabObj string)
{
  int32_t length = 0;
  const char* bytes = DabStringValue(string, &length);
  return QString::fromLatin1(bytes, length);
}

// Records what the conversion shows in the progress window.
struct ProgressRecord {
  bool started = false, cancelShown = false, stopped = false;
  int32_t last = -1;
};
// Kept outside the window, because the window is made through a factory and the test reads the
// record after the save is over.
ProgressRecord gProgress;

// Draws nothing and writes what it is told into the global record; only the duration is kept in
// the object itself. It never reports a cancel, so the conversion is free to run to its end.
class RecordingWindow final : public DVProgressWindow {
public:
  void startAnimation(bool) override { gProgress.started = true; }
  void stopAnimation() override { gProgress.stopped = true; }
  void setShowCancel(bool show) override { gProgress.cancelShown = show; }
  bool showCancel() const override { return gProgress.cancelShown; }
  void setDuration(int32_t duration) override { duration_ = duration; }
  int32_t duration() const override { return duration_; }
  void setCurrValue(int32_t value) override { gProgress.last = value; }
  int32_t currValue() const override { return gProgress.last; }
  void setText(const QString&) override {}
  bool isCancelled() const override { return false; }

private:
  int32_t duration_ = 0;
};

// The source file has one example of each thing that must survive: a named link, a web link, a
// direct link on a turned page, an outline item, and a full set of Info entries. The saved file is
// then opened on its own and each is traced back to the page or value it had.
TEST(PDFASaveAsStarted, AManualKeepsLinksOutlineAndOrientationAndInfoAgreesWithXmp)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    QTemporaryDir files;
    const std::string source = files.filePath("manual.pdf").toStdString();
    writeManual(source);
    YSDoc* doc = started_app::openDocument(source);
    ASSERT_NE(doc, nullptr);
    DVSetProgressWindowFactory(
        []() -> std::unique_ptr<DVProgressWindow> { return std::make_unique<RecordingWindow>(); });
    {
      viewer_test::ScriptedModalRunner runner;
      runner.steps.push_back(
          {QStringLiteral("YSSavePanel"), [](QDialog& d) {
             // The type chosen as the user chooses it.
             auto* types = d.findChild<QComboBox*>(QStringLiteral("btnFileTypes"));
             ASSERT_NE(types, nullptr);
             // Matched by the start of the label, so text after the type's name does not matter. A
             // missing type gives -1, which the next check catches before the index is used.
             const int pdfa = types->findText(QStringLiteral("PDF/A"), Qt::MatchStartsWith);
             ASSERT_GE(pdfa, 0);
             types->setCurrentIndex(pdfa);
             // setCurrentIndex does not send activated, which Qt keeps for a choice made by the
             // user, so the signal is sent by hand to reach the panel's handler.
             emit types->activated(pdfa);
             static_cast<QFileDialog&>(d).selectFile(QStringLiteral("manual-a.pdf"));
             d.accept();
           }});
      EXPECT_EQ(doc->saveAs(true, "com.ynok.quarnel.pdfa", false, false), 1);
    }
    started_app::settle();
    // Removed as soon as the save has settled, so later conversions do not get the recording
    // window.
    DVSetProgressWindowFactory(nullptr);
    EXPECT_TRUE(gProgress.started && gProgress.cancelShown && gProgress.stopped);
    EXPECT_EQ(gProgress.last, 100);
    // The result in the document's place is the answer; no note on top.
    for (const auto& alert : alerts.shown)
      ADD_FAILURE() << "alert shown: " << alert.message.toStdString();

    const QString written = files.filePath("manual-a.pdf");
    ASSERT_TRUE(QFileInfo::exists(written));
    EXPECT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--check"), written}), 0);
    DDDoc result = tessarin::test::openDoc(written.toStdString());
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(DDDocGetNumPages(result), 3);
    // The page objects are kept to compare link targets by identity. They belong to the result and
    // can be used only until it is closed.
    DabObj pageObjs[3];
    std::vector<DabObj> links[3];
    for (int32_t i = 0; i < 3; ++i) {
      DDPage page = DDDocAcquirePage(result, i);
      pageObjs[i] = DDPageGetDabObj(page);
      for (int32_t a = 0; a < DDPageGetNumAnnots(page); ++a) {
        // Links are collected in the order of each page's annotation list, so on the first page
        // index 0 is the link to the third page and index 1 the web link.
        const DabObj annot = DDAnnotGetDabObj(DDPageGetAnnot(page, a));
        if (DabNameValue(dict(annot, "Subtype")) == DUAtomFromString("Link"))
          links[i].push_back(annot);
      }
      if (i == 1) {
        // Shown the way the source showed it: wider than high.
        _t_DUFixedRect box{};
        DDPageGetMediaBox(page, &box);
        // The sides are taken as absolute differences, so the order in which a box names its
        // corners does not matter.
        const double width = std::abs(DUFixedToFloat(box.right) - DUFixedToFloat(box.left));
        const double height = std::abs(DUFixedToFloat(box.top) - DUFixedToFloat(box.bottom));
        // 90 and 270 leave 90 and swap the sides; 0 and 180 leave 0. The source page, 612 by 792
        // turned by 90, shows 792 wide. A box of 792 by 612 with no rotation passes just as well.
        const bool quarter = DDPageGetRotate(page) % 180 != 0;
        EXPECT_GT(quarter ? height : width, quarter ? width : height);
      }
      DDPageRelease(page);
    }
    // The counts must hold before the links are indexed below.
    ASSERT_EQ(links[0].size(), 2u);
    ASSERT_EQ(links[1].size(), 1u);
    EXPECT_TRUE(links[2].empty());
    // 4 is the Print bit of the annotation flags; other bits may be set as well. The source links
    // have no flags entry at all, so the conversion has to add it.
    for (const auto& onPage : links)
      for (DabObj link : onPage)
        EXPECT_TRUE(DabIntegerValue(dict(link, "F")) & 4) << "printed, as PDF/A asks";
    // The named target must have become an array whose first element is the page itself; a name
    // that was merely carried over would not pass.
    const DabObj toThird = dict(links[0][0], "A");
    EXPECT_TRUE(DabObjEqual(DabArrayGet(dict(toThird, "D"), 0), pageObjs[2]));
    EXPECT_EQ(textOf(dict(dict(links[0][1], "A"), "URI")),
              QStringLiteral("https://example.com/manual"));
    EXPECT_TRUE(DabObjEqual(DabArrayGet(dict(links[1][0], "Dest"), 0), pageObjs[0]));
    // The link on the turned page covers the same words, now on a page
    // whose box is turned with it.
    const DabObj rect = dict(links[1][0], "Rect");
    // A quarter turn on a page 612 wide takes (x, y) to (y, 612 - x). The source rectangle 72 690
    // 300 720 thus keeps 690 and 720 as its x values, and 612 - 300 = 312 and 612 - 72 = 540
    // become its y values.
    const double expected[4] = {690, 312, 720, 540};
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_NEAR(number(DabArrayGet(rect, i)), expected[i], 0.5) << i;

    const DabObj outline = dict(dict(DabDocGetRoot(DDDocGetDabDoc(result)), "Outlines"), "First");
    EXPECT_EQ(textOf(dict(outline, "Title")), QStringLiteral("Turned page"));
    EXPECT_TRUE(DabObjEqual(DabArrayGet(dict(outline, "Dest"), 0), pageObjs[1]));

    const QString packet = packetOf(result);
    EXPECT_EQ(YuPDDocGetInfo(result, "Producer"), QStringLiteral("pdfTeX-1.40.25"));
    const struct {
      const char* info;
      const char* xmp;
    } pairs[] = {{"Title", "dc:title"},          {"Author", "dc:creator"},
                 {"Subject", "dc:description"},  {"Keywords", "pdf:Keywords"},
                 {"Creator", "xmp:CreatorTool"}, {"Producer", "pdf:Producer"}};
    // Each Info entry is compared with its packet property rather than with a fixed text, so this
    // proves agreement; only Producer is also held to its source value.
    for (const auto& pair : pairs)
      EXPECT_EQ(xmpProperty(packet, QLatin1String(pair.xmp)), YuPDDocGetInfo(result, pair.info))
          << pair.info << "\n"
          << packet.toStdString();
    const struct {
      const char* info;
      const char* xmp;
    } dates[] = {{"CreationDate", "xmp:CreateDate"}, {"ModDate", "xmp:ModifyDate"}};
    for (const auto& date : dates) {
      const QDateTime info = PDFDateTimeFromString(YuPDDocGetInfo(result, date.info));
      // Checked first, because an unreadable Info date could otherwise match an equally unreadable
      // date from the packet.
      ASSERT_TRUE(info.isValid()) << date.info;
      // QDateTime compares moments, not spelling: 03:04:05+01:00 and 02:04:05Z are equal, so the
      // two places may write different offsets.
      EXPECT_EQ(QDateTime::fromString(xmpProperty(packet, QLatin1String(date.xmp)), Qt::ISODate),
                info)
          << date.info << "\n"
          << packet.toStdString();
    }
    DDDocClose(result);
    YSDocumentController::shared().closeAll();
  });
}

} // namespace
