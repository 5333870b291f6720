// The Edit commands go to the focused navigation panel first: a command
// the panel's record has runs there (enabled by its can-procedure, or
// always without one); a command it lacks goes to the selection.
#include "FakeDocWindows.h"

#include "DVAPI/DVPanelRegistry.h"
#include "Document/YSDoc.h"

#include <folvane/du.h>

#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace document_test;

namespace {

// The panel handlers are lambdas without captures, so what they count and what they answer is kept
// in globals.
int gPanelCuts = 0;
bool gCanDeselect = false;

void registerPanels()
{
  // The braces set every procedure to null, so a record offers just the commands assigned to it.
  // The three panels cover a command without a can-procedure, one with it, and a record that lacks
  // DeselectAll.
  _t_DVPanelHandlerRec cutOnly{};
  cutOnly.Cut = [](DVPanelView) { ++gPanelCuts; };
  DVAppRegisterNavigationPanel("RoutingCutPanel", "Cut", 0, &cutOnly, nullptr);

  _t_DVPanelHandlerRec deselectOnly{};
  deselectOnly.DeselectAll = [](DVPanelView) {};
  DVAppRegisterNavigationPanel("RoutingDeselectPanel", "Deselect", 0, &deselectOnly, nullptr);

  _t_DVPanelHandlerRec deselectAsked{};
  deselectAsked.DeselectAll = [](DVPanelView) {};
  deselectAsked.CanDeselectAll = [](DVPanelView) -> uint8_t { return gCanDeselect; };
  DVAppRegisterNavigationPanel("RoutingAskedPanel", "Asked", 0, &deselectAsked, nullptr);
}

class PanelRouting : public ::testing::Test {
protected:
  // Builds a panel with a field inside it and a second field beside it. Focus in the inner field
  // counts as focus in the panel because the panel is its ancestor; focus in the other field lies
  // outside.
  PanelRouting()
  {
    registerPanels();
    gPanelCuts = 0;
    QWidget* window = FakeWindowSide::of(doc_).window.get();
    auto* box = new QVBoxLayout(window);
    panel_ = new QWidget;
    auto* inside = new QVBoxLayout(panel_);
    panelField_ = new QLineEdit;
    inside->addWidget(panelField_);
    pageArea_ = new QLineEdit;
    box->addWidget(panel_);
    box->addWidget(pageArea_);
    window->show();

    // Both functions read the members when called, so a test can change the panel's name later
    // without installing them again.
    FakeWindowSide::of(doc_).panelView = [this] { return panel_; };
    FakeWindowSide::of(doc_).currentPanel = [this] { return currentPanel_; };
  }

  // Must stay above doc_: a document gets its fake windows when it is made, and FakeWindowSide::of
  // casts to that type without checking.
  FakeWindowSide side_;
  YSDoc doc_;
  QWidget* panel_ = nullptr;
  QLineEdit* panelField_ = nullptr;
  QLineEdit* pageArea_ = nullptr;
  QString currentPanel_;
};

TEST_F(PanelRouting, AFocusedPanelWithCutButNoCanCutTakesCut)
{
  currentPanel_ = QStringLiteral("RoutingCutPanel");
  pageArea_->setFocus();
  EXPECT_FALSE(doc_.canCut()) << "focus outside the panel: the empty selection decides";

  panelField_->setFocus();
  ASSERT_EQ(doc_.getFocusedPanel(), DUAtomFromString("RoutingCutPanel"));
  EXPECT_TRUE(doc_.canCut());
  doc_.cut();
  EXPECT_EQ(gPanelCuts, 1);
  EXPECT_FALSE(doc_.canCopy()) << "a command the record lacks goes to the selection";

  // The focus stays in the panel's field here; only the name goes.
  currentPanel_.clear();
  EXPECT_EQ(doc_.getFocusedPanel(), DU_ATOM_NULL) << "a panel without a name is not focused";
}

TEST_F(PanelRouting, DeselectAllFollowsThePanelRecordOrTheSelection)
{
  // Its address merely serves as selection data that is not null.
  int32_t data = 1;
  struct Case {
    const char* panel; // null: the focus is outside the panels
    bool canDeselect;
    bool withSelection;
    bool enabled;
  } cases[] = {
      {nullptr, false, false, false},
      {nullptr, false, true, true},
      {"RoutingDeselectPanel", false, false, true},
      {"RoutingAskedPanel", false, true, false},
      {"RoutingAskedPanel", true, false, true},
      {"RoutingCutPanel", false, false, false},
      {"RoutingCutPanel", false, true, true},
  };
  // When the panel's record has DeselectAll, the panel alone decides: the asked panel refuses
  // although something is selected, and accepts with no selection once gCanDeselect is true. The
  // cut panel lacks the command, so its two rows follow the selection, as the rows without a panel
  // do.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel ? c.panel : "no panel") + (c.withSelection ? " +sel" : ""));
    currentPanel_ = QString::fromLatin1(c.panel ? c.panel : "");
    (c.panel ? static_cast<QWidget*>(panelField_) : pageArea_)->setFocus();
    gCanDeselect = c.canDeselect;
    doc_.setSelType(c.withSelection ? DUAtomFromString("RoutingTestSelection") : DU_ATOM_NULL);
    doc_.setSelData(c.withSelection ? &data : nullptr);
    EXPECT_EQ(doc_.canDeselectAll(), c.enabled);
  }
  // The selection points at a local variable, so it is cleared before the function ends and the
  // document outlives it.
  doc_.setSelType(DU_ATOM_NULL);
  doc_.setSelData(nullptr);
}

} // namespace
