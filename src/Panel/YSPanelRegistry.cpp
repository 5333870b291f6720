/*
 * Answers which panels exist, what they are called and which bar buttons start visible. A fixed
 * table gives the candidates and their order, and the viewer's navigation and organizer
 * registrations decide which of them count. Both name lists are built once, so they must not be
 * requested before the panels are registered. The saved button set is read from the preference
 * store on demand and held until the next save.
 */
#include "Panel/YSPanelRegistry.h"

#include "Common/StringConv.h"
#include "DVAPI/DVPanelRegistry.h"
#include "DVAPI/YSPrefStore.h"

#include <folvane/du.h>

#include <QJsonArray>

#include <optional>

namespace {

struct KnownPanel {
  const char* name;
  bool visibleByDefault;
};

// The order here is the order of the lists built from it.
constexpr KnownPanel kKnownPanels[] = {
    {"Bookmark", true},   {"Thumbnail", true},  {"Attachment", true},   {"Destinations", false},
    {"Comments", true},   {"Tag", false},       {"Stamps", true},       {"FieldsPanel", false},
    {"Watermark", false}, {"YClipArt", false},  {"Graphic", false},     {"Layer", false},
    {"Security", true},   {"Signature", false}, {"DigSigPanel", false}, {"Envelope", false},
};

// Without a value the store has not been read since start or the last save; an empty list is a
// real saved set with no buttons.
std::optional<QStringList>& heldSavedSet()
{
  static std::optional<QStringList> saved;
  return saved;
}

DUAtom atomOf(const QString& name)
{
  return DUAtomFromString(name.toUtf8().constData());
}

QStringList registeredNames(bool onlyDefault)
{
  QStringList names;
  for (const KnownPanel& panel : kKnownPanels) {
    const QString name = QString::fromLatin1(panel.name);
    if ((!onlyDefault || panel.visibleByDefault) && hasPanel(name))
      names << name;
  }
  return names;
}

} // namespace

bool hasPanel(const QString& name)
{
  if (name.isNull())
    return false;
  const DUAtom atom = atomOf(name);
  return DVFindNavigationPanelByName(atom) || DVFindOrganizerPanelByName(atom);
}

QString getPanelTitleByName(const QString& name)
{
  if (name.isNull())
    return QString();
  const DUAtom atom = atomOf(name);
  if (const _t_DVNavigationPanelRec* nav = DVFindNavigationPanelByName(atom))
    return NSStringFromASText(nav->title);
  if (const _t_DVOrganizerPanelRec* org = DVFindOrganizerPanelByName(atom))
    return NSStringFromASText(org->title);
  return QString();
}

// A navigation panel takes precedence, and the organizer is not consulted even if that panel has
// no icon procedure. The borrowed image is returned as a QImage copy, so the caller owns nothing
// of the panel's.
QImage getPanelIconByName(const QString& name)
{
  if (name.isNull())
    return QImage();
  const DUAtom atom = atomOf(name);
  DVPanelGetIconProc icon = nullptr;
  if (const _t_DVNavigationPanelRec* nav = DVFindNavigationPanelByName(atom))
    icon = nav->procs.GetIcon;
  else if (const _t_DVOrganizerPanelRec* org = DVFindOrganizerPanelByName(atom))
    icon = org->procs.GetIcon;
  const auto* image = icon ? static_cast<const QImage*>(icon()) : nullptr;
  return image ? *image : QImage();
}

const QStringList& getPanelNames()
{
  static const QStringList names = registeredNames(false);
  return names;
}

const QStringList& getDefaultVisiblePanelBarButtons()
{
  static const QStringList names = registeredNames(true);
  return names;
}

QStringList getInitVisiblePanelBarButtons(bool useDefault)
{
  if (useDefault)
    return getDefaultVisiblePanelBarButtons();
  std::optional<QStringList>& held = heldSavedSet();
  if (!held) {
    const std::optional<QJsonArray> stored =
        YSPrefStore::application().getArray(QString::fromLatin1(kVisiblePanelBarButtonsKey));
    // Saved names are taken as they are, without checking that their panels are registered. An
    // entry that is not a string becomes an empty name.
    if (stored) {
      QStringList names;
      for (const QJsonValue& value : *stored)
        names << value.toString();
      held = names;
    } else {
      // The default set is held as well, so the store is not asked again until a save.
      held = getDefaultVisiblePanelBarButtons();
    }
  }
  return *held;
}

bool isPanelBarButtonInitVisible(const QString& name, bool useDefault, bool portfolio)
{
  // Comes before the lookup, so it overrides a saved set too.
  if (portfolio && name == QLatin1String("Attachment"))
    return false;
  return getInitVisiblePanelBarButtons(useDefault).contains(name);
}

void saveVisiblePanelBarButtons(const QStringList& visible)
{
  YSPrefStore::application().setArray(QString::fromLatin1(kVisiblePanelBarButtonsKey),
                                      QJsonArray::fromStringList(visible));
  // The next request reads the new set back from the store.
  heldSavedSet().reset();
}
