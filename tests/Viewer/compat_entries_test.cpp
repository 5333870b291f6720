// The older entries without a current counterpart, called through the
// viewer table: each shows its note once and answers what older plug-ins
// expect.
#include "ViewerTestSupport.h"

#include "HFT/HFTInit.h"

#include <folvane/du.h>
#include <folvane/hft.h>

#include <gtest/gtest.h>

using namespace viewer_test;

namespace {

constexpr int kNone = -1;

TEST(CompatEntries, AlertOnlyFormsShowTheirNoteAndAnswer)
{
  struct Case {
    uint32_t entry;
    const char* name;
    int answer; // kNone: the form answers nothing
  } const cases[] = {
      {44, "oldAVDocOpenFromFileWithParams", 0},
      {46, "oldAVDocOpenFromPDDocWithParams", 0},
      {65, "oldAVDocGetSelectionServerByType", 0},
      // Older plug-ins go on as if their server were registered.
      {66, "oldAVDocRegisterSelectionServer", 1},
      {135, "oldAVAppRegisterForPageViewDrawing", kNone},
      {137, "oldAVAppRegisterForPageViewClicks", kNone},
      {139, "oldAVAppRegisterForPageViewAdjustCursor", kNone},
      {182, "oldAVWindowNew", 0},
      {228, "oldAVDocPrintPagesWithParams", kNone},
      {233, "oldAVDocOpenFromASFileWithParams", 0},
      {235, "oldAVDocGetViewDef", kNone},
      {236, "oldAVDocSetViewDef", kNone},
      {265, "oldAVPageViewDoPopupMenu", 0},
      {292, "oldAVWindowGetMinMaxSize", kNone},
      {293, "oldAVWindowSetMinMaxSize", kNone},
      {332, "oldAVAppOpenDialog", 0},
      {333, "oldAVAppSaveDialog", 0},
      {334, "oldAVAppChooseFolderDialog", 0},
  };
  HFTInit();
  HFT table = DUGetHFTByNameAndVersion(DUAtomFromString("ZodeDiva"), 0x90000);
  ASSERT_NE(table, nullptr);
  ScriptedAlerts alerts;
  for (const Case& c : cases) {
    alerts.shown.clear();
    if (c.answer == kNone) {
      reinterpret_cast<void (*)()>(table[c.entry])();
    } else {
      // Null, 0 and true all come back in the full return register.
      const uintptr_t answer = reinterpret_cast<uintptr_t (*)()>(table[c.entry])();
      EXPECT_EQ(answer & (c.entry >= 332  ? 0xFFFFFFFFu
                          : c.entry == 66 ? 0xFFFFu
                                          : ~uintptr_t(0)),
                static_cast<uintptr_t>(c.answer))
          << c.entry;
    }
    ASSERT_EQ(alerts.shown.size(), 1u) << c.entry;
    EXPECT_EQ(alerts.shown[0].message,
              QStringLiteral("This API is not implemented yet!(%1)").arg(QLatin1String(c.name)));
    EXPECT_EQ(alerts.shown[0].iconType, 3) << c.entry;
  }
  HFTUnInit();
}

} // namespace
