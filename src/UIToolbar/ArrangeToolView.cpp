/*
 * Builds a grid of tool buttons from one static table and routes both clicks and enabled checks
 * through the procedures held in it. A click runs the execute procedure of its table entry;
 * showing the widget starts a repeating timer whose tick asks each entry's enable procedure, and
 * hiding the widget stops it. The table, buttons_ and button() share one index, so reordering the
 * table changes which button a given index returns.
 */
#include "UIToolbar/ArrangeToolView.h"

#include "Common/LocalizedString.h"
#include "Common/YSTimerSource.h"
#include "DVAPI/DVAuthArrange.h"
#include "UIToolbar/YSToolbarImage.h"

#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdint>

namespace {

// Several entries share one pair of procedures and differ only in variant, which is passed to both
// execute and enabled. The grid column is not stored: the constructor counts it from the order of
// the entries.
struct ButtonRow {
  const char* name;
  const char* image;
  const char* toolTipKey;
  void (*execute)(void*);
  DUBool (*enabled)(void*);
  intptr_t variant;
  int row;
};

// Grouped in rows: centre, align, distribute, size.
const ButtonRow kButtons[ArrangeToolView::kButtonCount] = {
    {"btnCenterVert", "authselect_center_vert_16", "IDS_AUTHSELECT_HELP_CENTER_VERT",
     &DVAuthCenterExecute, &DVAuthCenterIsEnabled, 0, 0},
    {"btnCenterHorz", "authselect_center_hori_16", "IDS_AUTHSELECT_HELP_CENTER_HORI",
     &DVAuthCenterExecute, &DVAuthCenterIsEnabled, 1, 0},
    {"btnCenterBoth", "authselect_center_both_16", "IDS_AUTHSELECT_HELP_CENTER_BOTH",
     &DVAuthCenterExecute, &DVAuthCenterIsEnabled, 2, 0},
    {"btnAlignLeft", "align_item_left_16", "IDS_AUTHSELECT_HELP_ALIGN_LEFT", &DVAuthAlignExecute,
     &DVAuthAlignIsEnabled, 0, 1},
    {"btnAlignRight", "align_item_right_16", "IDS_AUTHSELECT_HELP_ALIGN_RIGHT", &DVAuthAlignExecute,
     &DVAuthAlignIsEnabled, 1, 1},
    {"btnAlignTop", "align_item_top_16", "IDS_AUTHSELECT_HELP_ALIGN_TOP", &DVAuthAlignExecute,
     &DVAuthAlignIsEnabled, 2, 1},
    {"btnAlignBottom", "align_item_bottom_16", "IDS_AUTHSELECT_HELP_ALIGN_BOTTOM",
     &DVAuthAlignExecute, &DVAuthAlignIsEnabled, 3, 1},
    {"btnAlignVert", "authselect_align_vert_16", "IDS_AUTHSELECT_HELP_ALIGN_VERT",
     &DVAuthAlignExecute, &DVAuthAlignIsEnabled, 4, 1},
    {"btnAlignHorz", "authselect_align_hori_16", "IDS_AUTHSELECT_HELP_ALIGN_HORI",
     &DVAuthAlignExecute, &DVAuthAlignIsEnabled, 5, 1},
    {"btnDistrVert", "authselect_distribute_vert_16", "IDS_AUTHSELECT_HELP_DISTRIBUTE_VERT",
     &DVAuthDistributeExecute, &DVAuthDistributeIsEnabled, 0, 2},
    {"btnDistrHorz", "authselect_distribute_hori_16", "IDS_AUTHSELECT_HELP_DISTRIBUTE_HORI",
     &DVAuthDistributeExecute, &DVAuthDistributeIsEnabled, 1, 2},
    {"btnSizeWidth", "authselect_size_width_16", "IDS_AUTHSELECT_HELP_SIZE_WIDTH",
     &DVAuthSizeExecute, &DVAuthSizeIsEnabled, 0, 3},
    {"btnSizeHeight", "authselect_size_height_16", "IDS_AUTHSELECT_HELP_SIZE_HEIGHT",
     &DVAuthSizeExecute, &DVAuthSizeIsEnabled, 1, 3},
    {"btnSizeBoth", "authselect_size_both_16", "IDS_AUTHSELECT_HELP_SIZE_BOTH", &DVAuthSizeExecute,
     &DVAuthSizeIsEnabled, 2, 3},
};

constexpr double kTimerSeconds = 0.2;
constexpr int kButtonSide = 24;

// The number travels as the value of the pointer itself, so btnCenterBoth passes 2; the result
// points at no object and must not be dereferenced.
void* variantData(const ButtonRow& row)
{
  return reinterpret_cast<void*>(row.variant);
}

} // namespace

void ArrangeToolButton::setImageName(const char* name)
{
  // The prefetched drawing: a document's first view builds this bar hidden.
  const QImage image = YSToolbarImage(name);
  // A null image gives an empty icon, which also clears any icon set earlier.
  setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

ArrangeToolView::ArrangeToolView(QWidget* parent) : QWidget(parent)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(2);
  int column = 0;
  for (int i = 0; i < kButtonCount; ++i) {
    const ButtonRow& row = kButtons[i];
    // The column restarts at 0 when the row number changes, so entries of one row must stand
    // together in the table. btnAlignLeft at index 3 gets column 0 because index 2 is in row 0,
    // and btnAlignHorz at index 8 ends up in column 5.
    column = i > 0 && kButtons[i - 1].row == row.row ? column + 1 : 0;
    auto* button = new ArrangeToolButton(this);
    button->setObjectName(QLatin1String(row.name));
    button->setImageName(row.image);
    button->setToolTip(LocalizedString::Lookup(QLatin1String(row.toolTipKey)));
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setAutoRaise(true);
    // The captured reference names an element of the static table, not a local of the loop, so it
    // stays valid after the constructor returns.
    connect(button, &QToolButton::clicked, this, [&row] { row.execute(variantData(row)); });
    grid->addWidget(button, row.row, column);
    buttons_[i] = button;
  }
  // The longest row fills columns 0 to 5, so spare width goes to the empty column 6 and the
  // buttons stay packed together.
  grid->setColumnStretch(6, 1);
}

ArrangeToolView::~ArrangeToolView()
{
  killTimer();
}

ArrangeToolButton* ArrangeToolView::button(int index) const
{
  // An index outside 0 to 13 gives null.
  return index >= 0 && index < kButtonCount ? buttons_[index] : nullptr;
}

ArrangeToolButton* ArrangeToolView::buttonNamed(const char* name) const
{
  for (ArrangeToolButton* b : buttons_) {
    if (b->objectName() == QLatin1String(name))
      return b;
  }
  return nullptr;
}

void ArrangeToolView::startTimer()
{
  // Drops the earlier timer first, so a repeated call never holds two.
  timer_.reset();
  // Qt's timers fire inside drags and menus too, so the state follows
  // while the mouse is held down.
  timer_ = YSStartTimer(kTimerSeconds, true, [this] { updateTimerMethod(); });
}

void ArrangeToolView::killTimer()
{
  timer_.reset();
}

void ArrangeToolView::updateTimerMethod()
{
  // The button pointers are used unchecked: the constructor has filled all 14 slots before a timer
  // can start.
  for (int i = 0; i < kButtonCount; ++i)
    buttons_[i]->setEnabled(kButtons[i].enabled(variantData(kButtons[i])) != 0);
}

void ArrangeToolView::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  startTimer();
}

void ArrangeToolView::hideEvent(QHideEvent* event)
{
  QWidget::hideEvent(event);
  killTimer();
}
