// Every text key the program's code names resolves in the English string
// table: the keys passed to the localisation helpers, and the keys the
// code's tables name (menu rows, tool buttons, undo titles), which are told
// apart from image names by the table's own key prefixes. Every image the
// code names is shipped and draws something.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

QJsonObject englishTable(const QString& path = QStringLiteral(TESSARIN_SHARE "/strings/en.json"))
{
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
  return QJsonDocument::fromJson(file.readAll()).object();
}

// The names of the shipped images, without their extension.
QSet<QString> imageNames()
{
  QSet<QString> names;
  for (const QFileInfo& image :
       QDir(QStringLiteral(TESSARIN_SHARE "/images")).entryInfoList(QDir::Files))
    names.insert(image.completeBaseName().section(QLatin1Char('@'), 0, 0));
  return names;
}

// key -> first file naming it.
using Found = std::map<QString, QString>;

// The application's sources, or those of the Update plug-in, which reads
// the string table of its own bundle.
void walkSources(const std::function<void(const QString& file, const QString& text)>& visit,
                 bool update = false)
{
  const QString root = QStringLiteral(TESSARIN_SOURCE_DIR "/src");
  QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.startsWith(root + QStringLiteral("/Update/")) != update)
      continue;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
      visit(path.mid(root.size() + 1), QString::fromUtf8(file.readAll()));
  }
}

} // namespace

TEST(TextKeys, EveryKeyTheCodeUsesHasAnEnglishText)
{
  const QJsonObject table = englishTable();
  ASSERT_FALSE(table.isEmpty());
  const QSet<QString> images = imageNames();

  // Keys the helpers are called with.
  const QRegularExpression helperCall(QStringLiteral(
      R"re((?:YSLocalized|YSLocalizedFormat|LocalizedString::Lookup)\(\s*)re"
      R"re((?:QStringLiteral\(|QLatin1String\(|QString::fromLatin1\(|u)?\s*"([^"]+)")re"));
  const QRegularExpression loadString(QStringLiteral(R"re(LoadString\([^,()]+,\s*"([^"]+)")re"));
  // Keys named by tables: literals shaped like the table's keys, with a
  // first word that starts some key of the table.
  QSet<QString> prefixes;
  for (const QString& key : table.keys())
    if (key.contains(QLatin1Char('_')))
      prefixes.insert(key.section(QLatin1Char('_'), 0, 0));
  const QRegularExpression keyShaped(QStringLiteral(R"re("([A-Za-z]+)_([A-Za-z0-9_.]+)")re"));
  // Image names end with their size.
  const QRegularExpression imageShaped(QStringLiteral(R"re(_\d+$)re"));

  Found missing;
  int helperKeys = 0;
  walkSources([&](const QString& file, const QString& text) {
    for (const QRegularExpression* pattern : {&helperCall, &loadString}) {
      for (auto m = pattern->globalMatch(text); m.hasNext();) {
        const QString key = m.next().captured(1);
        ++helperKeys;
        if (!table.contains(key))
          missing.emplace(key, file);
      }
    }
    for (auto m = keyShaped.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      const QString key = match.captured(1) + QLatin1Char('_') + match.captured(2);
      if (!prefixes.contains(match.captured(1)) || table.contains(key) || images.contains(key) ||
          imageShaped.match(key).hasMatch())
        continue;
      missing.emplace(key, file);
    }
  });
  EXPECT_GT(helperKeys, 100) << "the walk found the helper calls";
  for (const auto& [key, file] : missing)
    ADD_FAILURE() << "no English text for \"" << key.toStdString() << "\" (" << file.toStdString()
                  << ")";
}

TEST(TextKeys, EveryKeyTheUpdateBundleUsesHasAnEnglishText)
{
  const QJsonObject table =
      englishTable(QStringLiteral(TESSARIN_SOURCE_DIR "/src/Update/strings/en.json"));
  ASSERT_FALSE(table.isEmpty());
  QSet<QString> prefixes;
  for (const QString& key : table.keys())
    prefixes.insert(key.section(QLatin1Char('_'), 0, 0));
  const QRegularExpression keyShaped(QStringLiteral(R"re("([A-Za-z]+)_([A-Za-z0-9_]+)")re"));
  Found missing;
  int keys = 0;
  walkSources(
      [&](const QString& file, const QString& text) {
        for (auto m = keyShaped.globalMatch(text); m.hasNext();) {
          const auto match = m.next();
          if (!prefixes.contains(match.captured(1)))
            continue;
          ++keys;
          const QString key = match.captured(1) + QLatin1Char('_') + match.captured(2);
          if (!table.contains(key))
            missing.emplace(key, file);
        }
      },
      true);
  EXPECT_GT(keys, 20) << "the walk found the bundle's keys";
  for (const auto& [key, file] : missing)
    ADD_FAILURE() << "no English text for \"" << key.toStdString() << "\" (" << file.toStdString()
                  << ")";
}

TEST(TextKeys, TheHelpPageIsShipped)
{
  QFile page(QStringLiteral(TESSARIN_SHARE "/help/index.html"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("<title>Tessarin")));
}

TEST(ImageNames, EveryImageTheCodeNamesIsShippedAndDraws)
{
  // Image names end with their size; the alert and file-list images are
  // named where they load.
  const QRegularExpression named(
      QStringLiteral(R"re("(?:images/)?([a-z][a-z0-9_]*_(?:16|20|24|32|48))")re"
                     R"re(|(?:bundleImage|YRecentImage)\(\s*(?:QStringLiteral\()?"([a-z_]+)")re"
                     R"re(|QStringLiteral\("(file_list_[a-z]+)"\))re"));
  std::map<QString, QString> names;
  walkSources([&](const QString& file, const QString& text) {
    for (auto m = named.globalMatch(text); m.hasNext();) {
      const auto match = m.next();
      for (int group = 1; group <= 3; ++group)
        if (!match.captured(group).isEmpty())
          names.emplace(match.captured(group), file);
    }
  });
  EXPECT_GT(names.size(), 80u);
  // A text key may end in a number that reads like an image size.
  const QJsonObject texts = englishTable();
  for (const auto& [name, file] : names) {
    if (texts.contains(name))
      continue;
    const QString svg = QStringLiteral(TESSARIN_SHARE "/images/") + name + QStringLiteral(".svg");
    const QImage image(svg);
    EXPECT_FALSE(image.isNull()) << "no image " << name.toStdString() << " (" << file.toStdString()
                                 << ")";
    if (image.isNull())
      continue;
    bool drawn = false;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height() && !drawn; ++y)
      for (int x = 0; x < argb.width() && !drawn; ++x)
        drawn = qAlpha(argb.pixel(x, y)) > 0;
    EXPECT_TRUE(drawn) << "empty image " << name.toStdString();
  }
}
