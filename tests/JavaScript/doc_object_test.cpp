// The "Doc" and "info" classes in the real script engine over real engine
// documents made by the tests: `this` of a document's scripts, the
// document properties and the members that are not served yet.
#include "EScriptRuntime.h"
#include "Fixtures.h"
#include "JavaScript/JSInfo.h"
#include "JavaScript/JSInit.h"
#include "ScriptDocFixtures.h"
#include "ScriptTestSupport.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <set>
#include <string>
#include <vector>

namespace {

using script_test::RealEngine;

// Runs short scripts in the real engine against PDFs written to a temporary folder, then compares
// the text of the result, or the state of the engine document afterwards, with what is expected.
// open() builds a file from raw catalog, Info and trailer text, opens it and records the document,
// and run(script, doc) makes that document the script's `this`. Scripts run for one document share
// their globals, so later checks can build on what earlier ones left. At the end the recorded
// documents are closed, after the script engine has gone.
class DocObject : public RealEngine {
protected:
  void SetUp() override
  {
    RealEngine::SetUp();
    InitBuildinJS();
  }
  void TearDown() override
  {
    // Engines go before their documents.
    RealEngine::TearDown();
    // Only documents made by open() are recorded here. A test that opens one in another way must
    // drop and close it itself.
    for (DDDoc doc : docs_)
      DDDocClose(doc);
  }

  // A one-page document with catalogExtra in its catalog, the Info entries
  // info and trailerExtra in its trailer.
  DDDoc open(const std::string& catalogExtra = {}, const std::string& info = {},
             const std::string& trailerExtra = {})
  {
    using script_test::ref;
    const std::string pdf =
        script_test::onePagePdf([&](tessarin::test::PdfWriter& w, std::string& trailer) {
          // The callback has two outputs: the trailer is changed through its reference, while the
          // returned text goes into the catalog.
          trailer = trailerExtra;
          // With no entries given, the trailer gets no /Info reference at all, which differs from
          // pointing at an empty dictionary.
          if (!info.empty())
            trailer += " /Info " + ref(w.add("<< " + info + " >>"));
          return catalogExtra;
        });
    // The number is the count of documents opened before this one, so the first file is d0.pdf and
    // the second d1.pdf. The documentFileName checks depend on that.
    path = dir.filePath(QStringLiteral("d%1.pdf").arg(docs_.size())).toStdString();
    tessarin::test::writeFileBytes(path, pdf);
    DDDoc doc = script_test::openEngineDoc(path);
    docs_.push_back(doc);
    return doc;
  }

  QTemporaryDir dir;
  // The file of the latest open(); a second call replaces it, so compare against it before opening
  // another document.
  std::string path;

private:
  std::vector<DDDoc> docs_;
};

TEST_F(DocObject, TheInfoObjectReadsAndWritesTheEntriesUnderBothNames)
{
  DDDoc doc = open({}, "/Title (Old)");
  // The object is bound to the global name inf and is handed the document here, which is why the
  // scripts below run without a document argument.
  es->createObject(nullptr, DUAtomFromString("info"), "inf", 0, &doc);
  EXPECT_EQ(run("inf.title"), "Old");
  // Writes through the lower-case name and reads through the capitalised one, so both must reach
  // the same entry; the next line confirms that it is in the document.
  EXPECT_EQ(run("inf.title = 'New'; inf.Title"), "New");
  EXPECT_EQ(GetInfoByKey(doc, "Title"), "New");
  EXPECT_EQ(run("inf.ModDate === ''"), "true");
  EXPECT_EQ(run("inf.trapped"), "");
  run("inf.Trapped = 'True'");
  // The script assigns a string, but the document answers with an atom.
  EXPECT_EQ(DDDocGetTrapped(doc), DUAtomFromString("True"));
  EXPECT_EQ(run("inf.trapped"), "True");
}

TEST_F(DocObject, ThisOfADocumentsScriptsIsItsDocObjectSharedAcrossScripts)
{
  DDDoc doc = open();
  EXPECT_EQ(run("function twice(x) { return 2 * x; } var first = this; this.numPages", doc), "1");
  EXPECT_EQ(run("(first === this) + ' ' + twice(21)", doc), "true 42");
  // A method called by its bare name, or taken off the object, still reaches
  // the document.
  EXPECT_EQ(run("var f = this.getPageNumWords; getPageNumWords(0) + ' ' + f(0)", doc), "0 0");
  // Another document's scripts see their own document and not the first's names.
  DDDoc other = open("/PageMode /UseNone");
  // typeof is used because reading an undeclared name directly would throw instead of giving a
  // text to compare.
  EXPECT_EQ(run("typeof twice + ' ' + this.documentFileName", other), "undefined d1.pdf");
  // Going back to the first document shows that running the second one's script did not replace
  // its `this`.
  EXPECT_EQ(run("this.documentFileName", doc), "d0.pdf");
}

TEST_F(DocObject, DocumentPropertiesReadTheDocument)
{
  // ID holds two strings, yet docID is expected to have one element, and its index 0 is the second
  // string.
  DDDoc doc = open({}, "/Title (T)", "/ID [() (abc)]");
  struct Case {
    const char* script;
    const char* expected;
  };
  const Case cases[] = {
      {"this.author", "undefined"}, // no entry: success without a result
      {"this.title", "T"},
      {"this.numPages", "1"},
      {"this.docID.length + ':' + this.docID[0]", "1:abc"},
      {"this.securityHandler", "undefined"}, // not encrypted
      {"this.baseURL === ''", "true"},
      {"this.requiresFullSave", "false"},
      {"this.dataObjects", "undefined"},
      {"this.icons", "undefined"},
      {"this.numIcons", "0"},
      {"this.sounds", "undefined"},
      {"this.metadata", "undefined"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c.script, doc), c.expected) << c.script;
  EXPECT_EQ(run("this.filesize", doc),
            QString::number(QFileInfo(QString::fromStdString(path)).size()));
  EXPECT_EQ(run("this.URL", doc), QStringLiteral("file://") + QString::fromStdString(path));
  EXPECT_EQ(run("this.path", doc), QString::fromStdString(path));
  // If the assignment were accepted, the script would answer 'set', so the message proves that
  // undefined is rejected and not turned into false.
  EXPECT_EQ(run("try { this.dirty = undefined; 'set' } catch (e) { e.message }", doc),
            "An argument has the wrong type.");
  // The flags are set behind the script's back, so both properties must read the document's
  // current state; requiresFullSave was false in the table above.
  DDDocSetFlags(doc, DD_DOC_NO_FILE | DD_DOC_MODIFIED);
  EXPECT_EQ(run("this.requiresFullSave + ' ' + this.dirty", doc), "true true");
  EXPECT_EQ(run("this.dirty = false; this.dirty", doc), "false");
}

TEST_F(DocObject, BaseURLIsWrittenReadBackAndRemovedByAnEmptyText)
{
  DDDoc doc = open();
  EXPECT_EQ(run("this.baseURL = 'https://example.org/'; this.baseURL", doc),
            "https://example.org/");
  const DabObj catalog = DabDocGetRoot(DDDocGetDabDoc(doc));
  // The text is not stored directly in the catalog but inside a URI dictionary. Clearing it must
  // remove that whole entry, as the null type below shows, and not leave an empty dictionary.
  EXPECT_EQ(DabObjGetType(DabDictGet(catalog, DUAtomFromString("URI"))), DAB_T_DICT);
  EXPECT_EQ(run("this.baseURL = ''; this.baseURL === ''", doc), "true");
  EXPECT_EQ(DabObjGetType(DabDictGet(catalog, DUAtomFromString("URI"))), DAB_T_NULL);
}

TEST_F(DocObject, NameTreesBecomeDataAndIconObjects)
{
  const std::string spec = "<< /Type /Filespec /F (a.txt) >>";
  struct Case {
    const char* names;
    const char* script;
    const char* expected;
  };
  // A name without a value, [(a)], gives undefined, while an empty icon array gives an empty
  // array. A tree with an empty Kids array makes the read throw.
  const Case cases[] = {
      {"/EmbeddedFiles << /Names [(a)] >>", "this.dataObjects", "undefined"},
      {"/EmbeddedFiles << /Names [(a) S (b) S] >>", "this.dataObjects.length", "2"},
      {"/AP << /Names [] >>", "JSON.stringify(this.icons) + this.numIcons", "[]0"},
      {"/AP << /Names [(i) S] >>", "this.icons.length + ' ' + this.numIcons", "1 1"},
      {"/AP << /Kids [] >>", "try { this.icons; 'read' } catch (e) { e.message }",
       "The document holds a value of an unexpected type."},
  };
  for (const Case& c : cases) {
    std::string names = c.names;
    // S stands for a file specification. The search restarts from the beginning after each
    // replacement, so the loop ends only because spec itself has no space followed by a capital S.
    for (size_t at; (at = names.find(" S")) != std::string::npos;)
      names.replace(at, 2, " " + spec);
    DDDoc doc = open("/Names << " + names + " >>");
    EXPECT_EQ(run(c.script, doc), c.expected) << c.names;
  }
}

TEST_F(DocObject, ADocumentShownInNoWindowIsNotFoundByExternalOrInfo)
{
  DDDoc doc = open({}, "/Title (T)");
  EXPECT_EQ(run("try { this.external; 'read' } catch (e) { e.message }", doc),
            "The document cannot be found.");
  // For the same cause external throws, while info quietly answers undefined even though the file
  // has a Title entry.
  EXPECT_EQ(run("this.info", doc), "undefined");
}

TEST_F(DocObject, EveryDocMemberIsRegisteredAndMethodsFailWithoutADocument)
{
  const EScriptClass* doc = EScriptRuntime::shared().findClass(std::string("Doc"));
  ASSERT_NE(doc, nullptr);
  // The sizes are asserted, not just expected, because the calls below take the first and last
  // names. Registering another member means updating these counts.
  ASSERT_EQ(doc->properties.size(), 48u);
  ASSERT_EQ(doc->methods.size(), 70u);
  size_t writable = 0;
  for (const ESPropertyRec& p : doc->properties)
    writable += p.setter ? 1 : 0;
  // A property counts as writable when it has a setter, which leaves 48 - 17 = 31 that scripts can
  // only read.
  EXPECT_EQ(writable, 17u);
  EXPECT_EQ(doc->propertyNames.front(), "alternatePresentations");
  EXPECT_EQ(doc->propertyNames.back(), "zoomType");
  EXPECT_EQ(doc->methodNames.front(), "addIcon");
  EXPECT_EQ(doc->methodNames.back(), "syncAnnotScan");
  // Without a document (or without its work yet) a method answers failure,
  // never success; only those that succeed whatever they are given do.
  const std::set<std::string> always = {"getOCGOrder", "getPrintParams", "syncAnnotScan"};
  for (size_t i = 0; i < doc->methods.size(); ++i) {
    ASSERT_NE(doc->methods[i].proc, nullptr) << doc->methodNames[i];
    ESValue result = 0;
    // Every method is called with a null context, no object and a null argument list, so each must
    // check these before using them. methods and methodNames run in parallel, which lets the index
    // pick the name.
    EXPECT_EQ(doc->methods[i].proc(nullptr, 0, 0, nullptr, &result),
              always.count(doc->methodNames[i]) ? 1 : 0)
        << doc->methodNames[i];
  }
}

TEST_F(DocObject, AnEncryptedDocumentNamesItsSecurityHandler)
{
  const std::string plain = dir.filePath(QStringLiteral("plain.pdf")).toStdString();
  const std::string locked = dir.filePath(QStringLiteral("locked.pdf")).toStdString();
  tessarin::test::makePdf(plain, 1);
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(plain, locked, "", "owner-pw", 128, true));
  DDDoc doc = script_test::openEngineDoc(locked);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(run("this.securityHandler", doc), "Standard");
  // This document is not in docs_, so it is closed while the runtime is still alive; the runtime
  // has to let go of it first.
  EScriptRuntime::shared().dropDocument(doc);
  DDDocClose(doc);
}

} // namespace
