// The e-signature service over a loopback account server and REST fake:
// the browser sign-in and its redirect, the account line, the upload rule,
// the envelope body and the upload with its window, notes and dialog.
#include "AppInit/YSInstanceChannel.h"
#include "CloudSignInE2E.h"
#include "CommandUI/DocuSignProgressWindowController.h"
#include "CommandUI/YDocuSign.h"
#include "CommandUI/YDocuSignEnvelope.h"
#include "CommandUI/YSMainMenu.h"
#include "Common/YSLocalizedFormat.h"
#include "DVAPI/DVAlertPref.h"
#include "DVAPI/DVApp.h"
#include "Document/YSDocProcs.h"
#include "Fixtures.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "RealDocumentFixture.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"
#include "ViewerTestSupport.h"
#include "common/FakeTimerSource.h"
#include "common/ScriptedModalRunner.h"

#include <folvane/dd.h>
#include <folvane/du.h>

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Server = tessarin::test::LoopbackHttpServer;
using cloud_e2e::json;

// The web application's base address, handed to the service as the DocuSignWebApp resource. The
// upload test expects the page opened after OK to be this base followed by "/prepare/", the
// envelope id and "/add-fields".
const QString kWebApp = QStringLiteral("https://app.example.test");
// The account id in userInfo() is "acc/1". Its slash has to travel as %2F so that the id stays one
// path segment, and both the fake's route and the path checks use that encoded form.
const QByteArray kEnvelopes = "/restapi/v2.1/accounts/acc%2F1/envelopes";

// While an instance lives, http and https addresses given to QDesktopServices::openUrl() land in
// the opened list instead of starting a browser. Qt calls the handler by its name, so the string
// "open" has to match the slot, and the slot needs Q_OBJECT and the moc include at the end of the
// file.
class OpenedUrls : public QObject {
  Q_OBJECT
public:
  OpenedUrls()
  {
    for (const char* scheme : {"http", "https"})
      QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
  }
  ~OpenedUrls() override
  {
    // Handlers are registered per scheme for the whole process, so both are taken back here and
    // later addresses go to the desktop again.
    for (const char* scheme : {"http", "https"})
      QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
  }
  QList<QUrl> opened;
public slots:
  void open(const QUrl& url) { opened << url; }
};

// The user information answer with one account. The base address is a parameter because uploads go
// to it: tests pass the fake's own address, one where nothing answers, or a plain http host that
// must be refused.
QJsonObject userInfo(const QString& baseUri)
{
  return {{"name", "Ann Lee"},
          {"email", "ann@example.com"},
          {"accounts",
           QJsonArray{QJsonObject{
               {"account_id", "acc/1"}, {"account_name", "Lee Docs"}, {"base_uri", baseUri}}}}};
}

// The account line while no user is known. Tests compare against it to see whether the user
// information has arrived, and the waits poll until the line differs from it.
QString none()
{
  return LocalizedString::Lookup(QStringLiteral("IDS_DOCUSIGN_ACCOUNT_NONE"));
}

class ESignTest : public RealDocumentFixture {
protected:
  void SetUp() override
  {
    RealDocumentFixture::SetUp();
    // The server has to listen before the lines below, which put its base URL into both the user
    // information answer and the DocuSignAccountServer resource.
    ASSERT_TRUE(server.listen());
    server.route(
        "POST", "/oauth/token",
        json({{"access_token", "tok-1"}, {"token_type", "Bearer"}, {"expires_in", 28800}}));
    server.route("GET", "/oauth/userinfo", json(userInfo(server.baseUrl().toString())));
    cloud_e2e::useResources(resources, {{"DocuSignClientId", "cid-1"},
                                        {"DocuSignAccountServer", server.baseUrl().toString()},
                                        {"DocuSignWebApp", kWebApp}});
    // The sign-in is kept by the service behind free functions, not by this fixture, so it would
    // carry over from one test to the next. It is reset here and again in TearDown().
    YDocuSignReset();
  }
  void TearDown() override
  {
    YDocuSignReset();
    LocalizedString::SetResourceFolder(QString());
    RealDocumentFixture::TearDown();
  }

  // The page the sign-in sends to the browser.
  QUrl signInPage()
  {
    // Clearing first makes the count below mean exactly the page opened by this call. A failed
    // EXPECT does not stop the function, so value(0) is used: it gives an empty QUrl when nothing
    // was opened, where indexing would be out of range.
    urls.opened.clear();
    DocuSignLoginExecute();
    EXPECT_EQ(urls.opened.size(), 1);
    return urls.opened.value(0);
  }
  static QString stateOf(const QUrl& page) { return QUrlQuery(page).queryItemValue("state"); }

  // Signs in through the redirect and waits until the user information
  // was asked for and answered.
  void signIn()
  {
    const QUrl page = signInPage();
    // The two requests awaited below are the token exchange and the user information. Older
    // requests must be gone, or they would satisfy the wait too early.
    server.clearRequests();
    ASSERT_TRUE(ResponseDocuSignLogin(
        QUrl("tessarindocusign://oauth/callback?code=c-1&state=" + stateOf(page))));
    ASSERT_TRUE(server.waitForRequests(2));
    // Having received a request does not mean its answer was handled, so the sign-in state is
    // polled next. The last wait is left unchecked on purpose: when the user information is
    // unusable the line can stay at none(), and the helper then returns after the 2 seconds so
    // that the caller can check that state.
    started_app::waitFor([] { return !CanDocuSignLoginExecute(); }, 5000);
    started_app::settle();
    started_app::waitFor([] { return GetDocuSignAccountString() != none(); }, 2000);
  }

  // Writes a one-page PDF into the test folder and opens it. The extra text goes into the document
  // catalog, which is how tests get forms, portfolios and signed documents without fixture files.
  YSDoc* open(const std::string& name, const std::string& catalogExtra = "")
  {
    tessarin::test::makePdf(dir.filePath(QString::fromStdString(name)).toStdString(),
                            {tessarin::test::PageSpec{}}, catalogExtra);
    return openFile(QString::fromStdString(name));
  }

  Server server;
  QTemporaryDir resources;
  OpenedUrls urls;
};

TEST_F(ESignTest, SignInAsksForACodeWithPkceAndAFreshStateEachTime)
{
  const QUrl first = signInPage();
  const QUrl second = signInPage();
  EXPECT_EQ(first.path(), "/oauth/auth");
  QStringList keys;
  for (const auto& [key, value] : QUrlQuery(first).queryItems())
    keys << key;
  // Comparing whole lists fixes the names and their order, so a parameter that is added, dropped
  // or moved fails here.
  EXPECT_EQ(keys, (QStringList{"client_id", "response_type", "redirect_uri", "scope", "state",
                               "code_challenge", "code_challenge_method"}));
  const QUrlQuery query(first);
  EXPECT_EQ(query.queryItemValue("client_id"), "cid-1");
  EXPECT_EQ(query.queryItemValue("response_type"), "code");
  // The default decoding may leave some percent-encoded characters as they are. Full decoding
  // yields the redirect address as plain text.
  EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded),
            "tessarindocusign://oauth/callback");
  EXPECT_EQ(query.queryItemValue("scope"), "signature");
  EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
  // At least 128 bits, and never the same twice.
  EXPECT_GE(stateOf(first).size(), 22);
  EXPECT_NE(stateOf(first), stateOf(second));
  // Only the newest sign-in's redirect is taken.
  EXPECT_TRUE(ResponseDocuSignLogin(
      QUrl("tessarindocusign://oauth/callback?code=c&state=" + stateOf(first))));
  // A true result only says that the address was the sign-in's own, not that a sign-in went on.
  // The second signInPage() replaced the first state, so the old redirect is taken but no token
  // request follows.
  EXPECT_FALSE(server.waitForRequests(1, 300));
}

TEST_F(ESignTest, RedirectsThatSignNobodyInAreTakenAndSendNothing)
{
  const struct {
    const char* name;
    // A function rather than a string, because each round starts a new sign-in and its state is
    // known only after signInPage().
    std::function<QString(const QString& state)> url;
    // The expected return value: whether the address is claimed as a sign-in redirect. Only the
    // foreign scheme is left for others; a malformed or stale redirect is still claimed, without
    // effect.
    bool taken;
  } cases[] = {
      {"another scheme", [](const QString& s) { return "https://h/cb?code=c&state=" + s; }, false},
      {"no pairs", [](const QString&) { return QString("tessarindocusign://oauth/callback"); },
       true},
      {"empty pairs",
       [](const QString&) { return QString("tessarindocusign://oauth/callback?=&=&"); }, true},
      {"another state",
       [](const QString&) {
         return QString("tessarindocusign://oauth/callback?code=c&state=R1234");
       },
       true},
      {"token in the fragment",
       [](const QString& s) {
         // This case and the next carry the right state, so what stops them is that they bring a
         // token where a code is required.
         return "tessarindocusign://oauth/callback#access_token=t&token_type=Bearer&state=" + s;
       },
       true},
      {"token in place of a code",
       [](const QString& s) {
         return "tessarindocusign://oauth/callback?access_token=t&token_type=Bearer&state=" + s;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YDocuSignReset();
    server.clearRequests();
    const QString state = stateOf(signInPage());
    EXPECT_EQ(ResponseDocuSignLogin(QUrl(c.url(state))), c.taken);
    EXPECT_FALSE(server.waitForRequests(1, 300));
    EXPECT_TRUE(CanDocuSignLoginExecute());
    EXPECT_FALSE(CanDocuSignAccountExecute());
  }
}

TEST_F(ESignTest, TheRightStateExchangesTheCodeAndNamesTheUserOnce)
{
  const QUrl page = signInPage();
  // Kept in a variable because the very same redirect is sent again further down, to show that a
  // state works once.
  const QString redirect = "tessarindocusign://oauth/callback?code=c-1&state=" + stateOf(page);
  EXPECT_EQ(GetDocuSignAccountString(), none());
  ASSERT_TRUE(ResponseDocuSignLogin(QUrl(redirect)));
  ASSERT_TRUE(server.waitForRequests(2));
  // The second request has arrived at this point, but its answer may still be on the way, so the
  // test waits for the line that the answer changes.
  ASSERT_TRUE(started_app::waitFor([] { return GetDocuSignAccountString() != none(); }, 5000));

  const QList<Server::Request> sent = server.requests();
  EXPECT_EQ(sent[0].path, "/oauth/token");
  const QUrlQuery form(QString::fromLatin1(sent[0].body));
  EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
  EXPECT_EQ(form.queryItemValue("code"), "c-1");
  const QByteArray verifier = form.queryItemValue("code_verifier").toLatin1();
  // The S256 rule of PKCE: the challenge is the SHA-256 of the verifier in base64url without
  // padding. The browser page carried the challenge and the token request carries the verifier, so
  // recomputing one from the other proves that both belong to the same sign-in.
  EXPECT_EQ(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
            QUrlQuery(page).queryItemValue("code_challenge").toLatin1());
  EXPECT_EQ(sent[1].method, "GET");
  EXPECT_EQ(sent[1].path, "/oauth/userinfo");
  EXPECT_EQ(sent[1].headers.value("authorization"), "Bearer tok-1");

  EXPECT_EQ(GetDocuSignAccountString(),
            YSLocalizedFormat("IDS_DOCUSIGN_ACCOUNT", {"Ann Lee", "Lee Docs"}));
  EXPECT_FALSE(CanDocuSignLoginExecute());
  EXPECT_TRUE(CanDocuSignAccountExecute() && CanDocuSignLogoutExecute());
  EXPECT_TRUE(YDocuSignHasUserInfo());

  // The state was used up.
  server.clearRequests();
  EXPECT_TRUE(ResponseDocuSignLogin(QUrl(redirect)));
  EXPECT_FALSE(server.waitForRequests(1, 300));

  DocuSignLogoutExecute();
  const YDocuSignAccount& account = YDocuSignGetAccount();
  EXPECT_TRUE(CanDocuSignLoginExecute());
  EXPECT_EQ(GetDocuSignAccountString(), none());
  EXPECT_TRUE(account.sDocuSign_RespEmail.isEmpty() && account.sDocuSign_RespAccountID.isEmpty() &&
              account.sDocuSign_RespBaseUri.isEmpty());
}

TEST_F(ESignTest, UserInformationThatFailsLeavesTheLineAndAllowsNoUpload)
{
  // A good user first: the next sign-in must not go out as them.
  signIn();
  ASSERT_TRUE(YDocuSignHasUserInfo());
  DocuSignLogoutExecute();
  const struct {
    const char* name;
    Server::Response answer;
  } cases[] = {
      {"server error", {500, {{"Content-Type", "application/json"}}, R"({"name":"X"})"}},
      {"not JSON", {200, {{"Content-Type", "application/json"}}, "{name:"}},
      {"http base address", json(userInfo("http://na2.example.test"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.route("GET", "/oauth/userinfo", c.answer);
    signIn();
    // The token exchange succeeded, so the service counts as signed in and offers the account and
    // logout commands. Uploading needs more: usable user information with a base address.
    EXPECT_TRUE(CanDocuSignAccountExecute());
    EXPECT_FALSE(YDocuSignHasUserInfo());
    EXPECT_TRUE(YDocuSignGetAccount().sDocuSign_RespBaseUri.isEmpty());
    // The line is checked only for the two answers that cannot be read as user information. The
    // http case is well-formed and merely has an unacceptable base address, so nothing is asserted
    // about its line.
    if (c.answer.status != 200 || c.answer.body.startsWith("{name"))
      EXPECT_EQ(GetDocuSignAccountString(), none());
    DocuSignLogoutExecute();
  }
}

TEST_F(ESignTest, UploadRuleAndTitle)
{
  // Without a document the item names none.
  EXPECT_EQ(GetDocuSignUploadString(), "Send for Signature...");
  EXPECT_FALSE(CanDocuSignUploadExecute());

  ASSERT_NE(open("plain.pdf"), nullptr);
  EXPECT_EQ(GetDocuSignUploadString(), YSLocalizedFormat("IDS_DOCUSIGN_UPLOAD", {"plain.pdf"}));
  EXPECT_FALSE(CanDocuSignUploadExecute()) << "signed out";
  signIn();
  EXPECT_TRUE(CanDocuSignUploadExecute());

  // The member test belongs to the portfolio model.
  const std::function<void()> putBack = YSDocHooks::isInPackage.withdraw();
  YSDocHooks::isInPackage.install([](YSDoc*) { return true; });
  EXPECT_FALSE(CanDocuSignUploadExecute()) << "portfolio member";
  putBack();

  const struct {
    const char* name;
    std::string catalog;
  } refused[] = {
      {"xfa.pdf", "/AcroForm << /Fields [] /XFA [(template) 0 0 R] >>"},
      {"portfolio.pdf", "/Collection << /View /D >>"},
  };
  // The user is still signed in here and plain.pdf was accepted above, so a refusal can come only
  // from the catalog entry that sets each document apart.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(open(c.name, c.catalog), nullptr);
    EXPECT_FALSE(CanDocuSignUploadExecute());
  }
  const std::string plain = dir.filePath("plain.pdf").toStdString();
  ASSERT_TRUE(tessarin::test::encryptWithQpdf(plain, dir.filePath("locked.pdf").toStdString(), "",
                                              "owner", 128, true));
  // The encrypted copy does open, so the refusal below is about its encryption and not about a
  // missing document.
  ASSERT_NE(openFile("locked.pdf"), nullptr);
  EXPECT_FALSE(CanDocuSignUploadExecute()) << "encrypted";
}

TEST(ESignEnvelope, BodyMatchesTheGoldenFileAroundItsBoundary)
{
  // 10 + 106 + 4 = 120 characters, too long for a subject, so the golden body also covers the
  // shortened form: 48 characters, three dots and 48 characters make the 99 checked below.
  const QString name = "Agreement " + QString(106, 'x') + ".pdf";
  // The bytes above 0x7f are not valid UTF-8 and the line ends are bare line feeds, so a
  // conversion to text or to CRLF anywhere in makeBody() would show as a difference.
  const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj <<>> endobj\n%%EOF\n");
  const YDocuSignEnvelope::Body body = YDocuSignEnvelope::makeBody(name, "ann@example.com", pdf);
  QFile golden(QStringLiteral(ESIGN_GOLDEN_DIR "/esign_envelope_body.golden"));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  QByteArray expected = golden.readAll();
  // The boundary is new on each call, so it is replaced by a fixed word before comparing.
  // replace() changes its object in place, hence the copy.
  EXPECT_EQ(QByteArray(body.bytes).replace(body.boundary, "BOUNDARY"), expected);
  EXPECT_EQ(YDocuSignEnvelope::emailSubject(name).size(), 99);
}

TEST(ESignEnvelope, BoundaryIsFreshAndInNoPart)
{
  // A PDF quoting boundaries, the fixed one of old included.
  const QByteArray pdf = "%PDF-1.4\n--multipartboundary_ynok1234567890987654321\r\n"
                         "multipartboundary_\r\n--\r\n%%EOF";
  const auto a = YDocuSignEnvelope::makeBody("a.pdf", "ann@example.com", pdf);
  const auto b = YDocuSignEnvelope::makeBody("a.pdf", "ann@example.com", pdf);
  // Both calls get the same name, address and PDF, so the difference cannot be derived from the
  // input.
  EXPECT_NE(a.boundary, b.boundary);
  EXPECT_GE(a.boundary.size(), 32);
  // Exactly the three delimiters, and the PDF's bytes whole between them.
  EXPECT_EQ(a.bytes.count("--" + a.boundary), 3);
  EXPECT_TRUE(a.bytes.contains("\r\n\r\n" + pdf + "\r\n--" + a.boundary + "--\r\n"));
}

TEST(ESignEnvelope, AddressSubjectAndHeaderNameTables)
{
  // A slash, question mark or hash in the account id would otherwise end the path segment or start
  // a query or fragment. The trailing slash of the base address must not be doubled either.
  EXPECT_EQ(YDocuSignEnvelope::envelopesUrl("https://na2.example/", "a/b?c#d").toEncoded(),
            "https://na2.example/restapi/v2.1/accounts/a%2Fb%3Fc%23d/envelopes");
  const struct {
    QString in;
    int size;
  } subjects[] = {
      {"short.pdf", 9}, {QString(96, 'a') + ".pdf", 100}, {QString(97, 'a') + ".pdf", 99}};
  // With the suffix the long names have 100 and 101 characters. The first still fits and stays
  // whole; the second becomes 48 + 3 + 48 = 99.
  for (const auto& s : subjects)
    EXPECT_EQ(YDocuSignEnvelope::emailSubject(s.in).size(), s.size) << s.in.toStdString();
  // Of these 120 characters the middle 24 are dropped, so both the beginning and the end of a name
  // stay readable.
  EXPECT_EQ(YDocuSignEnvelope::emailSubject(QString(60, 'a') + QString(60, 'b')),
            QString(48, 'a') + "..." + QString(48, 'b'));
  // The name stands inside a quoted value of a part header. A quote would end that value and a
  // line break would start a new header, so quotes and control characters are removed while the
  // rest is kept. The last row joins QChar values because "\x01ab" in a literal would be read as
  // one longer hex escape.
  const struct {
    QString in, out;
  } names[] = {{"plain", "plain"},
               {"a\"b", "ab"},
               {"x\r\nContent-Type: text/html", "xContent-Type: text/html"},
               {QString("t") + QChar(0x7f) + QChar(0x01) + "ab\tc", "tabc"}};
  for (const auto& n : names)
    EXPECT_EQ(YDocuSignEnvelope::headerName(n.in), n.out);
}

TEST(ESignProgress, TheBarCreepsAndNeverGoesBack)
{
  // Time moves only through advance(), so the number of ticks is exact and the test does not wait.
  tessarin::test::FakeTimerSource clock;
  auto* window = new DocuSignProgressWindowController(QStringLiteral("/nonexistent.pdf"));
  window->startTimer();
  std::vector<int32_t> seen;
  auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) {
      clock.advance(0.18);
      seen.push_back(window->currValue());
    }
  };
  tick(60);
  EXPECT_EQ(window->currValue(), 12); // the 60th tick: 60 / 5
  window->setCurrValue(30);           // send progress
  window->setCurrValue(20);           // late, smaller: ignored
  tick(5);
  // At the same pace 65 ticks would give 13, less than the 30 reported by sending, so the larger
  // value stands.
  EXPECT_EQ(window->currValue(), 30);
  window->setCurrValue(50); // the body is out
  tick(10);
  // After the body is out the bar creeps on from 51. The division is integral: 12 / 5 is 2, which
  // gives 53.
  EXPECT_EQ(window->currValue(), 12 / 5 + 51);
  tick(400);
  // 244 / 5 is 48, so the bar rests at 99 however long the answer takes; one step more, 245 / 5 +
  // 51, would already show 100.
  EXPECT_EQ(window->currValue(), 244 / 5 + 51);
  for (size_t i = 1; i < seen.size(); ++i)
    ASSERT_GE(seen[i], seen[i - 1]) << i;
  delete window;
}

// Uploads of the open document: the window runs until the answer, then a
// note or the dialog.
class ESignUploadTest : public ESignTest {
protected:
  void SetUp() override
  {
    ESignTest::SetUp();
    server.route("POST", kEnvelopes,
                 Server::Response{201,
                                  {{"Content-Type", "application/json"}},
                                  R"({"envelopeId":"env-9","status":"created"})"});
    signIn();
    // A fatal failure inside signIn() returns only from signIn(), so the result is checked here
    // before the tests build on it.
    ASSERT_TRUE(YDocuSignHasUserInfo());
    doc = open("Offer letter.pdf");
    ASSERT_NE(doc, nullptr);
    // Drops the sign-in's requests, so that a test which uploads once can expect exactly one
    // request.
    server.clearRequests();
  }
  // The upload window's step: it waits for the answer.
  static tessarin::test::ScriptedModalRunner::Step uploadWindow()
  {
    // The step runs while the upload's window is modal and returns once the upload has stopped
    // running, or after 10 seconds. Only then does DocuSignUploadExecute() go on to its note or
    // dialog.
    return {"YSProgressWindowController", [](QDialog&) {
              started_app::waitFor([] { return !DocuSignProgressWindowController::running(); },
                                   10000);
            }};
  }
  YSDoc* doc = nullptr;
  viewer_test::ScriptedAlerts alerts;
};

TEST_F(ESignUploadTest, CreatedEnvelopeOffersItsPreparationPage)
{
  tessarin::test::ScriptedModalRunner modal;
  modal.steps.push_back(uploadWindow());
  modal.steps.push_back({"YDlgDocuSign", [](QDialog& dialog) {
                           dialog.findChild<QAbstractButton*>("btnOK")->click();
                         }});
  // The sign-in page opened during SetUp() is still listed and would spoil the comparison at the
  // end.
  urls.opened.clear();
  // The dialogs run inside this call, so the steps must be queued before it and in the order of
  // appearance. When it returns, the upload is over and everything can be checked without waiting.
  DocuSignUploadExecute();
  EXPECT_EQ(modal.ran, 2);
  EXPECT_TRUE(alerts.shown.empty());
  ASSERT_EQ(server.requests().size(), 1);
  const Server::Request sent = server.requests().first();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, kEnvelopes);
  EXPECT_EQ(sent.headers.value("authorization"), "Bearer tok-1");
  EXPECT_EQ(sent.headers.value("accept"), "application/json");
  const QByteArray type = sent.headers.value("content-type");
  ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
  QFile file(dir.filePath("Offer letter.pdf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The part is named after the document without its suffix, and the file's bytes follow the blank
  // line unchanged.
  EXPECT_TRUE(
      sent.body.contains("filename=\"Offer letter\";documentid=1\r\n\r\n" + file.readAll()));
  EXPECT_EQ(urls.opened, (QList<QUrl>{QUrl(kWebApp + "/prepare/env-9/add-fields")}));
}

TEST_F(ESignUploadTest, FailuresEndInTheirNote)
{
  const struct {
    const char* name;
    Server::Response answer;
    // The service's own message is shown when its answer holds one; otherwise the general failure
    // text is used.
    QString note;
  } cases[] = {
      {"service message",
       {400, {{"Content-Type", "application/json"}}, R"({"message":"Envelope refused"})"},
       "Envelope refused"},
      {"no message", {500, {}, "oops"}, LocalizedString::Lookup("IDS_DOCUSIGN_UPLOADFAIL")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.route("POST", kEnvelopes, c.answer);
    alerts.shown.clear();
    tessarin::test::ScriptedModalRunner modal;
    // No step for YDlgDocuSign is queued, since a failed upload ends in a note and offers no
    // preparation page.
    modal.steps.push_back(uploadWindow());
    DocuSignUploadExecute();
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].message, c.note);
  }
}

TEST_F(ESignUploadTest, NoServerIsOffline)
{
  // The account's REST address stops answering.
  server.route("GET", "/oauth/userinfo", json(userInfo("http://127.0.0.1:1")));
  DocuSignLogoutExecute();
  signIn();
  // Plain http is accepted for a loopback address, so the account is usable and the failure comes
  // only when the upload tries to connect. That gets a note of its own, different from a refusal
  // by the service.
  ASSERT_TRUE(YDocuSignHasUserInfo());
  tessarin::test::ScriptedModalRunner modal;
  modal.steps.push_back(uploadWindow());
  DocuSignUploadExecute();
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, LocalizedString::Lookup("IDS_DOCUSIGN_UPLOAD_OFFLINE"));
}

TEST_F(ESignUploadTest, APlainHttpRestAddressGetsNeitherTheEnvelopeNorTheToken)
{
  // The fake itself under a host name: plain http that is not loopback by
  // address, so the token must not go there although it would arrive.
  QUrl plain = server.baseUrl();
  plain.setHost(QStringLiteral("localhost"));
  server.route("GET", "/oauth/userinfo", json(userInfo(plain.toString())));
  DocuSignLogoutExecute();
  signIn();
  EXPECT_FALSE(YDocuSignHasUserInfo());
  EXPECT_FALSE(CanDocuSignUploadExecute());

  server.clearRequests();
  tessarin::test::ScriptedModalRunner modal;
  modal.steps.push_back(uploadWindow());
  // Called although the rule above says no, to show that the command itself holds the token back
  // and does not rely on a disabled menu item. The outcome is the general failure note, not the
  // offline one.
  DocuSignUploadExecute();
  EXPECT_FALSE(server.waitForRequests(1, 500));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, LocalizedString::Lookup("IDS_DOCUSIGN_UPLOADFAIL"));
}

TEST_F(ESignUploadTest, ModifiedAndSignedDocumentsAskFirst)
{
  // Unsaved changes: refused before anything else.
  DDDocSetFlags(doc->getPDDoc(), DD_DOC_MODIFIED);
  DocuSignUploadExecute();
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, LocalizedString::Lookup("IDS_DOCUSIGN_SAVETIP"));
  // The flag was set by hand, so it is cleared before the signature part, which would otherwise
  // depend on it if this document were used again.
  DDDocClearFlags(doc->getPDDoc(), DD_DOC_MODIFIED);

  ASSERT_NE(open("signed.pdf", "/AcroForm << /Fields [] /SigFlags 3 >>"), nullptr);
  // With 0 the signature question is asked; with 1 an earlier yes counts and the question is
  // skipped.
  DVAlertSetPref("DocuSignTipSignature", 0);
  // No, with the box ticked: nothing sent, nothing remembered.
  alerts.shown.clear();
  alerts.answers = {2};
  alerts.checkBoxAnswers = {true};
  DocuSignUploadExecute();
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message, LocalizedString::Lookup("IDS_DOCUSIGN_CONFIRM"));
  EXPECT_EQ(DVAlertGetPref("DocuSignTipSignature"), 0);
  EXPECT_FALSE(server.waitForRequests(1, 300));

  // A remembered yes sends without asking.
  DVAlertSetPref("DocuSignTipSignature", 1);
  alerts.shown.clear();
  tessarin::test::ScriptedModalRunner modal;
  modal.steps.push_back(uploadWindow());
  modal.steps.push_back({"YDlgDocuSign", nullptr, 0});
  DocuSignUploadExecute();
  EXPECT_TRUE(alerts.shown.empty());
  // The refused attempts sent nothing, so the single request since SetUp() is this upload.
  EXPECT_EQ(server.requests().size(), 1);
  // The preference outlives this test, so it is put back to the asking state.
  DVAlertSetPref("DocuSignTipSignature", 0);
}

// The button menu's item of that name; the caller releases it.
_t_DVMenuItem buttonItem(const char* name)
{
  _t_DVToolButton button =
      DVToolBarGetButtonByName(DVAppGetToolBar(), DUAtomFromString("Docusign"));
  // Without a button there is no menu; the loop is then skipped and the lookup ends in the failure
  // below.
  _t_DVMenu menu = button ? DVToolButtonGetMenu(button) : nullptr;
  for (int32_t i = 0; menu && i < DVMenuGetNumMenuItems(menu); ++i) {
    _t_DVMenuItem item = DVMenuAcquireMenuItemByIndex(menu, i);
    // The match is returned still acquired, which is why the caller releases it. Items that do not
    // match are released before the next is acquired.
    if (DVMenuItemGetName(item) == DUAtomFromString(name))
      return item;
    DVMenuItemRelease(item);
  }
  ADD_FAILURE() << "no item " << name;
  return nullptr;
}

// Visible, enabled and title of each button item and of each menu bar item.
struct Shown {
  bool visible;
  bool enabled;
  QString title;
  bool operator==(const Shown&) const = default;
};

Shown buttonShown(const char* name)
{
  _t_DVMenuItem item = buttonItem(name);
  const bool visible = DVMenuItemIsVisible(item);
  const bool enabled = DVMenuItemIsEnabled(item);
  char title[256] = {};
  DVMenuItemGetTitle(item, title, sizeof(title));
  DVMenuItemRelease(item);
  return {visible, enabled, QString::fromUtf8(title)};
}

Shown barShown(YSMainMenu& bar, const char* action)
{
  QAction* item = bar.actionNamed(QLatin1String(action));
  EXPECT_NE(item, nullptr) << action;
  if (!item)
    return {};
  // Validation brings visibility and title up to date, so it has to run before the two are read.
  const bool enabled = bar.validateMenuItem(item);
  return {item->isVisible(), enabled, item->text()};
}

void expectMenus(YSMainMenu& bar, bool signedIn, const QString& file)
{
  const QString account =
      signedIn ? YSLocalizedFormat("IDS_DOCUSIGN_ACCOUNT", {"Ann Lee", "Lee Docs"}) : none();
  const QString upload = YSLocalizedFormat("IDS_DOCUSIGN_UPLOAD", {file});
  // One table serves both menus, so the button and the menu bar cannot drift apart. The account
  // line is information only and stays disabled even when shown; the upload item stays visible and
  // is enabled by signing in.
  const struct {
    const char* item;
    const char* action;
    Shown shown;
  } rows[] = {
      {"DocusignLogin",
       "doDocuSignLogin:",
       {!signedIn, true, LocalizedString::Lookup("IDS_DOCUSIGN_LOGIN")}},
      {"DocusignAccount", "doDocuSignAccount:", {signedIn, false, account}},
      {"DocusignLogout",
       "doDocuSignLogout:",
       {signedIn, true, LocalizedString::Lookup("IDS_DOCUSIGN_LOGOUT")}},
      {"DocusignUpload", "doDocuSignUpload:", {true, signedIn, upload}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.item);
    const Shown button = buttonShown(row.item);
    EXPECT_EQ(button.visible, row.shown.visible);
    // Hidden button items keep their enabled state, unlike those of the bar. Signed in, the login
    // row is {false, true}: the button item is expected to be enabled, the bar item not.
    EXPECT_EQ(button.enabled, row.shown.enabled);
    if (row.shown.visible)
      EXPECT_EQ(button.title, row.shown.title);
    const Shown menu = barShown(bar, row.action);
    EXPECT_EQ(menu.visible, row.shown.visible);
    // Hidden bar items are disabled too.
    EXPECT_EQ(menu.enabled, row.shown.visible && row.shown.enabled);
    if (row.shown.visible)
      EXPECT_EQ(menu.title, row.shown.title);
  }
}

TEST(ESignE2E, ASecondLaunchSignsInAndSendFromTheButtonPostsTheOpenDocument)
{
  std::unique_ptr<Server> server;
  // Declared out here because the first function fills them and the second uses them. Destruction
  // runs in reverse order, so the delegate goes before the server it talks to.
  std::unique_ptr<AppDelegate> delegate;
  QTemporaryDir resources;
  QTemporaryDir files;
  started_app::runWith(
      [&] {
        server = std::make_unique<Server>();
        ASSERT_TRUE(server->listen());
        server->route("POST", "/oauth/token",
                      json({{"access_token", "tok-1"}, {"token_type", "Bearer"}}));
        server->route("GET", "/oauth/userinfo", json(userInfo(server->baseUrl().toString())));
        server->route("POST", kEnvelopes,
                      Server::Response{201,
                                       {{"Content-Type", "application/json"}},
                                       R"({"envelopeId":"env-9"})"});
        cloud_e2e::useResources(resources, {{"DocuSignClientId", "cid-1"},
                                            {"DocuSignAccountServer", server->baseUrl().toString()},
                                            {"DocuSignWebApp", kWebApp}});
        delegate = std::make_unique<AppDelegate>();
      },
      [&] {
        viewer_test::ScriptedAlerts alerts;
        OpenedUrls urls;
        YSInstanceChannel channel;
        ASSERT_TRUE(channel.listen());
        // The redirect reaches the program as the argument of a second launch. That launch hands
        // it over through the channel, and this connection passes it to the running delegate, so
        // both must be in place before launchAgain().
        QObject::connect(&channel, &YSInstanceChannel::requestReceived, delegate.get(),
                         &AppDelegate::handleLaunchRequest);
        YSFrameController* frame = started_app::showFrame(*delegate, 1100, 750);
        const std::string path = files.filePath("Lease.pdf").toStdString();
        tessarin::test::makePdf(path, 2);
        ASSERT_NE(started_app::openDocument(path), nullptr);
        YSMainMenu* bar = YSMainMenu::ofWindow(frame->window());
        ASSERT_NE(bar, nullptr);
        expectMenus(*bar, false, "Lease.pdf");

        _t_DVMenuItem login = buttonItem("DocusignLogin");
        DVMenuItemExecute(login);
        DVMenuItemRelease(login);
        ASSERT_EQ(urls.opened.size(), 1);
        const QString state = QUrlQuery(urls.opened.first()).queryItemValue("state");
        EXPECT_EQ(
            cloud_e2e::launchAgain({"tessarindocusign://oauth/callback?code=c-1&state=" + state}),
            0);
        ASSERT_TRUE(started_app::waitFor([] { return YDocuSignHasUserInfo(); }));
        expectMenus(*bar, true, "Lease.pdf");

        tessarin::test::ScriptedModalRunner modal;
        modal.steps.push_back({"YSProgressWindowController", [](QDialog& window) {
                                 // A running upload offers no way to cancel it.
                                 EXPECT_TRUE(window.findChild<QWidget*>("btnCancel")->isHidden());
                                 started_app::waitFor(
                                     [] { return !DocuSignProgressWindowController::running(); },
                                     10000);
                               }});
        modal.steps.push_back({"YDlgDocuSign", [](QDialog& dialog) {
                                 dialog.findChild<QAbstractButton*>("btnCancel")->click();
                               }});
        urls.opened.clear();
        _t_DVMenuItem send = buttonItem("DocusignUpload");
        DVMenuItemExecute(send);
        DVMenuItemRelease(send);
        EXPECT_EQ(modal.ran, 2);
        // Cancel in the dialog leaves the created envelope alone and opens no preparation page.
        EXPECT_TRUE(urls.opened.isEmpty());
        EXPECT_TRUE(alerts.shown.empty());
        const QList<Server::Request> sent = server->requests();
        // The requests were not cleared after the sign-in, so the list holds the token exchange,
        // the user information and then the envelope at index 2.
        ASSERT_EQ(sent.size(), 3);
        EXPECT_EQ(sent[2].path, kEnvelopes);
        const QByteArray bytes = QByteArray::fromStdString(tessarin::test::readFileBytes(path));
        EXPECT_TRUE(sent[2].body.contains("filename=\"Lease\";documentid=1\r\n\r\n" + bytes));
      });
}

} // namespace

#include "esign_test.moc"
