// The Help menu's product pages in the started program: without addresses
// in the information file their items are not shown; an address the build
// named shows its item, which opens it through the desktop's URL handler.
#include "AppDelegate.h"
#include "CommandUI/YSMainMenu.h"
#include "Common/LocalizedString.h"
#include "Common/YuExternalOpen.h"
#include "StartedApp.h"
#include "UIFrame/YSFrameController.h"
#include "ViewerTestSupport.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Starts the program, swaps the resource folder under a live main menu and checks which Help items
// appear and where they lead. OpenedUrls catches https addresses on their way to the desktop,
// while Resources points LocalizedString at a temporary folder whose Info.json holds the addresses
// under test. shownItem emits the parent menu's aboutToShow before it hands the item back, so the
// checks see the state after that signal. The second test replaces the opener itself through
// YuSetURLOpenProc with refuse or take, which both record into gHandedOver.
class OpenedUrls : public QObject {
  Q_OBJECT
public:
  OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
  // The registration is process-wide and points at this object, so it has to be withdrawn before
  // the object goes.
  ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
  QStringList opened;
public slots:
  // Qt finds this slot by the name given in the constructor, so a rename here must be made there
  // too.
  void open(const QUrl& url) { opened << url.toString(); }
};

// The program reads its resources from folder, whose Info.json has info;
// the previous folder comes back when it goes.
struct Resources {
  explicit Resources(const QJsonObject& info) : previous(LocalizedString::ResourceFolder())
  {
    // The other resources are linked, so that only Info.json differs from the folder used before.
    for (const char* name : {"strings", "images", "help"})
      QFile::link(previous + "/" + name, folder.filePath(name));
    QFile file(folder.filePath("Info.json"));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(info).toJson());
    file.close();
    LocalizedString::SetResourceFolder(folder.path());
  }
  // The body runs before the members are destroyed, so the program has left folder by the time
  // QTemporaryDir removes it.
  ~Resources() { LocalizedString::SetResourceFolder(previous); }
  QString previous;
  QTemporaryDir folder;
};

const char* const kItems[] = {
    "showProductInformation:", "showProductSupport:", "showOnlineShop:", "showPrivacy:"};

// The item as the user finds it: its menu about to show.
QAction* shownItem(YSMainMenu* menu, const char* action)
{
  QAction* item = menu->actionNamed(QString::fromLatin1(action));
  // With no item, or a parent that is no QMenu, the signal is skipped and the caller still gets
  // what was found.
  if (auto* parent = item ? qobject_cast<QMenu*>(item->parent()) : nullptr)
    emit parent->aboutToShow();
  return item;
}

TEST(ProductAddressesEndToEnd, ItemsWithoutAnAddressAreAbsentAndOneWithItOpensIt)
{
  started_app::run([] {
    OpenedUrls urls;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    YSMainMenu* menu = YSMainMenu::ofWindow(frame->window());
    ASSERT_NE(menu, nullptr);
    {
      // An empty address and a missing key must have the same effect: the items exist but are
      // hidden.
      Resources none(QJsonObject{{"PrivacyURL", ""}});
      for (const char* action : kItems) {
        QAction* item = shownItem(menu, action);
        ASSERT_NE(item, nullptr) << action;
        EXPECT_FALSE(item->isVisible()) << action;
      }
    }
    {
      Resources privacy(QJsonObject{{"PrivacyURL", "https://example.org/privacy"}});
      for (const char* action : kItems) {
        QAction* item = shownItem(menu, action);
        // Wrapped in std::string so that the texts are compared; two const char pointers would
        // compare by address.
        EXPECT_EQ(item->isVisible(), std::string(action) == "showPrivacy:") << action;
      }
      QAction* item = shownItem(menu, "showPrivacy:");
      EXPECT_TRUE(item->isEnabled());
      EXPECT_TRUE(menu->perform(item));
      EXPECT_EQ(urls.opened, QStringList{QStringLiteral("https://example.org/privacy")});
    }
  });
}

QList<QUrl> gHandedOver;
bool refuse(const QUrl& url)
{
  gHandedOver << url;
  return false;
}
bool take(const QUrl& url)
{
  gHandedOver << url;
  return true;
}

TEST(ProductAddressesEndToEnd, HelpOnADesktopWithoutABrowserSaysWhereThePageIs)
{
  started_app::run([] {
    viewer_test::ScriptedAlerts alerts;
    AppDelegate delegate;
    YSFrameController* frame = started_app::showFrame(delegate);
    YSMainMenu* menu = YSMainMenu::ofWindow(frame->window());
    ASSERT_NE(menu, nullptr);
    // Without HelpURL the page is the local help file, with it the given address. The third case
    // repeats the first on a desktop that accepts the page, so no note may follow.
    const struct {
      QJsonObject info;
      bool (*desktop)(const QUrl&);
      const char* told; // what the note names, or null for no note
    } cases[] = {
        {QJsonObject{}, &refuse, "/help/index.html"},
        {QJsonObject{{"HelpURL", "https://example.org/help"}}, &refuse, "https://example.org/help"},
        {QJsonObject{}, &take, nullptr},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.told ? c.told : "taken");
      Resources resources(c.info);
      YuSetURLOpenProc(c.desktop);
      // Both lists outlive a case, so they are emptied to make the counts below those of this case
      // alone.
      gHandedOver.clear();
      alerts.shown.clear();
      QAction* help = shownItem(menu, "appShowHelp:");
      ASSERT_NE(help, nullptr);
      ASSERT_TRUE(help->isEnabled());
      menu->perform(help);
      // One hand-over in each case: a refusal is not tried again.
      EXPECT_EQ(gHandedOver.size(), 1);
      if (!c.told) {
        EXPECT_TRUE(alerts.shown.empty());
        continue;
      }
      ASSERT_EQ(alerts.shown.size(), 1u);
      const QString message = alerts.shown.front().message;
      EXPECT_TRUE(message.contains(QLatin1String(c.told))) << message.toStdString();
      EXPECT_TRUE(message.contains(QStringLiteral("No program"))) << message.toStdString();
    }
    // The procedure set by the last case would outlive the loop.
    YuSetURLOpenProc(nullptr);
  });
}

} // namespace

#include "product_addresses_e2e_test.moc"
