/*
 * Computes a bit mask of menu items from the selection, the document's permission answers and the
 * navigator's state. The selection picks a starting mask, and the later steps clear or set bits in
 * it, so their order matters. A null portfolio is granted nothing, despite the defaults of
 * PackageMenuState.
 */
#include "Package/PackageMenuFlags.h"

#include "DVAPI/DVDocMisc.h"
#include "DVAPI/DVDocPerm.h"
#include "Document/YSDoc.h"

namespace {

bool permits(YSDoc* portfolio, int32_t operation)
{
  return portfolio && DVDocPermRequest(portfolio->dvDoc(), 6, operation);
}

} // namespace

PackageMenuState PackageMenuStateOf(YSDoc* portfolio, bool navigatorShown, int menuType)
{
  PackageMenuState state;
  state.external = portfolio && DVDocIsExternal(portfolio->dvDoc());
  state.permAdd = permits(portfolio, 2);
  state.permDelete = permits(portfolio, 3);
  state.permEdit = permits(portfolio, 4);
  state.navigatorShown = navigatorShown;
  state.menuType = menuType;
  return state;
}

bool HasPermToCreateAnnot(YSDoc* portfolio)
{
  return permits(portfolio, 2);
}

bool CanEditPortfolio(YSDoc* portfolio)
{
  return permits(portfolio, 1);
}

uint64_t GetContextMenuFlags(const std::vector<PackageNode::Ptr>& selected,
                             const PackageNode* currentFolder, const PackageMenuState& state)
{
  std::vector<const PackageNode*> nodes;
  for (const PackageNode::Ptr& node : selected) {
    // Null entries are dropped too, so the counts below cover real nodes only.
    if (node && node.get() != currentFolder)
      nodes.push_back(node.get());
  }
  uint64_t flags = 0x0C0303F0;
  if (nodes.size() == 1)
    flags = nodes.front()->IsFolder() ? 0x0CFF0FFC : 0x0C3F8FFF;
  else if (nodes.size() > 1)
    flags = 0x0C0F0FFC;

  if (state.external) {
    flags &= 0x0CFF000F;
  } else {
    if (!state.permAdd)
      flags &= 0x0CFF8C0F;
    if (!state.permDelete)
      flags &= 0x0CFF83FF;
    // Has to follow the masks for adding and deleting, which both clear this pair. For one member
    // with all rights but adding, 0x0C3F8FFF becomes 0x0C3F8C0F above and 0x0C3FBC0F here.
    if (state.permEdit)
      flags |= 0x3000;
    else
      flags &= 0x0CFF0FFF;
  }
  // A collapsed navigator keeps every item visible, but only these enabled.
  if (!state.navigatorShown)
    flags &= 0x0EAAEAAA;
  // The options menu leaves saving, adding and creating to the tool bar.
  if (state.menuType == 1)
    flags &= 0x0FFFFD57;
  return flags;
}
