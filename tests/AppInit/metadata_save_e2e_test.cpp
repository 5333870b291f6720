// Editing a document's title in the started program and saving it: the
// packet is edited where it stands and the save dates the change.
#include "AppDelegate.h"
#include "Common/StringConv.h"
#include "Common/TimeConv.h"
#include "DocInfo/YDocAdditionalDataViewController.h"
#include "DocInfo/YDocAdditionalDescViewController.h"
#include "DocInfo/YDocDescViewController.h"
#include "DocInfo/YDocInfo.h"
#include "DocInfo/YDocInfoXMP.h"
#include "DocInfo/YDocPropViewController.h"
#include "DocInfo/YuDocInfo.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "UIFrame/YSFrameProcs.h"
#include "ViewerTestSupport.h"
#include "common/ScriptedModalRunner.h"
#include "xmp/YAdditionalData.h"
#include "xmp/YAdditionalDataMgr.h"
#include "xmp/YPrefsData.h"
#include "xmp/YXmlLimits.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A packet as writers leave it: wrapped, padded, describing the document
// itself, with a property of a schema the application does not know.
const char* const kPacket =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
    "xmlns:prism=\"http://prismstandard.org/namespaces/basic/2.0/\">"
    "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Old title</rdf:li></rdf:Alt></dc:title>"
    "<pdf:Producer>pdfTeX-1.40.25</pdf:Producer>"
    "<xmp:ModifyDate>2020-01-01T00:00:00Z</xmp:ModifyDate>"
    "<xmp:MetadataDate>2020-01-01T00:00:00Z</xmp:MetadataDate>"
    "<prism:doi>10.1000/182</prism:doi>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>\n"
    "                                                                                \n"
    "<?xpacket end=\"w\"?>";

// Writes a one-page PDF whose Info dictionary repeats the packet's title, producer and
// modification date. Without withPacket the catalog gets no /Metadata entry at all, so the Info
// dictionary is then the one place holding them.
void writeDocument(const std::string& path, bool withPacket = true)
{
  // The page names its parent and the page tree names its kid, so the tree's object number is
  // reserved first and its body is filled in with set once the page has a number of its own.
  tessarin::test::PdfWriter w;
  const int pages = w.reserve();
  const int page =
      w.add("<< /Type /Page /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 612 792] >>");
  w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  const std::string metadata =
      withPacket
          ? " /Metadata " + std::to_string(w.addStream("/Type /Metadata /Subtype /XML", kPacket)) +
                " 0 R"
          : std::string();
  const int root =
      w.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R" + metadata + " >>");
  const int info = w.add("<< /Title (Old title) /Producer (pdfTeX-1.40.25) "
                         "/ModDate (D:20200101000000Z) >>");
  tessarin::test::writeFileBytes(path, w.finish(root, "/Info " + std::to_string(info) + " 0 R"));
}

// Takes the text between the first attribute-free opening tag of that name and its closing tag, so
// pdf:Producer gives pdfTeX-1.40.25 for the packet above. An element that is missing, carries
// attributes or holds child elements gives an empty string. Entities come back as written, not
// decoded.
QString xmpText(const QString& packet, const QString& element)
{
  const QRegularExpression pattern(QStringLiteral("<%1>([^<]*)</%1>").arg(element));
  return pattern.match(packet).captured(1);
}

TEST(MetadataSave, EditedTitleKeepsThePacketsWrapperAboutAndProducerAndDatesTheSave)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("paper.pdf").toStdString();
    writeDocument(path);
    YSFrameController* frame = YSFrameController::create();
    frame->showWindow();
    QApplication::setActiveWindow(frame->window());
    delegate.applicationDidFinishLaunching();
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    {
      // The step is queued before showDocumentProperties brings up the dialog. The count checked
      // afterwards matters: if no dialog appeared, the assertions inside the step would not run
      // and could not fail.
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YDocPropViewController"), [](QDialog& window) {
                                auto* dialog = window.findChild<YDocPropViewController*>();
                                ASSERT_NE(dialog, nullptr);
                                dialog->descController()->titleField()->setText(
                                    QStringLiteral("New title"));
                                dialog->okBtn()->click();
                              }});
      YSFrameHooks::showDocumentProperties(0);
      EXPECT_EQ(runner.ran, 1);
    }
    // A PDF date holds whole seconds. A save at 12:00:00.700 is recorded as 12:00:00, which would
    // lie before a start taken at 12:00:00.650; going back one second makes the lower bound
    // 11:59:59.650 and the comparison holds.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_TRUE(doc->save());
    started_app::settle();

    // The file is opened a second time through the engine, so the checks see what was written to
    // disk and not what the open document holds in memory. The text and the document are released
    // by hand once their strings have been taken out.
    DDDoc saved = tessarin::test::openDoc(path);
    ASSERT_NE(saved, nullptr);
    DUText text = DDDocGetXAPMetadata(saved);
    const QString packet = NSStringFromASText(text);
    DUTextDestroy(text);
    EXPECT_EQ(YuPDDocGetInfo(saved, "Title"), QStringLiteral("New title"));
    EXPECT_EQ(YuPDDocGetInfo(saved, "Producer"), QStringLiteral("pdfTeX-1.40.25"));
    const QDateTime modified = PDFDateTimeFromString(YuPDDocGetInfo(saved, "ModDate"));
    DDDocClose(saved);

    // The packet's begin attribute holds a byte order mark, the bytes EF BB BF in the file and the
    // single character U+FEFF once decoded. It has to survive the edit together with the packet's
    // id.
    EXPECT_TRUE(packet.startsWith(
        QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>")))
        << packet.toStdString();
    // White space may follow the closing instruction, so the packet is trimmed before its end is
    // compared.
    EXPECT_TRUE(packet.trimmed().endsWith(QStringLiteral("<?xpacket end=\"w\"?>")));
    EXPECT_TRUE(packet.contains(QStringLiteral("<rdf:Description rdf:about=\"\"")));
    EXPECT_TRUE(packet.contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">New title")));
    EXPECT_EQ(xmpText(packet, QStringLiteral("pdf:Producer")), QStringLiteral("pdfTeX-1.40.25"));
    EXPECT_EQ(xmpText(packet, QStringLiteral("prism:doi")), QStringLiteral("10.1000/182"));
    // This has to stop the test: an unreadable ModDate and a missing packet date would both be
    // invalid date-times, and comparing those with each other could pass for the wrong reason.
    ASSERT_TRUE(modified.isValid());
    EXPECT_GE(modified, before);
    // Both packet dates must name the same moment as the Info dictionary's ModDate. Date-times are
    // compared as moments, so a packet date written with a zone offset still equals one written in
    // UTC.
    for (const char* date : {"xmp:ModifyDate", "xmp:MetadataDate"})
      EXPECT_EQ(QDateTime::fromString(xmpText(packet, QLatin1String(date)), Qt::ISODate), modified)
          << date << "\n"
          << packet.toStdString();
  });
}

// Edits made in the additional-metadata dialog, confirmed, saved and
// reopened.
void additionalDialogEditsReachTheSavedFile(bool withPacket)
{
  started_app::run([withPacket] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("paper.pdf").toStdString();
    writeDocument(path, withPacket);
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    {
      // Two dialogs run one inside the other. The first step adds the second to the runner while
      // it is itself running, which works because the runner is held by reference and outlives the
      // showDocumentProperties call.
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back(
          {QStringLiteral("YDocPropViewController"), [&runner](QDialog& window) {
             auto* dialog = window.findChild<YDocPropViewController*>();
             ASSERT_NE(dialog, nullptr);
             QPushButton* additional = dialog->descController()->additionalButton();
             // A click on a disabled button does nothing, so the inner dialog would not open.
             // Stopping here gives the reason directly, ahead of the count of steps failing
             // further down.
             ASSERT_TRUE(additional->isEnabled());
             runner.steps.push_back(
                 {QStringLiteral("QDialog"), [](QDialog& inner) {
                    auto* metadata = inner.findChild<YDocAdditionalDataViewController*>();
                    ASSERT_NE(metadata, nullptr);
                    YDocAdditionalDescViewController& page = *metadata->descController();
                    page.docTitleField()->setText(QStringLiteral("Dialog title"));
                    page.keywordsTextView()->setPlainText(QStringLiteral("orchid"));
                    metadata->okButton()->click();
                  }});
             // The inner step must be queued by now, since it has to be there when this click
             // brings up the inner dialog. The outer OK comes second, so that the properties are
             // confirmed with the inner dialog's edits already accepted.
             additional->click();
             dialog->okBtn()->click();
           }});
      YSFrameHooks::showDocumentProperties(0);
      EXPECT_EQ(runner.ran, 2);
    }
    ASSERT_TRUE(doc->save());
    started_app::settle();

    DDDoc saved = tessarin::test::openDoc(path);
    ASSERT_NE(saved, nullptr);
    DUText text = DDDocGetXAPMetadata(saved);
    const QString packet = NSStringFromASText(text);
    DUTextDestroy(text);
    DDDocClose(saved);
    EXPECT_TRUE(packet.contains(QStringLiteral("<rdf:li xml:lang=\"x-default\">Dialog title")))
        << packet.toStdString();
    EXPECT_TRUE(packet.contains(QStringLiteral("<rdf:li>orchid</rdf:li>"))) << packet.toStdString();

    // Confirming the dialog also records the entries in the preferences file. It is searched as
    // raw bytes, so the check does not depend on how the file is laid out.
    QFile remembered(YPrefsData::prefsFilePath());
    ASSERT_TRUE(remembered.open(QIODevice::ReadOnly));
    const QByteArray file = remembered.readAll();
    EXPECT_TRUE(file.contains("Dialog title")) << file.toStdString();
    EXPECT_TRUE(file.contains("orchid"));
  });
}

TEST(MetadataSave, AdditionalMetadataDialogEditsReachTheSavedPacketAndAreRemembered)
{
  additionalDialogEditsReachTheSavedFile(true);
}

TEST(MetadataSave, AdditionalMetadataDialogGivesADocumentWithoutAPacketOne)
{
  // Here the packet has to be created, as the file starts with the Info dictionary alone; the same
  // checks then apply as for an edited packet.
  additionalDialogEditsReachTheSavedFile(false);
}

// A document of many custom keys, confirmed through the additional
// metadata, saved and reopened: what was written reads back whole.
void customKeysConfirmedSavedAndReopened(int count)
{
  // The count decides which outcome is expected. Below the element limit less 100 the keys must
  // appear in the packet; from there on they must be absent from it, the user is told, and the
  // Info dictionary still has to hold them.
  started_app::run([count] {
    // Past the read limits the keys stay in the Info dictionary alone.
    const bool inPacket = static_cast<size_t>(count) < kYXmlMaxElements - 100;
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    QTemporaryDir files;
    const std::string path = files.filePath("keys.pdf").toStdString();
    {
      tessarin::test::PdfWriter w;
      const int pages = w.reserve();
      const int page = w.add("<< /Type /Page /Parent " + std::to_string(pages) +
                             " 0 R /MediaBox [0 0 612 792] >>");
      w.set(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
      const int root = w.add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
      // The keys run from Key0 with Value 0 to the last, Key59999 with Value 59999 for a count of
      // 60000. Name and value share their number, which lets the end of the test check each pair
      // without a table.
      std::string info = "<< /Title (Keys)";
      for (int i = 0; i < count; ++i)
        info += " /Key" + std::to_string(i) + " (Value " + std::to_string(i) + ")";
      const int infoObject = w.add(info + " >>");
      tessarin::test::writeFileBytes(
          path, w.finish(root, "/Info " + std::to_string(infoObject) + " 0 R"));
    }
    started_app::showFrame(delegate);
    YSDoc* doc = started_app::openDocument(path);
    ASSERT_NE(doc, nullptr);
    {
      tessarin::test::ScriptedModalRunner runner;
      runner.steps.push_back({QStringLiteral("YDocPropViewController"), [&runner](QDialog& window) {
                                auto* dialog = window.findChild<YDocPropViewController*>();
                                ASSERT_NE(dialog, nullptr);
                                runner.steps.push_back(
                                    {QStringLiteral("QDialog"), [](QDialog& inner) {
                                       auto* metadata =
                                           inner.findChild<YDocAdditionalDataViewController*>();
                                       ASSERT_NE(metadata, nullptr);
                                       metadata->descController()->docTitleField()->setText(
                                           QStringLiteral("Many keys"));
                                       metadata->descController()->authorTitleField()->setText(
                                           QStringLiteral("Archivist"));
                                       metadata->okButton()->click();
                                     }});
                                dialog->descController()->additionalButton()->click();
                                dialog->okBtn()->click();
                              }});
      YSFrameHooks::showDocumentProperties(0);
      EXPECT_EQ(runner.ran, 2);
    }
    if (inPacket) {
      EXPECT_TRUE(alerts.shown.empty());
    } else {
      // Told once, with the number.
      ASSERT_EQ(alerts.shown.size(), 1u);
      // The number is formatted with the default locale, as a reader would see it, so 60000 is
      // looked for as 60,000 where the locale groups digits with commas.
      EXPECT_TRUE(alerts.shown.front().message.contains(QLocale().toString(count)))
          << alerts.shown.front().message.toStdString();
    }
    ASSERT_TRUE(doc->save());
    doc->close(true);
    started_app::settle();

    // pdfinfo reads the packet independently of the application and must be installed on the
    // machine. If it cannot be started, waitForFinished returns false and the test stops here.
    QProcess meta;
    meta.start(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), QString::fromStdString(path)});
    ASSERT_TRUE(meta.waitForFinished(60000));
    const QByteArray packet = meta.readAllStandardOutput();
    EXPECT_TRUE(packet.contains("Archivist"));
    // A closing tag begins with a slash after its bracket, so this counts opening tags alone and
    // each key counts once.
    EXPECT_EQ(packet.count("<pdfx:Key"), inPacket ? count : 0);
    // The last key is looked for with its value because a packet cut short would lose its end
    // first. For 60000 keys that is Key59999 holding Value 59999.
    const std::string last = "<pdfx:Key" + std::to_string(count - 1) + ">Value " +
                             std::to_string(count - 1) + "</pdfx:Key";
    EXPECT_EQ(packet.contains(last.c_str()), inPacket);

    YSDoc* reopened = started_app::openDocument(path);
    ASSERT_NE(reopened, nullptr);
    // The timer covers the reading of the packet alone, not the opening of the document.
    QElapsedTimer read;
    read.start();
    const std::shared_ptr<YAdditionalData> model = YuGetAdditionalDataFromPDDoc(reopened->pdDoc());
    const qint64 readTime = read.elapsed();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->isDocReady());
    // Even with the keys past the limit the model must not be cut: they were left out when the
    // packet was written, so what remains is read whole and the custom array is simply empty.
    EXPECT_FALSE(model->isCut());
    EXPECT_EQ(model->xmpInfo()->authorTitle, QStringLiteral("Archivist"));
    EXPECT_EQ(model->xmpInfo()->title, QStringLiteral("Many keys"));
    EXPECT_EQ(YuPDDocGetInfo(reopened->pdDoc(), "Title"), QStringLiteral("Many keys"));
    EXPECT_EQ(model->getCustomArray().size(), inPacket ? static_cast<size_t>(count) : 0u);
    // The packet is read on the main thread as the properties open (in
    // moments; a read that grew with the square of the names took seconds
    // for fewer).
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(readTime, 40000);
#else
    EXPECT_LT(readTime, 5000);
#endif
    std::printf("%d custom keys, packet read back in %lld ms\n", count,
                static_cast<long long>(readTime));
    // The properties list every key, from the packet or the Info dictionary.
    YDocInfo info;
    info.initDocInfo(reopened->pdDoc());
    // A key is kept when its value matches its own number: mid(3) drops the letters Key, so Key12
    // must hold Value 12. The set counts a repeated key once, so reaching the count means that
    // many different keys with the right values.
    QSet<QString> keys;
    for (const YDocInfoCustomKeyPtr& entry : info.custom())
      if (entry->value == QStringLiteral("Value ") + entry->key.mid(3))
        keys.insert(entry->key);
    EXPECT_EQ(keys.size(), count);
    reopened->close(true);
    started_app::settle();
  });
}

TEST(MetadataSave, APacketOfSixtyThousandCustomKeysReadsBackWhole)
{
  customKeysConfirmedSavedAndReopened(60000);
}

TEST(MetadataSave, CustomKeysPastTheReadLimitStayInTheInfoDictionaryAndTheUserIsTold)
{
  // Starts 1000 above the element limit, so the keys alone exceed it whatever value the limit has.
  customKeysConfirmedSavedAndReopened(static_cast<int>(kYXmlMaxElements) + 1000);
}

} // namespace
