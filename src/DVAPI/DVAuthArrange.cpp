/*
 * Arranges the objects of the first selection node by measuring their rectangles in the view's
 * device space and working out whole-unit shifts or sizes. Each execute function resolves its
 * target first, then opens the undo group, hands the new rectangles to the objects' own handlers
 * and closes the group. Early returns all stand before the group opens, so begin and end stay
 * paired. The variant travels as the client data pointer; it picks both the axis or edge and the
 * undo titles. Lock and permission tests are left to the IsEnabled functions, which the execute
 * functions do not repeat.
 */
#include "DVAPI/DVAuthArrange.h"

#include "Common/AVRect.h"
#include "Common/DeviceGeometry.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVAuthSelect.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewCoords.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/YSAuthSelect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Titles {
  const char* undo;
  const char* redo;
};

// Indexed by the variant, so the order here must match the cases in DVAuthAlignExecute and the
// variants in the command table; the three tables below follow the same rule.
constexpr Titles kAlignTitles[] = {
    {"title_undo_align_left", "title_redo_align_left"},
    {"title_undo_align_right", "title_redo_align_right"},
    {"title_undo_align_top", "title_redo_align_top"},
    {"title_undo_align_bottom", "title_redo_align_bottom"},
    {"title_undo_align_vertically", "title_redo_align_vertically"},
    {"title_undo_align_horizontally", "title_redo_align_horizontally"},
};
constexpr Titles kCenterTitles[] = {
    {"title_undo_center_vertically", "title_redo_center_vertically"},
    {"title_undo_center_horizontally", "title_redo_center_horizontally"},
    {"title_undo_center_both", "title_redo_center_both"},
};
constexpr Titles kDistributeTitles[] = {
    {"title_undo_distribute_vertically", "title_redo_distribute_vertically"},
    {"title_undo_distribute_horizontally", "title_redo_distribute_horizontally"},
};
constexpr Titles kSizeTitles[] = {
    {"title_undo_size_width", "title_redo_size_width"},
    {"title_undo_size_height", "title_redo_size_height"},
    {"title_undo_size_both", "title_redo_size_both"},
};

// A variant outside the table gives null titles, which the execute loops take as a sign to touch
// no object. For example, variant 3 with the three centre entries gives an empty pair.
template <std::size_t N> Titles titlesOf(const Titles (&table)[N], intptr_t variant)
{
  return variant >= 0 && static_cast<std::size_t>(variant) < N ? table[variant] : Titles{};
}

// The pointer is never dereferenced: it carries the small number itself.
intptr_t variantOf(void* clientData)
{
  return reinterpret_cast<intptr_t>(clientData);
}

// The active document's first authoring node, on the page its view shows.
struct Target {
  DVDoc doc = nullptr;
  DVPageView view = nullptr;
  YSAuthSelect* node = nullptr;
};

// Fills the target as far as it can even when it answers false, so callers must test the result
// before using the fields. A null document yields no node and thus false.
bool findTarget(Target* t)
{
  t->doc = DVAppGetActiveDoc();
  t->node = DVAuthDocSelection(t->doc);
  t->view = t->doc ? DVDocGetPageView(t->doc) : nullptr;
  // Rectangles are measured through the page view, so a node for another page than the one shown
  // cannot be arranged.
  return t->node && t->view && t->node->getPageNum() == DVPageViewGetPageNum(t->view);
}

DVRect rectOf(DVPageView view, const _t_DVAuthObj* obj)
{
  DVRect r{};
  DVPageViewCalcAnnotRectRZ(view, obj->annot, &r);
  return r;
}

// The handler that arranges the object, when it can place it.
DVAuthHandler moverOf(const Target& t, const _t_DVAuthObj* obj)
{
  // The last argument asks for a handler in the arranging sense. Both procedures are required
  // because moveBy calls one after the other.
  DVAuthHandler h = DVAppGetAuthHandlerFromAnnot(t.doc, obj->annot, 1);
  return h && h->OffsetObjRect && h->MoveObj ? h : nullptr;
}

void moveBy(const Target& t, DVAuthHandler h, _t_DVAuthObj* obj, int32_t dx, int32_t dy)
{
  // The shift is in device units; the handler turns it into the page rectangle that MoveObj
  // expects. The final 0 asks for a move rather than a copy.
  const _t_DUFixedRect rect = h->OffsetObjRect(t.view, obj, dx, dy);
  h->MoveObj(t.doc, obj->annot, t.node->getPageNum(), &rect, 0);
}

// Align and size measure against the current object: without one nothing
// happens; with one the undo group opens.
bool beginWithReference(Target* t, DVRect* reference)
{
  // Only the first node is asked for its current object, not the rest of the chain.
  if (!findTarget(t) || !t->node->getCurObj())
    return false;
  *reference = rectOf(t->view, t->node->getCurObj());
  // Once this has run, the caller must reach DVAuthEndUndo on every path.
  DVAuthBeginUndo(t->doc);
  return true;
}

// Integer division drops the fraction toward zero, so half(3, 6) is 4 and half(-3, 0) is -1.
int32_t half(int32_t a, int32_t b)
{
  return (a + b) / 2;
}

// The enable rule shared by all commands: one unlocked node.
YSAuthSelect* arrangeableNode()
{
  // A second node means the selection goes beyond one node, which these commands do not handle, so
  // they are disabled rather than applied to a part of it.
  DVAuthSelect chain = DVAuthDocSelection(DVAppGetActiveDoc());
  if (!chain || chain->getNext() || DVAuthSelectIsLocked(chain))
    return nullptr;
  return chain;
}

} // namespace

void DVAuthAlignExecute(void* clientData)
{
  const intptr_t variant = variantOf(clientData);
  Target t;
  DVRect r{};
  if (!beginWithReference(&t, &r))
    return;
  const Titles titles = titlesOf(kAlignTitles, variant);
  // With an unknown variant the loop is skipped and the undo group closes with nothing in it.
  for (int32_t i = 0; titles.undo && i < t.node->getAnnotCount(); ++i) {
    _t_DVAuthObj* obj = t.node->getNthObj(i);
    DVAuthHandler h = moverOf(t, obj);
    if (!h)
      continue;
    const DVRect o = rectOf(t.view, obj);
    int32_t dx = 0;
    int32_t dy = 0;
    // The reference was measured before anything moved, so the current object gets a zero shift.
    // With the reference's left edge at 100 and an object's at 130, variant 0 gives dx = -30.
    switch (variant) {
    case 0:
      dx = r.left - o.left;
      break;
    case 1:
      dx = r.right - o.right;
      break;
    case 2:
      dy = r.top - o.top;
      break;
    case 3:
      dy = r.bottom - o.bottom;
      break;
    // Centres are compared instead of edges: a reference from 100 to 200 and an object from 10 to
    // 50 give 150 - 30, so dx = 120.
    case 4:
      dx = half(r.left, r.right) - half(o.left, o.right);
      break;
    case 5:
      dy = half(r.top, r.bottom) - half(o.top, o.bottom);
      break;
    }
    moveBy(t, h, obj, dx, dy);
  }
  DVAuthEndUndo(t.doc, titles.undo, titles.redo);
}

void DVAuthCenterExecute(void* clientData)
{
  const intptr_t variant = variantOf(clientData);
  Target t;
  if (!findTarget(&t))
    return;
  // The union of the selected rectangles; the first one is copied in, so the initial zero
  // rectangle never becomes part of it.
  DVRect u{};
  bool any = false;
  for (int32_t i = 0; i < t.node->getAnnotCount(); ++i) {
    const _t_DVAuthObj* obj = t.node->getNthObj(i);
    // Any accepting handler is enough to count here, while the move below also needs the two move
    // procedures. An object that cannot be moved can therefore still influence the centre.
    if (!DVAppGetAuthHandlerFromAnnot(t.doc, obj->annot, 1))
      continue;
    DVRect o = rectOf(t.view, obj);
    if (any)
      AVRectCombine(&u, &u, &o);
    else
      u = o;
    any = true;
  }
  if (!any)
    return;
  DVRect p{};
  DVPageViewGetPageRect(t.view, &p);
  const Titles titles = titlesOf(kCenterTitles, variant);
  // One shift serves all objects, which keeps their positions relative to each other. A page from
  // 0 to 800 and a union from 100 to 300 give dy = 400 - 200 = 200.
  int32_t dx = 0;
  int32_t dy = 0;
  if (variant == 0 || variant == 2)
    dy = half(p.top, p.bottom) - half(u.top, u.bottom);
  if (variant == 1 || variant == 2)
    dx = half(p.left, p.right) - half(u.left, u.right);
  DVAuthBeginUndo(t.doc);
  for (int32_t i = 0; titles.undo && i < t.node->getAnnotCount(); ++i) {
    _t_DVAuthObj* obj = t.node->getNthObj(i);
    if (DVAuthHandler h = moverOf(t, obj))
      moveBy(t, h, obj, dx, dy);
  }
  DVAuthEndUndo(t.doc, titles.undo, titles.redo);
}

void DVAuthDistributeExecute(void* clientData)
{
  const intptr_t variant = variantOf(clientData);
  Target t;
  // With fewer than three objects there is none between the outer two to move; the check also
  // keeps the divisor of the step at 2 or more.
  if (!findTarget(&t) || t.node->getAnnotCount() < 3)
    return;
  DVAuthBeginUndo(t.doc);
  const Titles titles = titlesOf(kDistributeTitles, variant);
  struct Centre {
    _t_DVAuthObj* obj;
    // Centre along the axis being distributed, in device units.
    int32_t c;
  };
  std::vector<Centre> centres;
  for (int32_t i = 0; i < t.node->getAnnotCount(); ++i) {
    _t_DVAuthObj* obj = t.node->getNthObj(i);
    const DVRect o = rectOf(t.view, obj);
    centres.push_back({obj, variant == 1 ? half(o.left, o.right) : half(o.top, o.bottom)});
  }
  // Objects with equal centres keep their selection order, so the result is predictable.
  std::stable_sort(centres.begin(), centres.end(),
                   [](const Centre& a, const Centre& b) { return a.c < b.c; });
  const std::size_t n = centres.size();
  // Kept as a double so that the gaps stay even: centres 10, 20 and 41 give a step of 15.5.
  const double step =
      static_cast<double>(centres.back().c - centres.front().c) / static_cast<double>(n - 1);
  // The first and last centres are the fixed ends, so only the objects between them move.
  for (std::size_t i = 1; titles.undo && i + 1 < n; ++i) {
    DVAuthHandler h = moverOf(t, centres[i].obj);
    if (!h)
      continue;
    // Each target is counted from the first centre, so rounding errors do not add up. In the
    // example above, 15.5 + 10 + 0.5 truncates to 26, and the middle object moves by 6.
    const auto target =
        static_cast<int32_t>(std::trunc(static_cast<double>(i) * step + centres.front().c + 0.5));
    const int32_t delta = target - centres[i].c;
    moveBy(t, h, centres[i].obj, variant == 1 ? delta : 0, variant == 1 ? 0 : delta);
  }
  DVAuthEndUndo(t.doc, titles.undo, titles.redo);
}

void DVAuthSizeExecute(void* clientData)
{
  const intptr_t variant = variantOf(clientData);
  Target t;
  DVRect r{};
  if (!beginWithReference(&t, &r))
    return;
  const int32_t w = r.right - r.left;
  const int32_t hgt = r.bottom - r.top;
  const Titles titles = titlesOf(kSizeTitles, variant);
  for (int32_t i = 0; titles.undo && i < t.node->getAnnotCount(); ++i) {
    _t_DVAuthObj* obj = t.node->getNthObj(i);
    // Sizing sets a rectangle outright, so it needs SetObjRect and not the pair that moverOf
    // checks.
    DVAuthHandler h = DVAppGetAuthHandlerFromAnnot(t.doc, obj->annot, 1);
    if (!h || !h->SetObjRect)
      continue;
    const DVRect o = rectOf(t.view, obj);
    // Starting from the object's own rectangle leaves the axis that is not being sized unchanged.
    DVRect s = o;
    const int32_t dw = w - (o.right - o.left);
    const int32_t dh = hgt - (o.bottom - o.top);
    if (variant == 0 || variant == 2) {
      // The object grows or shrinks about its centre. From 10 to 30 with w = 50, dw is 30 and the
      // result is -5 to 45. Using the same dw / 2 on both sides keeps the width exactly w even
      // when dw is odd.
      s.left = o.left - dw / 2;
      s.right = o.left + w - dw / 2;
    }
    if (variant == 1 || variant == 2) {
      s.top = o.top - dh / 2;
      s.bottom = o.top + hgt - dh / 2;
    }
    _t_DUFixedRect page{};
    // SetObjRect takes page coordinates, so the device result is converted back first.
    DVPageViewDeviceRectToPage(t.view, &s, &page);
    h->SetObjRect(t.doc, obj->annot, t.node->getPageNum(), &page);
  }
  DVAuthEndUndo(t.doc, titles.undo, titles.redo);
}

DUBool DVAuthAlignIsEnabled(void*)
{
  YSAuthSelect* node = arrangeableNode();
  return node && node->getAnnotCount() >= 2 && DVAuthSelectCanMove(node);
}

// One object is enough, since the page is the reference.
DUBool DVAuthCenterIsEnabled(void*)
{
  YSAuthSelect* node = arrangeableNode();
  return node && DVAuthSelectCanMove(node);
}

DUBool DVAuthDistributeIsEnabled(void*)
{
  YSAuthSelect* node = arrangeableNode();
  return node && node->getAnnotCount() >= 3 && DVAuthSelectCanMove(node);
}

// Asks about resizing rather than moving, as the handlers answer the two separately.
DUBool DVAuthSizeIsEnabled(void*)
{
  YSAuthSelect* node = arrangeableNode();
  return node && node->getAnnotCount() >= 2 && DVAuthSelectCanResize(node);
}

// The table is static, so callers must not free it; count may be null. The variant of an entry has
// to be passed to its execute function as the client data.
const DVAuthArrangeCommand* DVAuthArrangeCommands(int32_t* count)
{
  static const DVAuthArrangeCommand commands[] = {
      {"Authoring_AlignLeft", "menu_title_align_left", DVAuthAlignExecute, DVAuthAlignIsEnabled, 0},
      {"Authoring_AlignRight", "menu_title_align_right", DVAuthAlignExecute, DVAuthAlignIsEnabled,
       1},
      {"Authoring_AlignTop", "menu_title_align_top", DVAuthAlignExecute, DVAuthAlignIsEnabled, 2},
      {"Authoring_AlignBottom", "menu_title_align_bottom", DVAuthAlignExecute, DVAuthAlignIsEnabled,
       3},
      {"Authoring_AlignVertical", "menu_title_align_vertically", DVAuthAlignExecute,
       DVAuthAlignIsEnabled, 4},
      {"Authoring_AlignHorizontal", "menu_title_align_horizontally", DVAuthAlignExecute,
       DVAuthAlignIsEnabled, 5},
      {"Authoring_CenterVertical", "menu_title_center_vertically", DVAuthCenterExecute,
       DVAuthCenterIsEnabled, 0},
      {"Authoring_CenterHorizontal", "menu_title_center_horizontally", DVAuthCenterExecute,
       DVAuthCenterIsEnabled, 1},
      {"Authoring_CenterBoth", "menu_title_center_both", DVAuthCenterExecute, DVAuthCenterIsEnabled,
       2},
      {"Authoring_DistributeVertical", "menu_title_distribute_vertically", DVAuthDistributeExecute,
       DVAuthDistributeIsEnabled, 0},
      {"Authoring_DistributeHorizontal", "menu_title_distribute_horizontally",
       DVAuthDistributeExecute, DVAuthDistributeIsEnabled, 1},
      {"Authoring_SizeWidth", "menu_title_size_width", DVAuthSizeExecute, DVAuthSizeIsEnabled, 0},
      {"Authoring_SizeHeight", "menu_title_size_height", DVAuthSizeExecute, DVAuthSizeIsEnabled, 1},
      {"Authoring_SizeBoth", "menu_title_size_both", DVAuthSizeExecute, DVAuthSizeIsEnabled, 2},
  };
  if (count)
    *count = static_cast<int32_t>(std::size(commands));
  return commands;
}
