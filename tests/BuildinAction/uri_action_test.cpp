// URI and Named actions on real documents: the absolute address, performing
// with the question and the recording URL handlers, the properties over
// several actions, details, and copy and paste between documents.
#include "ActionTestBase.h"
#include "BuildinAction/BuildinAction.h"
#include "BuildinAction/NamedAction.h"
#include "BuildinAction/URIAction.h"
#include "BuildinAction/YSActURLDlg.h"
#include "BuildinAction/YuActionTargets.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "DVAPI/DVDocAction.h"
#include "DVAPI/YuPDActionUI.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "KeyboardNavigation/KeyboardNavigationComboBox.h"
#include "UrlRecorder.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/folvane.h>

#include <QDialog>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstring>

using namespace action_test;
using tessarin::test::makePdf;
using tessarin::test::openDoc;

namespace {

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

DDAction uriAction(DDDoc pd, const char* stored)
{
  DDAction action = DDActionNew(pd, atom("URI"));
  DabDictPut(DDActionGetDabObj(action), atom("URI"),
             DabNewString(DDDocGetDabDoc(pd), 0, stored, int32_t(std::strlen(stored))));
  return action;
}

QString storedURI(DDAction action)
{
  return NSStringFromCosString(DabDictGet(DDActionGetDabObj(action), atom("URI")));
}

void setBase(DDDoc pd, const char* base)
{
  const DabDoc dab = DDDocGetDabDoc(pd);
  DabObj dict = DabNewDict(dab, 0, 1);
  DabDictPut(dict, atom("Base"), DabNewString(dab, 0, base, int32_t(std::strlen(base))));
  DabDictPut(DabDocGetRoot(dab), atom("URI"), dict);
}

class URIActionTest : public ShownDocumentTest {
protected:
  void SetUp() override
  {
    ShownDocumentTest::SetUp();
    registerBuildinActions();
  }
};

} // namespace

TEST(GetPerformURI, ResolvesAgainstTheBaseAddress)
{
  const QString none;
  const struct {
    const char* uri;
    QString base;
    const char* expected;
  } cases[] = {
      {"https://a.b/x", QStringLiteral("http://base.org"), "https://a.b/x"},
      {"FTP://files.example.org/a", none, "FTP://files.example.org/a"},
      {"file:///tmp/a.txt", QStringLiteral("http://base.org/"), "file:///tmp/a.txt"},
      {"www.a.b.c/x y", QStringLiteral("http://base.org/"), "http://www.a.b.c/x y"},
      {"WWW.Example.Org/Path", none, "http://WWW.Example.Org/Path"},
      {"example.org", none, "http://example.org"},
      {"example.org", QStringLiteral("http://base.org/dir"), "http://base.org/dir/example.org"},
      {"page.html", QStringLiteral("http://base.org/dir/"), "http://base.org/dir/page.html"},
      {"page.html", QStringLiteral(""), "http://page.html"},
      {"page.html", QStringLiteral("https://base.org"), "https://base.org/page.html"},
      // Another scheme is an address of its own, never made a web page.
      {"smb://127.0.0.1/share/x", none, "smb://127.0.0.1/share/x"},
      {"sftp://h.example.org/a", QStringLiteral("http://base.org/"), "sftp://h.example.org/a"},
      {"svn+ssh://h/r", none, "svn+ssh://h/r"},
      {"www.a.b.c:8080/x", none, "http://www.a.b.c:8080/x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetPerformURI(QString::fromLatin1(c.uri), c.base), QString::fromLatin1(c.expected))
        << c.uri << " on " << c.base.toStdString();
}

TEST_F(URIActionTest, AddressesAreAskedAboutAndOpenedExactlyAsTheDesktopGetsThem)
{
  YSDoc* doc = openShown(makePdf(folder() + "/uri.pdf", 1));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  struct Case {
    const char* stored;
    const char* base;
    const char* opened;
  } cases[] = {
      {"www.a.b.c/x%20y", nullptr, "http://www.a.b.c/x%20y"},
      // The escape of a letter stays through decoding; the URL layer then
      // writes the letter itself, in the question as in what opens.
      {"www.a.b.c/%7Euser/%41", nullptr, "http://www.a.b.c/~user/A"},
      {"a.org", nullptr, "http://a.org"},
      {"a.org", "http://base.org/dir", "http://base.org/dir/a.org"},
      {"page.html", "http://base.org/dir/", "http://base.org/dir/page.html"},
      {"smb://127.0.0.1/share/x", nullptr, "smb://127.0.0.1/share/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    setBase(pd, c.base ? c.base : "");
    const DDAction action = uriAction(pd, c.stored);
    for (const bool yes : {false, true}) {
      UrlRecorder urls;
      alerts.messages.clear();
      alerts.confirms = {yes};
      DVDocPerformAction(doc->dvDoc(), action);
      ASSERT_EQ(alerts.messages.size(), 1);
      EXPECT_TRUE(alerts.messages[0].contains(QLatin1Char('"') + QLatin1String(c.opened) +
                                              QLatin1Char('"')))
          << alerts.messages[0].toStdString();
      EXPECT_EQ(urls.encoded(), yes ? QStringList{QLatin1String(c.opened)} : QStringList{});
    }
  }

  // Without an address nothing is asked and nothing opens.
  UrlRecorder urls;
  alerts.messages.clear();
  DVDocPerformAction(doc->dvDoc(), uriAction(pd, ""));
  DVDocPerformAction(doc->dvDoc(), DDActionNew(pd, atom("URI")));
  EXPECT_TRUE(alerts.messages.isEmpty());
  EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(URIActionTest, MailOpensUnaskedWithTheSubjectEncodedOnce)
{
  YSDoc* doc = openShown(makePdf(folder() + "/mail.pdf", 1));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  UrlRecorder urls;
  DVDocPerformAction(doc->dvDoc(), uriAction(pd, "mailto:me@x.org?subject=a%20b"));
  DVDocPerformAction(doc->dvDoc(), uriAction(pd, "MailTo:me@x.org?subject=a%20b&bcc=spy@x.org"));
  EXPECT_TRUE(alerts.messages.isEmpty());
  EXPECT_EQ(urls.encoded(), (QStringList{QStringLiteral("mailto:me@x.org?subject=a%20b"),
                                         QStringLiteral("mailto:me@x.org?subject=a%20b")}));
  EXPECT_TRUE(MacMailTo("me@x.org"));
  EXPECT_FALSE(MacMailTo("//[no-host"));
}

TEST_F(URIActionTest, PropertiesOverVariedAddressesWriteOnlyAChangedAddress)
{
  YSDoc* doc = openShown(makePdf(folder() + "/props.pdf", 1));
  ASSERT_NE(doc, nullptr);
  const DDDoc pd = doc->getPDDoc();
  DDAction actions[] = {uriAction(pd, "http://a.org/"), uriAction(pd, "http://b.org/"),
                        uriAction(pd, "http://a.org/")};
  const QString varies =
      QStringLiteral("<%1>").arg(LocalizedString::Lookup(QStringLiteral("action_varies")));
  tessarin::test::ScriptedModalRunner runner;
  QString shown;
  runner.steps.push_back({"YSActURLDlg", [&](QDialog& d) {
                            auto& dlg = static_cast<YSActURLDlg&>(d);
                            shown = dlg.getURL();
                            dlg.okButtonClicked();
                          }});
  EXPECT_EQ(URIAVActionDoPropertiesEx(nullptr, doc->dvDoc(), actions, 3), 0);
  EXPECT_EQ(shown, varies);
  EXPECT_EQ(storedURI(actions[1]), QStringLiteral("http://b.org/"));

  runner.steps.push_back({"YSActURLDlg", [&](QDialog& d) {
                            auto& dlg = static_cast<YSActURLDlg&>(d);
                            dlg.cbnURL()->setEditText(QStringLiteral("http://c.org/a b"));
                            dlg.okButtonClicked();
                          }});
  EXPECT_EQ(URIAVActionDoPropertiesEx(nullptr, doc->dvDoc(), actions, 3), 1);
  for (DDAction action : actions)
    EXPECT_EQ(storedURI(action), QStringLiteral("http://c.org/a%20b"));

  // Cancel writes nothing; one action shows its own address.
  runner.steps.push_back({"YSActURLDlg", [&](QDialog& d) {
                            auto& dlg = static_cast<YSActURLDlg&>(d);
                            shown = dlg.getURL();
                            dlg.cbnURL()->setEditText(QStringLiteral("http://d.org/"));
                            dlg.cancelButtonClicked();
                          }});
  EXPECT_EQ(URIAVActionDoPropertiesEx(nullptr, doc->dvDoc(), actions, 1), 0);
  EXPECT_EQ(shown, QStringLiteral("http://c.org/a b"));
  EXPECT_EQ(storedURI(actions[0]), QStringLiteral("http://c.org/a%20b"));
}

TEST_F(URIActionTest, CopiesCarryTheAddressAndTheNameIntoAnotherDocument)
{
  YSDoc* from = openShown(makePdf(folder() + "/from.pdf", 1));
  YSDoc* to = openShown(makePdf(folder() + "/to.pdf", 2));
  ASSERT_TRUE(from && to);
  const DDDoc source = from->getPDDoc();
  const DDDoc target = to->getPDDoc();
  const DDAction uri = uriAction(source, "http://www.example.org/a%20b");

  QStringList details;
  YuPDActionGetDetails(from->dvDoc(), uri, details);
  EXPECT_EQ(details, QStringList{QStringLiteral("http://www.example.org/a b")});

  const DDAction viewerCopy = DVDocCopyAction(from->dvDoc(), uri, to->dvDoc());
  EXPECT_EQ(storedURI(viewerCopy), QStringLiteral("http://www.example.org/a%20b"));
  EXPECT_EQ(DabObjGetDoc(DDActionGetDabObj(viewerCopy)), DDDocGetDabDoc(target));

  void* data = DDActionCopy(uri);
  ASSERT_NE(data, nullptr);
  const DDAction pasted = DDActionPaste(target, data);
  EXPECT_EQ(DDActionGetSubtype(pasted), atom("URI"));
  EXPECT_EQ(storedURI(pasted), QStringLiteral("http://www.example.org/a%20b"));
  DDActionDestroyClipboardData(data);

  data = DDActionCopy(newNamedAction(source, "NextPage"));
  ASSERT_NE(data, nullptr);
  const DDAction named = DDActionPaste(target, data);
  DDActionDestroyClipboardData(data);
  EXPECT_EQ(DDActionGetSubtype(named), atom("Named"));
  const DabObj n = DabDictGet(DDActionGetDabObj(named), atom("N"));
  EXPECT_EQ(DabNameValue(n), atom("NextPage"));
  EXPECT_TRUE(DabObjIsIndirect(n));

  // Without "N" there is nothing to paste.
  EXPECT_EQ(NamedPDActionCopy(nullptr, newNamedAction(source, nullptr)), nullptr);
  data = DDActionCopy(newNamedAction(source, nullptr));
  EXPECT_ANY_THROW(DDActionPaste(target, data)) << "the engine refuses the null action";
  DDActionDestroyClipboardData(data);
  EXPECT_TRUE(
      DabObjEqual(DDActionGetDabObj(NamedPDActionPaste(nullptr, target, nullptr)), DabNewNull()));
}
