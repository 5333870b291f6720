/*
 * Checks two process-wide registries. The first part covers the shared object that holds
 * containers of tools, handlers and alert preferences: everyone gets the same instance, and
 * tearing it down calls a tool's release procedure when it has one. The second part covers
 * preference types and their pages, where the first registration of a name wins and pages need
 * their type to exist already. The type registry has no teardown here, so its test works with
 * fresh names and relative counts.
 */
#include "DVAPI/YSGlobalData.h"
#include "DVAPI/YSPrefPages.h"

#include <folvane/du.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(Registry, OneObjectAndOneSetOfContainers)
{
  YSGlobalData& a = YSGlobalData::shared();
  YSGlobalData& b = YSGlobalData::shared();
  EXPECT_EQ(&a, &b);
  // Both copy calls return the object itself, so code that copies it cannot end up with a second
  // set of containers.
  EXPECT_EQ(&a.copy(), &a);
  EXPECT_EQ(&a.mutableCopy(), &a);
  EXPECT_EQ(a.avToolMgr(), b.copy().avToolMgr());
  EXPECT_EQ(a.formatHandlers()->count(), 0u);
  EXPECT_EQ(a.formatHandlers()->pointerAtIndex(0), nullptr);
}

int gToolReleases = 0;
void* gReleasedTool = nullptr;

void releaseTool(void* tool)
{
  ++gToolReleases;
  gReleasedTool = tool;
}

void* makeTool(bool withRelease)
{
  // Zeroed memory matters: the release slot of a tool made without a procedure then reads as null
  // on the platforms used here, and teardown has nothing to call.
  void* tool = std::calloc(1, 200);
  if (withRelease) {
    void (*proc)(void*) = releaseTool;
    // The slot is a byte offset into raw memory, so the pointer is copied in bytewise instead of
    // being written through a cast.
    std::memcpy(static_cast<char*>(tool) + kYSToolReleaseSlotOffset, &proc, sizeof proc);
  }
  return tool;
}

TEST(Registry, TeardownReleasesWhatTheRegistryOwnsAndNothingElse)
{
  YSGlobalData& data = YSGlobalData::shared();
  void* plainTool = makeTool(false);
  void* releasingTool = makeTool(true);
  data.avToolMgr()->addPointer(plainTool);
  data.avToolMgr()->addPointer(nullptr); // skipped
  data.avToolMgr()->addPointer(releasingTool);
  int dmsHandler = 42; // the caller's, kept by pointer
  data.avDMSHandlers()->addPointer(&dmsHandler);
  data.alertPrefs()->addPointer(std::malloc(8));

  gToolReleases = 0;
  // The reference data is dead after this call. The checks below ask for shared() again, which
  // builds a new object.
  YSGlobalData::destroySharedForTesting();
  // One release for two tools: the plain one has an empty slot, and the null pointer was never
  // added.
  EXPECT_EQ(gToolReleases, 1);
  EXPECT_EQ(gReleasedTool, releasingTool);
  EXPECT_EQ(dmsHandler, 42);

  // The next use starts empty registries again.
  EXPECT_EQ(YSGlobalData::shared().avToolMgr()->count(), 0u);
  EXPECT_EQ(YSGlobalData::shared().avDMSHandlers()->count(), 0u);
}

int gCreates = 0;
// This and createB are told apart by address alone; the test looks at which one a page kept and
// calls neither.
void* createA(void*)
{
  ++gCreates;
  return nullptr;
}
void* createB(void*)
{
  return nullptr;
}

DUText T(const char* s)
{
  return DUTextFromEncoded(s, DU_HOST_UTF8);
}

TEST(PrefPages, TypesAndPagesKeepTheirFirstRegistration)
{
  // Types stay registered for the process: each run takes a fresh name.
  static int run = 0;
  const std::string name = "TestGeneral" + std::to_string(++run);
  const char* typeName = name.c_str();
  // Other registrations may already exist, so the test counts from here and expects its own type
  // at index before.
  const int32_t before = DVGetPrefTypeCount();
  DUText general = T("General"), other = T("Other"), page = T("Page");
  _t_DVPrefPageHandler a{createA, nullptr, nullptr, nullptr};
  _t_DVPrefPageHandler b{createB, nullptr, nullptr, nullptr};

  // A page for a type not yet registered is lost for good.
  DVAppRegisterPrefsPage(typeName, "Lost", page, &a);
  DVAppRegisterPrefsType(typeName, general);
  DVAppRegisterPrefsType(typeName, other);
  DVAppRegisterPrefsPage(typeName, "Startup", page, &a);
  DVAppRegisterPrefsPage(typeName, "Startup", page, &b);
  DVAppRegisterPrefsPage(typeName, "Update", page, &b);
  // The texts are destroyed before the titles are checked, so the registry must hold copies of its
  // own.
  DUTextDestroy(general);
  DUTextDestroy(other);
  DUTextDestroy(page);

  ASSERT_EQ(DVGetPrefTypeCount(), before + 1);
  YSPrefType* type = DVFindPrefType(DUAtomFromString(typeName));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(DVGetPrefType(before), type);
  EXPECT_EQ(type->title, QStringLiteral("General"));
  EXPECT_EQ(type->findPage(DUAtomFromString("Lost")), nullptr);
  ASSERT_EQ(type->getPageCount(), 2);
  EXPECT_EQ(type->getPage(0)->subType, DUAtomFromString("Startup"));
  // The second registration of Startup, with b, changed nothing: createA is still in place and the
  // page count is 2, not 3.
  EXPECT_EQ(type->getPage(0)->handler.Create, &createA);
  EXPECT_EQ(type->getPage(0)->subTitle, QStringLiteral("Page"));
  EXPECT_EQ(type->getPage(1)->subType, DUAtomFromString("Update"));
  EXPECT_EQ(type->getPage(-1), nullptr);
  EXPECT_EQ(type->getPage(2), nullptr);
  EXPECT_EQ(DVGetPrefType(-1), nullptr);
  // Valid indexes end at the count minus one. An index equal to the count, or a negative one,
  // answers null.
  EXPECT_EQ(DVGetPrefType(DVGetPrefTypeCount()), nullptr);
  EXPECT_EQ(DVFindPrefType(DUAtomFromString("NeverRegistered")), nullptr);
}

} // namespace
