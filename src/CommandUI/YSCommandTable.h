// Built-in commands described as table rows: menu items appended to a
// viewer menu, and tool buttons labelled at the built-in priority. A row's
// procedures all take the row's client data (null unless given).
#pragma once

#include "Menu/DVMenuTypes.h"

#include <span>

class QString;

struct YSMenuRow {
  const char* name;
  // A localisation key; null makes a separator, "" an empty title.
  const char* titleKey;
  char shortcut;
  int16_t flags;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
  DVComputeStateProc visible = nullptr;
  DVComputeStateProc marked = nullptr;
  void* clientData = nullptr;
};

struct YSButtonRow {
  const char* name;
  const char* icon;
  const char* labelKey; // null: no label, as on panel tool bars
  const char* helpKey;
  DVComputeStateProc enabled;
  DVExecuteProc execute;
  DVComputeStateProc marked = nullptr;
  DVComputeTooltipProc tooltip = nullptr;
  void* clientData = nullptr;
  DVComputeStateProc visible = nullptr; // null: always shown
};

// The text of a localisation key; a missing key gives the key itself.
QString YSLocalized(const char* key);

// Appends at index 9999; the menu keeps the items.
void YSAppendMenuRows(_t_DVMenu menu, std::span<const YSMenuRow> rows);
// Appends one row.
void YSAppendMenuRow(_t_DVMenu menu, const YSMenuRow& row);
// One row's item under a title of its own (UTF-8).
void YSAppendMenuItem(_t_DVMenu menu, const YSMenuRow& row, const char* title);
// A new button, not added to any tool bar.
_t_DVToolButton YSMakeToolButton(const YSButtonRow& row);
// Made and added to the application tool bar in order.
void YSAddToolButtons(std::span<const YSButtonRow> rows);
// The named menu of the viewer menu bar, made and appended when missing;
// the caller releases it.
_t_DVMenu YSAcquireMenubarMenu(const char* name, const QString& titleWhenMade);
