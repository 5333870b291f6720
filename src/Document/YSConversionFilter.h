// Save As's entry for one from-PDF conversion handler.
#pragma once

#include "DVAPI/DVConversion.h"

#include <QString>
#include <QStringList>

struct YSConversionFilter {
  QString uniqueID;
  QString description;
  // Without the dot; the first is proposed.
  QStringList extensions;
  // The registered handler; null for an entry made without one.
  DVConversionFromPDFHandler handler = nullptr;

  // Whether the handler has a settings dialog; without one Save As's
  // Settings button stays disabled.
  bool hasSettings() const;
  // Runs the handler's settings dialog on its current settings.
  void showSettings() const;
};
