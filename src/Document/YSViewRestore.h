// The last view of each document (place, zoom, rotation, layout, the open
// navigation panel and its width), kept in the application's settings
// under the document's file identifier and applied when it opens again.
#pragma once

#include "Common/YSHookRegistry.h"
#include "DVAPI/DVDestInfo.h"

#include <folvane/types.h>

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

class YSDoc;

struct YSViewRestoreData {
  static constexpr uint32_t kNoPanel = 0xFFFFFFFFu;
  // The theme's preferred width of the panel sidebar.
  static constexpr double kDefaultPanelWidth = 300.0;

  // Only page number, fit type, rectangle and zoom are kept.
  _t_DVDestInfo destInfo{};
  int16_t rotate = 0;
  int16_t layoutMode = 0;
  // Atom of the shown navigation panel's name.
  uint32_t panelName = kNoPanel;
  double panelWidth = kDefaultPanelWidth;

  // The archive: the fields under "ViewRestoreData"; a missing field
  // reads 0, anything else that is no record reads as none.
  QJsonObject archive() const;
  static std::optional<YSViewRestoreData> unarchive(const QJsonObject& archive);
};

// The panel side of a document's active view; the window side installs it.
// Missing: no panel is recorded or shown.
namespace YSViewRestoreHooks {

// The shown panel's name, empty for none.
inline YSHook<QString(YSDoc*)> currentPanel{"ViewRestore.currentPanel"};
inline YSHook<double(YSDoc*)> panelWidth{"ViewRestore.panelWidth"};
inline YSHook<void(YSDoc*, const QString& name, double width)> showPanel{"ViewRestore.showPanel"};

} // namespace YSViewRestoreHooks

class YSViewRestore {
public:
  // Stores the document's current view under its key; nothing without a
  // page view or a key.
  static void save(YSDoc* doc);
  // Applies the stored view; false without a key, an entry, or when the
  // entry holds no record.
  static bool restore(YSDoc* doc);

  // Upper-case hex of element 1 of the file identifier; empty when the
  // identifier is.
  static QString documentKey(DDDoc doc);
  // The current view, or none without a page view.
  static std::optional<YSViewRestoreData> getViewRestoreData(YSDoc* doc);
  static void restoreView(YSDoc* doc, const YSViewRestoreData& data);
};
