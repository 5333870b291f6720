// The viewer table serves the menu and tool bar functions, not placeholders.
#include "HFT/HFTEntryDef.h"
#include "Menu/DVMenu.h"
#include "Menu/DVMenuItem.h"
#include "Menu/DVMenuPopUp.h"
#include "ToolBar/DVToolBar.h"
#include "ToolBar/DVToolButton.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Indexes the table that HFTZodeDivaEntries returns by entry number, then checks that each listed
// number is present and is not a placeholder. After that sweep a few numbers are compared with the
// address of the function expected there, which catches a real function bound at the wrong number.
TEST(MenuServedEntries, EveryMenuAndToolBarEntryIsBound)
{
  const uint32_t entries[] = {
      16,  17,  68,  69,  70,  71,  72,  74,  75,  76,  77,  78,   79,   80,   81,   82,  83,
      84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,   96,   97,   98,   99,  100,
      101, 102, 103, 104, 105, 106, 162, 163, 164, 165, 166, 167,  168,  169,  170,  171, 172,
      173, 174, 175, 176, 177, 178, 179, 214, 231, 275, 276, 277,  278,  279,  280,  281, 287,
      288, 348, 349, 383, 393, 461, 471, 472, 473, 474, 475, 476,  477,  478,  479,  480, 481,
      482, 483, 516, 517, 518, 519, 522, 531, 532, 533, 535, 1002, 1003, 1027, 1081, 1115};
  std::map<uint32_t, const HFTEntryDef*> byNumber;
  // If two definitions share a number, the later one replaces the earlier in the map.
  for (const HFTEntryDef& def : HFTZodeDivaEntries())
    byNumber[def.entry] = &def;
  for (uint32_t n : entries) {
    // Stops the test on a missing number; byNumber[n] would otherwise insert a null pointer and
    // the next line would read through it.
    ASSERT_TRUE(byNumber.count(n)) << n;
    EXPECT_FALSE(byNumber[n]->placeholder) << n << " " << byNumber[n]->name;
  }
  // Spot checks that the right function sits at its number.
  EXPECT_EQ(byNumber[16]->proc, reinterpret_cast<void*>(&DVAppGetMenubar));
  EXPECT_EQ(byNumber[103]->proc, reinterpret_cast<void*>(&DVMenuItemIsEnabled));
  EXPECT_EQ(byNumber[178]->proc, reinterpret_cast<void*>(&DVToolButtonIsEnabled));
  EXPECT_EQ(byNumber[461]->proc, reinterpret_cast<void*>(&DVMenuDoPopUp));
  EXPECT_EQ(byNumber[1081]->proc, reinterpret_cast<void*>(&DVMenuItemNewWithVKey));
}

} // namespace
