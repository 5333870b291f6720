// Tools and documents for the tool, selection and full-screen tests: tool
// records by type name, and a document host that keeps active tools.
#pragma once

#include "DVAPI/DVTool.h"
#include "DVAPI/DVToolDocHost.h"

#include <folvane/du.h>

#include <map>

namespace viewer_test {

// GetType procedures need no state: one per name index.
inline constexpr const char* kToolNames[] = {"Hand", "SelectTool", "Snapshot", "Crop", "ZoomIn"};
// The values index kToolNames and the table in toolGetType, so all three must keep the same order.
enum ToolName { kHand, kSelectTool, kSnapshot, kCrop, kZoomIn };

// The callback receives only the tool, so the name index is fixed at compile time, giving a
// separate plain function per name.
template <int N> DUAtom toolTypeOf(_t_DVTool*)
{
  return DUAtomFromString(kToolNames[N]);
}

inline DVToolGetTypeProc toolGetType(ToolName name)
{
  static constexpr DVToolGetTypeProc procs[] = {toolTypeOf<0>, toolTypeOf<1>, toolTypeOf<2>,
                                                toolTypeOf<3>, toolTypeOf<4>};
  return procs[name];
}

inline _t_DVTool makeTool(ToolName name, uint64_t size = 200)
{
  // Zeroed first, so callbacks other than GetType stay null.
  _t_DVTool tool{};
  tool.size = size;
  tool.GetType = toolGetType(name);
  return tool;
}

inline DVDoc fakeDoc(int n)
{
  // A distinct non-null key per number, such as 0x1010 for 1 and 0x1020 for 2. Nothing lives at
  // that address, so it must not be dereferenced.
  return reinterpret_cast<DVDoc>(static_cast<uintptr_t>(0x1000 + n * 16));
}

class FakeToolDocHost final : public DVToolDocHost {
public:
  FakeToolDocHost() { previous_ = DVInstallToolDocHost(this); }
  ~FakeToolDocHost() override { DVInstallToolDocHost(previous_); }
  DDDoc pdDoc(DVDoc) const override { return nullptr; }
  _t_DVTool* activeTool(DVDoc doc) const override { return lookup(active, doc); }
  _t_DVTool* lastActiveTool(DVDoc doc) const override { return lookup(last, doc); }
  void setActiveTool(DVDoc doc, _t_DVTool* tool) override { active[doc] = tool; }
  void setLastActiveTool(DVDoc doc, _t_DVTool* tool) override { last[doc] = tool; }

  std::map<DVDoc, _t_DVTool*> active, last;

private:
  static _t_DVTool* lookup(const std::map<DVDoc, _t_DVTool*>& map, DVDoc doc)
  {
    // Uses find because operator[] would insert and cannot be used on a const map. An unknown
    // document and one set to null both answer null.
    auto it = map.find(doc);
    return it == map.end() ? nullptr : it->second;
  }
  DVToolDocHost* previous_;
};

} // namespace viewer_test
