// The print information of one output context: the chosen printer's job
// settings and the page format (paper and imageable area in points, y up
// from the paper's lower-left corner, as the sheet is oriented).
#pragma once

#include <QString>

struct PrintSessionInfo {
  QString printerId; // "name[/instance]"; empty for none
  QString paperName; // the paper's identifier, e.g. "Letter"
  double paperWidth = 612;
  double paperHeight = 792;
  // Imageable area: origin and size.
  double imageableX = 0;
  double imageableY = 0;
  double imageableWidth = 612;
  double imageableHeight = 792;
  int32_t orientation = 1; // 1 portrait, 2 landscape
  bool reverseOrientation = false;
  int32_t copies = 1;
  bool collate = true;
  int32_t duplex = 1;           // 1 one-sided, 2 long edge, 3 short edge
  int32_t outputResolution = 0; // set by the resolution choice; 0 unset
  QString jobName;

  PrintSessionInfo() { paperName = QStringLiteral("Letter"); }
};
