// Embedded files: importing a disk file into the EmbeddedFiles tree, keys,
// file names, lookups and exporting the stream back out.
#include "BuildinPanel/Attachment/AttachFile.h"
#include "BuildinPanel/Attachment/YSAttachItem.h"
#include "Common/YuTempPath.h"
#include "DVAPI/YSPrefStore.h"
#include "DocumentTestSupport.h"
#include "attachment_fixture.h"

#include <folvane/folvane.h>

#include <QFile>
#include <gtest/gtest.h>

#include <cstring>

using namespace attach_test;
using tessarin::test::openDoc;
using tessarin::test::readFileBytes;
using tessarin::test::writeFileBytes;

namespace {

// Puts disk files into a PDF as embedded files and reads them back through the attachment
// functions, from the stored dictionaries up to the names shown and the files exported. Some tests
// go through a real file on disk, others build file specifications by hand to reach odd names and
// missing entries. Questions and alerts go through the fixture's alerts object, which supplies the
// answers in order and keeps the messages for checking. Objects made in a document are used only
// until that document is closed.
class AttachFile : public document_test::DocumentTest {
protected:
  // Takes the length from the object instead of stopping at a NUL, then reads the bytes as UTF-8.
  static QString stringOf(DabObj obj)
  {
    int32_t length = 0;
    const char* bytes = DabStringValue(obj, &length);
    return QString::fromUtf8(bytes, length);
  }
  // Accepts a stream as well as a dictionary, so lookups can be nested straight through the
  // embedded stream to its /Params.
  static DabObj get(DabObj dict, const char* key)
  {
    if (DabObjGetType(dict) == DAB_T_STREAM)
      dict = DabStreamDict(dict);
    return DabDictGet(dict, DUAtomFromString(key));
  }
};

} // namespace

TEST_F(AttachFile, ImportedFileSurvivesSaveAndExportsItsBytes)
{
  const std::string pdf = tessarin::test::makePdf(folder() + "/doc.pdf", 1);
  const std::string text = folder() + "/notes.txt";
  std::string bytes;
  // Makes 48,890 bytes: 6 fixed characters in each of 5000 lines, plus 18,890 digits. The size
  // checks below compare against this count.
  for (int i = 0; i < 5000; ++i)
    bytes += "line " + std::to_string(i) + "\n";
  writeFileBytes(text, bytes);
  // Embedding the same file twice adds a second entry under the next number; it does not replace
  // the first.
  EXPECT_EQ(embedInto(pdf, text), QByteArray("Untitled Object 000"));
  EXPECT_EQ(embedInto(pdf, text), QByteArray("Untitled Object 001"));

  // Opened only after both imports, so everything checked from here on was read from the saved
  // file.
  DDDoc doc = openDoc(pdf);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetAttachNextKey(GetEFNameTree(doc, 0)), QStringLiteral("Untitled Object 002"));
  const DabObj spec = GetFSObjFromPDDoc2(doc, QStringLiteral("Untitled Object 000"));
  ASSERT_EQ(DabObjGetType(spec), DAB_T_DICT);
  const DabObj stream = get(get(spec, "EF"), "F");
  ASSERT_EQ(DabObjGetType(stream), DAB_T_STREAM);
  // The subtype is "application/" plus the file's extension, not a registered media type, hence
  // "txt" and not "text/plain".
  EXPECT_EQ(DabNameValue(get(stream, "Subtype")), DUAtomFromString("application/txt"));
  // /Size and /DL both give the length of the file itself, not that of the stream as stored.
  EXPECT_EQ(DabIntegerValue(get(get(stream, "Params"), "Size")), int32_t(bytes.size()));
  EXPECT_EQ(DabIntegerValue(get(stream, "DL")), int32_t(bytes.size()));
  EXPECT_TRUE(stringOf(get(get(stream, "Params"), "ModDate")).startsWith(QStringLiteral("D:")));
  EXPECT_EQ(GetFileNameFromFSObj(spec), QStringLiteral("notes.txt"));

  YSAttachItem item(spec, "Untitled Object 000", 19);
  EXPECT_EQ(item.name(), QStringLiteral("notes.txt"));
  EXPECT_EQ(item.size(), int32_t(bytes.size()));
  EXPECT_FALSE(item.modified().isEmpty());

  const std::string out = folder() + "/out.txt";
  EXPECT_TRUE(ExportAttachToFile(spec, enginePath(out).get()));
  EXPECT_EQ(readFileBytes(out), bytes);
  // A file specification without a stream exports nothing.
  EXPECT_FALSE(ExportAttachToFile(DabNewDict(DDDocGetDabDoc(doc), 0, 1),
                                  enginePath(folder() + "/none.txt").get()));
  // A refused export must not leave an empty file behind, so the disk is checked as well as the
  // return value.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder() + "/none.txt")));
  DDDocClose(doc);
}

TEST_F(AttachFile, FileNamesFromUFOrFInEveryEncoding)
{
  const std::string pdf = tessarin::test::makePdf(folder() + "/doc.pdf", 1);
  DDDoc doc = openDoc(pdf);
  ASSERT_NE(doc, nullptr);
  const DabDoc dab = DDDocGetDabDoc(doc);
  struct Case {
    const char* uf;
    std::string f;
    const char* name;
  };
  // /UF wins over /F. An /F starting with FE FF is read as big-endian UTF-16, so the third row
  // gives "hi"; its length of 6 is spelled out because the bytes contain NULs. Other bytes are
  // read as UTF-8, and bytes that are not valid UTF-8 give an empty name instead of a garbled one.
  const Case cases[] = {
      {"résumé.pdf", "other.pdf", "résumé.pdf"},
      {nullptr, "plain.txt", "plain.txt"},
      {nullptr, std::string("\xFE\xFF\x00h\x00i", 6), "hi"},
      {nullptr, "caf\xC3\xA9", "café"},
      {nullptr, "bad\xFF\xFE", ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    DabObj spec = DabNewDict(dab, 0, 2);
    // A null uf or an empty f leaves the entry out, so the last row tests a specification with no
    // name at all.
    if (c.uf)
      DabDictPut(spec, DUAtomFromString("UF"), CosStringFromString(dab, QString::fromUtf8(c.uf)));
    if (!c.f.empty())
      DabDictPut(spec, DUAtomFromString("F"),
                 DabNewString(dab, 0, c.f.data(), int32_t(c.f.size())));
    EXPECT_EQ(GetFileNameFromFSObj(spec), QString::fromUtf8(c.name)) << c.f;
  }
  DDDocClose(doc);
}

TEST_F(AttachFile, NamesThatHideOrReorderTextShowEscapedAndInOrderAndTellTheirRealExtension)
{
  const QString rlo = QString(QChar(0x202E));
  const QString longStem(4000, QLatin1Char('a'));
  const struct {
    QString name;
    QString shown;
    QString extension;
    QString onDisk;
    QString saved;
  } cases[] = {
      {"invoice" + rlo + "txt.exe", "invoice\\u202Etxt.exe", "exe", "invoicetxt.exe",
       "invoice\\u202Etxt.exe"},
      {"a" + QString(QChar(0x2067)) + "b" + QString(QChar(0x2069)) + ".pdf", "a\\u2067b\\u2069.pdf",
       "pdf", "ab.pdf", "a\\u2067b\\u2069.pdf"},
      {"evil.exe" + QString(QChar(0x200E)), "evil.exe\\u200E", "exe", "evil.exe",
       "evil.exe\\u200E"},
      {QString(QChar(0xFEFF)) + "bom.pdf", "\\uFEFFbom.pdf", "pdf", "bom.pdf", "\\uFEFFbom.pdf"},
      {QStringLiteral("doc.pdf") + QChar(0) + ".exe", "doc.pdf\\u0000.exe", "exe", "doc.pdf.exe",
       "doc.pdf\\u0000.exe"},
      {"dir/x" + rlo + ".pdf", "dir/x\\u202E.pdf", "pdf", "x.pdf", "x\\u202E.pdf"},
      {"..\\up.pdf", "..\\up.pdf", "pdf", "up.pdf", "up.pdf"},
      {"dir/", "dir/", "", "Untitled", "Untitled"},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, with its marks already spelled out.
    SCOPED_TRACE(c.shown.toStdString());
    EXPECT_EQ(AttachDisplayName(c.name), c.shown);
    EXPECT_EQ(AttachExtension(c.name), c.extension);
    EXPECT_EQ(YuSanitisedFileName(c.name), c.onDisk);
    EXPECT_EQ(AttachSaveName(c.name), c.saved);
  }
  // A saved name fits a file name and keeps its extension.
  const QString saved = AttachSaveName(rlo + longStem + rlo + ".exe");
  // The limit is 200 bytes of UTF-8, not characters. The leading escape takes 6 and ".exe" takes
  // 4, which leaves 190 for the middle; the second escape is dropped whole.
  EXPECT_EQ(saved.toUtf8().size(), 200);
  EXPECT_TRUE(saved.startsWith("\\u202Eaaa"));
  EXPECT_TRUE(saved.endsWith("aaa.exe")) << "no escape is cut in two";
  // A name past any file name's length keeps its start and its extension.
  const QString shown = AttachDisplayName(longStem + ".exe");
  // The 4004 characters come down to 255, with U+2026 showing that something was cut.
  EXPECT_EQ(shown.size(), 255);
  EXPECT_TRUE(shown.startsWith("aaaa"));
  EXPECT_TRUE(shown.endsWith("a.exe"));
  EXPECT_TRUE(shown.contains(QChar(0x2026)));

  // A NUL in the stored name is part of it, not its end.
  const std::string pdf = tessarin::test::makePdf(folder() + "/nul.pdf", 1);
  DDDoc doc = openDoc(pdf);
  ASSERT_NE(doc, nullptr);
  DabObj spec = DabNewDict(DDDocGetDabDoc(doc), 0, 1);
  // The array holds 13 bytes with its closing NUL, so 12 are stored. A length that stopped at the
  // first NUL would be 7, and the extension would come out as "pdf".
  const char stored[] = "doc.pdf\0.exe";
  DabDictPut(spec, DUAtomFromString("F"),
             DabNewString(DDDocGetDabDoc(doc), 0, stored, int32_t(sizeof stored - 1)));
  EXPECT_EQ(AttachExtension(GetFileNameFromFSObj(spec)), QStringLiteral("exe"));
  DDDocClose(doc);
}

TEST_F(AttachFile, FilesOfTwoGigabytesOrMoreAreRefusedAndNothingIsAdded)
{
  const std::string pdf = tessarin::test::makePdf(folder() + "/doc.pdf", 1);
  const QString big = QString::fromStdString(folder() + "/big.bin");
  {
    // Sets the length without writing any data. 2,147,483,648 is one more than a signed 32-bit
    // size can hold, and qint64 keeps the product from overflowing an int. The block closes the
    // file before it is imported.
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(2) * 1024 * 1024 * 1024));
  }
  DDDoc doc = openDoc(pdf);
  ASSERT_NE(doc, nullptr);
  const DabObj spec = ImportAttachFile(DDDocGetDabDoc(doc), enginePath(big.toStdString()).get());
  EXPECT_EQ(DabObjGetType(spec), DAB_T_NULL);
  ASSERT_FALSE(alerts.messages.isEmpty());
  EXPECT_EQ(alerts.messages.last(), QStringLiteral("The file could not be attached."));
  // The new document has no tree of embedded files, so a tree that is still not valid shows that
  // the refused import added nothing.
  EXPECT_FALSE(DDNameTreeIsValid(GetEFNameTree(doc, 0)));
  DDDocClose(doc);
}

TEST_F(AttachFile, NeverOpenedExtensionsAskBeforeEmbedding)
{
  const std::string pdf = tessarin::test::makePdf(folder() + "/doc.pdf", 1);
  const std::string file = folder() + "/tool.Xyz";
  writeFileBytes(file, "data");
  YSPrefStore& prefs = YSPrefStore::application();
  // The key ends in the extension exactly as the file spells it, capital included, and the subtype
  // below keeps the same spelling.
  prefs.setInt(QStringLiteral("OpenAttachment.Xyz"), kAttachPolicyNever);
  DDDoc doc = openDoc(pdf);
  ASSERT_NE(doc, nullptr);
  // The first import is answered no and returns a null object; the second, for the same file, is
  // answered yes and embeds it. Two messages at the end show that each attempt asked.
  alerts.confirms = {false, true};
  EXPECT_EQ(DabObjGetType(ImportAttachFile(DDDocGetDabDoc(doc), enginePath(file).get())),
            DAB_T_NULL);
  const DabObj spec = ImportAttachFile(DDDocGetDabDoc(doc), enginePath(file).get());
  ASSERT_EQ(DabObjGetType(spec), DAB_T_DICT);
  const DabObj stream = DabDictGet(DabDictGet(spec, DUAtomFromString("EF")), DUAtomFromString("F"));
  EXPECT_EQ(DabNameValue(DabDictGet(DabStreamDict(stream), DUAtomFromString("Subtype"))),
            DUAtomFromString("application/Xyz"));
  EXPECT_EQ(alerts.messages.size(), 2);
  // The store is shared by the whole application, so the setting is taken out again for the tests
  // that follow.
  prefs.remove(QStringLiteral("OpenAttachment.Xyz"));
  DDDocClose(doc);
}

TEST_F(AttachFile, EntriesDescribeThemselvesFromDescOrFromContentsOtherThanTheName)
{
  const std::string pdf = tessarin::test::makePdf(folder() + "/doc.pdf", 2);
  DDDoc doc = openDoc(pdf);
  ASSERT_NE(doc, nullptr);
  const DabDoc dab = DDDocGetDabDoc(doc);
  DabObj spec = DabNewDict(dab, 1, 2);
  DabDictPut(spec, DUAtomFromString("UF"), CosStringFromString(dab, QStringLiteral("a.txt")));
  DabObj annot = DabNewDict(dab, 1, 3);
  DabDictPut(annot, DUAtomFromString("FS"), spec);
  DabDictPut(annot, DUAtomFromString("Contents"),
             CosStringFromString(dab, QStringLiteral("a.txt")));

  // Built from an annotation, the item gives its place as a page: index 1 is shown as "Page 2".
  YSAttachItem onPage(annot, 1, 0);
  EXPECT_EQ(onPage.description(), QString()) << "Contents that only repeat the name";
  EXPECT_EQ(onPage.location(), QStringLiteral("Page 2"));
  onPage.SetDescription(QStringLiteral("Figures"), dab);
  EXPECT_EQ(onPage.description(), QStringLiteral("Figures"));

  YSAttachItem embedded(spec, "k", 1);
  // Still empty although "Figures" was set through the annotation, which points to this same
  // specification: that text did not go into the shared dictionary.
  EXPECT_EQ(embedded.description(), QString());
  embedded.SetDescription(QStringLiteral("Tables"), dab);
  EXPECT_EQ(embedded.description(), QStringLiteral("Tables"));
  EXPECT_EQ(embedded.location(), QStringLiteral("Attachments"));
  // No embedded stream: no date and no size.
  EXPECT_EQ(embedded.modified(), QString());
  EXPECT_EQ(embedded.size(), 0);
  DDDocClose(doc);
}
