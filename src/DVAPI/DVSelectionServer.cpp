/*
 * Keeps the registry of selection servers and chooses one for key presses and pasting.
 * Registration stores a copy of the caller's record, and lookups walk the list in order, so the
 * first match wins. A key goes to the server of the effective selection type. A paste takes the
 * pasteboard state, lists candidate types from the active tool, the current selection and the
 * pasteboard, and uses the first whose server agrees.
 */
#include "DVAPI/DVSelectionServer.h"

#include "DVAPI/DVSelectionDoc.h"
#include "DVAPI/DVTool.h"
#include "DVAPI/YSGlobalData.h"

#include <folvane/du.h>
#include <folvane/errors.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kServerTypeFormat[] = "Tessarin Selection Server Type";

YSPtrArray* servers()
{
  return YSGlobalData::shared().avSelServers();
}

} // namespace

DUBool DVDocRegisterSelectionServer(const _t_DVDocSelectionServer* server)
{
  if (!server)
    return false;
  // A shorter record is never read past its size; what it lacks stays zero.
  _t_DVDocSelectionServer copy{};
  // A longer record is cut to the known size. The caller must set size large enough to cover
  // GetType, or the field stays null and the registration is refused.
  std::memcpy(&copy, server, std::min<uint64_t>(server->size, sizeof copy));
  if (!copy.GetType)
    return false;
  const DUAtom type = copy.GetType();
  if (type == DU_ATOM_NULL)
    return false;
  if (_t_DVDocSelectionServer* kept = DVDocGetSelectionServerByType(type)) {
    // Registering a type again overwrites the record in place, so pointers handed out earlier stay
    // valid, the new procedures apply to them and the server keeps its place in the search order.
    std::memcpy(kept, &copy, sizeof copy);
    return true;
  }
  auto* kept =
      static_cast<_t_DVDocSelectionServer*>(std::calloc(1, sizeof(_t_DVDocSelectionServer)));
  if (!kept)
    return false;
  std::memcpy(kept, &copy, sizeof copy);
  servers()->addPointer(kept);
  return true;
}

_t_DVDocSelectionServer* DVDocGetSelectionServerByType(DUAtom type)
{
  for (std::size_t i = 0; i < servers()->count(); ++i) {
    auto* server = static_cast<_t_DVDocSelectionServer*>(servers()->pointerAtIndex(i));
    // The type is asked for at each lookup and not stored, so a server's GetType must keep giving
    // the same atom.
    if (server && server->GetType && server->GetType() == type)
      return server;
  }
  return nullptr;
}

namespace {

bool canPaste(DVDoc doc, const _t_DVDocSelectionServer* server)
{
  if (!server || !server->Paste)
    return false;
  // CanPaste is optional: a server with Paste alone is taken as willing.
  if (!server->CanPaste)
    return true;
  bool agreed = false;
  // An error raised by CanPaste counts as a refusal, so the search can go on to the next server.
  DURING
  agreed = server->CanPaste(doc) != 0;
  HANDLER
  agreed = false;
  END_HANDLER
  return agreed;
}

} // namespace

DUAtom DVFindPasteSelServer(DVDoc doc)
{
  for (std::size_t i = 0; i < servers()->count(); ++i) {
    auto* server = static_cast<_t_DVDocSelectionServer*>(servers()->pointerAtIndex(i));
    if (server && server->GetType && canPaste(doc, server))
      return server->GetType();
  }
  return DU_ATOM_NULL;
}

DUBool DVSelectionKeyDown(DVDoc doc, int32_t key, int32_t flags)
{
  if (key == 0 || !doc)
    return false;
  const DUAtom type = DVDocGetSelectionType(doc);
  if (type == DU_ATOM_NULL)
    return false;
  _t_DVDocSelectionServer* server = DVDocGetSelectionServerByType(type);
  if (!server)
    return false;
  // This data is unwrapped and the server was found by the effective type, so the two fit together
  // for a "General" selection as well.
  void* data = DVDocGetSelection(doc);
  // Only the low 16 bits are kept, so a key of 0x10041 arrives as 0x0041.
  const auto code = static_cast<uint16_t>(key);
  const auto modifiers = static_cast<int16_t>(flags);
  // InsertText comes first: a server that has both procedures does not get KeyDown from here. The
  // text is one unit without a terminating zero, so the length of 1 must go with it.
  if (server->InsertText) {
    const char16_t text[1] = {code};
    return server->InsertText(doc, data, 1, text, modifiers);
  }
  if (server->KeyDown)
    return server->KeyDown(doc, data, code, modifiers);
  return false;
}

DVPasteboardState DVSelectionReadPasteboard()
{
  DVPasteboardState state;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime)
    return state;
  // A missing format gives an empty array, which leaves serverType at its initial value.
  const QByteArray name = mime->data(QString::fromLatin1(kServerTypeFormat)).trimmed();
  if (!name.isEmpty())
    state.serverType = DUAtomFromString(name.constData());
  state.hasImage = mime->hasFormat(QStringLiteral("image/png")) ||
                   mime->hasFormat(QStringLiteral("image/tiff")) || mime->hasImage();
  return state;
}

std::vector<DUAtom> DVSelectionPasteCandidates(DVDoc doc, const DVPasteboardState& pasteboard)
{
  _t_DVTool* tool = DVDocGetActiveTool(doc);
  const DUAtom toolType = DVToolGetType(tool);
  _t_DVDocSelectionServer* toolServer = nullptr;
  // The Snapshot tool's server is not asked for, so that tool takes the general order at the end.
  if (tool && tool->GetSelectionServer && toolType != DUAtomFromString("Snapshot"))
    toolServer = tool->GetSelectionServer(tool, doc);
  if (toolServer) {
    // The order is the preference: the tool's server, the owner of the selection, then the type
    // named on the pasteboard. Entries may be DU_ATOM_NULL or repeated; DVSelectionCanPasteType
    // turns the null ones away.
    std::vector<DUAtom> candidates{toolServer->GetType ? toolServer->GetType() : DU_ATOM_NULL,
                                   DVDocGetSelectionOwnerType(doc), pasteboard.serverType};
    // With a tool server, the search through all servers is added only for SelectTool with an
    // image on the pasteboard.
    if (toolType == DUAtomFromString("SelectTool") && pasteboard.hasImage)
      candidates.push_back(DVFindPasteSelServer(doc));
    return candidates;
  }
  // Without a tool server that search is included in every case, as the last resort.
  return {DVDocGetSelectionOwnerType(doc), pasteboard.serverType, DVFindPasteSelServer(doc)};
}

bool DVSelectionCanPasteType(DVDoc doc, DUAtom type)
{
  return type != DU_ATOM_NULL && canPaste(doc, DVDocGetSelectionServerByType(type));
}

DUBool DVSelectionPaste(DVDoc doc, const DVPasteboardState& pasteboard)
{
  if (!doc)
    return false;
  for (DUAtom type : DVSelectionPasteCandidates(doc, pasteboard)) {
    if (!DVSelectionCanPasteType(doc, type))
      continue;
    _t_DVDocSelectionServer* server = DVDocGetSelectionServerByType(type);
    // An error in Paste ends here and the answer is still true, so a paste that stopped partway is
    // not followed by a second one from another server.
    DURING
    server->Paste(doc);
    HANDLER
    END_HANDLER
    return true;
  }
  return false;
}
