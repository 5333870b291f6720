// The panels the panel bar offers: the known names that have a registered
// navigation or organizer panel, in bar order, and the set of visible bar
// buttons, by default or as saved in the preference store.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

bool hasPanel(const QString& name);
// Null for a name without a registered panel.
QString getPanelTitleByName(const QString& name);
// The panel's GetIcon answers a borrowed QImage; null without one.
QImage getPanelIconByName(const QString& name);
// Made on first request and kept: panels register during start-up.
const QStringList& getPanelNames();
const QStringList& getDefaultVisiblePanelBarButtons();
// The default set, or the saved one (the default set when none is saved).
QStringList getInitVisiblePanelBarButtons(bool useDefault);
// A portfolio never shows its attachment button.
bool isPanelBarButtonInitVisible(const QString& name, bool useDefault, bool portfolio);
// Stores the visible names in registry order and drops the held saved set.
void saveVisiblePanelBarButtons(const QStringList& visible);

inline constexpr const char* kVisiblePanelBarButtonsKey = "visible_panel_bar_buttons";
