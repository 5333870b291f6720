// The fixed sizes that the frame, the tool buttons, the panel host and the
// page layout share, in points. Insets are QMarginsF (left, top, right,
// bottom).
#pragma once

#include <QMarginsF>
#include <QSizeF>

class YSLayout {
public:
  static double customToolbarHeight() { return 79; }
  static double customToolbarSpacing() { return 0; }
  static const QSizeF& tbtnSizeRegular();
  static const QSizeF& tbtnSizeSmall();
  static const QSizeF& tbtnSizeSmall16();
  // 44 wide, 75 high: the label sits below the icon.
  static const QSizeF& tbtnSizeWithLabel();
  static const QSizeF& tbtnSizeOnlyLabel();
  static const QMarginsF& tbtnEdgeInsetsRegular();
  static const QMarginsF& tbtnEdgeInsetsSmall();
  static double tbtnArrowWidth() { return 7; }
  static double tbtnArrowHeight() { return 3.5; }
  static double tbtnArrowMargin() { return 5; }
  static double tabBarHeight() { return 26; }
  static double tabBtnWidth() { return 120; }
  static double panelBarWidth() { return 44; }
  static double panelBarSpacing() { return 2; }
  static double panelBtnWidth() { return 44; }
  static double panelBtnHeight() { return 48; }
  static const QMarginsF& panelBtnEdgeInsets();
  static double panelTitleHeight() { return 38; }
  static double panelToolbarHeight() { return 44; }
  static double panelToolbarSpacing() { return 4; }
  static double panelPreferredWidth() { return 300; }
  static double separatorMargin() { return 5; }
  static double formatWidth() { return 255; }
  static double pageLayoutHoriGap() { return 9; }
  static double pageLayoutVertGap() { return 9; }
  static double fullscreenNavBarHeight() { return 50; }
  // The primary screen's device pixel ratio, 1 without a screen; asked
  // on every read.
  static double scaleFactor();
};
