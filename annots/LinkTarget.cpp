/*
 * Turns a link annotation into a checked LinkTarget, describes it for the tooltip and performs it.
 * ReadLinkTarget prefers a valid action and falls back to the Dest entry, for which it makes a
 * GoTo action; problems are recorded as text instead of being raised. FollowLinkTarget then either
 * shows that text or hands the action to the viewer, so the target must have been read from the
 * same document it is followed in.
 */
#include "LinkTarget.h"

#include "AnnotsImports.h"
#include "AnnotsStrings.h"
#include "AnnotsValues.h"
#include "PageLabels.h"

namespace {

bool isNull(DabObj obj)
{
  return gAnn.DabObjGetType(obj) == DAB_T_NULL;
}

// A name or string destination, for the note when it names nothing.
QString destName(DabObj dest)
{
  const QString name = AnnotsName(dest);
  return name.isEmpty() ? AnnotsText(dest) : name;
}

// Checks a destination of this document and answers its page, or leaves
// the note that says why it cannot be followed.
void resolveGoTo(DDViewDest dest, DDDoc doc, LinkTarget& target)
{
  target.kind = LinkKind::GoTo;
  const DabObj object = gAnn.DDViewDestGetDabObj(dest);
  const int32_t type = gAnn.DabObjGetType(object);
  // Names and strings have to be looked up in the document, while an array states the destination
  // directly. Other types are malformed.
  const bool named = type == DAB_T_NAME || type == DAB_T_STRING;
  if (!named && type != DAB_T_ARRAY) {
    target.problem = AnnotsLocalized("link_note_dest_malformed");
    return;
  }
  const DDViewDest resolved = gAnn.DDViewDestResolve(dest, doc);
  if (isNull(gAnn.DDViewDestGetDabObj(resolved))) {
    target.problem = named ? AnnotsLocalized("link_note_dest_missing", destName(object))
                           : AnnotsLocalized("link_note_dest_malformed");
    return;
  }
  int32_t page = -1;
  gAnn.DDViewDestGetAttr(resolved, &page, nullptr, nullptr, nullptr);
  const DabObj first = gAnn.DabArrayGet(gAnn.DDViewDestGetDabObj(resolved), 0);
  // The first array element may be a plain page number; it is used only when the engine gave no
  // page.
  if (page < 0 && gAnn.DabObjGetType(first) == DAB_T_INTEGER)
    page = gAnn.DabIntegerValue(first);
  if (page < 0) {
    target.problem = AnnotsLocalized("link_note_dest_malformed");
    return;
  }
  // The page is kept even when it lies past the end, so LinkTooltip can still show it. Pages count
  // from 0 and the note from 1: index 10 in a ten-page document is reported as page 11.
  target.page = page;
  if (page >= gAnn.DDDocGetNumPages(doc))
    target.problem = AnnotsLocalized("link_note_page_missing", QString::number(page + 1));
}

// A GoTo action made for the moment, never stored in the document.
DDAction goToAction(DDDoc doc, DabObj dest)
{
  const DabDoc dab = gAnn.DDDocGetDabDoc(doc);
  const DabObj dict = gAnn.DabNewDict(dab, 0, 2);
  gAnn.DabDictPut(dict, AnnotsAtom("S"), gAnn.DabNewName(dab, 0, AnnotsAtom("GoTo")));
  gAnn.DabDictPut(dict, AnnotsAtom("D"), dest);
  return gAnn.DDActionFromDabObj(dict);
}

// The file a remote or launch action names, as the reader knows it.
QString fileName(DabObj spec)
{
  if (gAnn.DabObjGetType(spec) == DAB_T_DICT) {
    // The first key with non-empty text wins, so UF goes before F and F before Unix.
    for (const char* key : {"UF", "F", "Unix"}) {
      const QString name = AnnotsText(gAnn.DabDictGet(spec, AnnotsAtom(key)));
      if (!name.isEmpty())
        return name;
    }
    return {};
  }
  return AnnotsText(spec);
}

void readAction(DDAction action, DDDoc doc, LinkTarget& target)
{
  const DabObj dict = gAnn.DabDictGet(gAnn.DDActionGetDabObj(action), AnnotsAtom("S"));
  const QString subtype = AnnotsName(dict);
  const DabObj object = gAnn.DDActionGetDabObj(action);
  // Both are stored before the branches, so that an action of an unknown kind still carries its
  // subtype for the note in FollowLinkTarget.
  target.action = action;
  target.subtype = subtype;
  if (subtype == QLatin1String("GoTo")) {
    resolveGoTo(gAnn.DDActionGetDest(action), doc, target);
  } else if (subtype == QLatin1String("URI")) {
    target.kind = LinkKind::URI;
    target.text = AnnotsText(gAnn.DabDictGet(object, AnnotsAtom("URI")));
  } else if (subtype == QLatin1String("GoToR") || subtype == QLatin1String("Launch")) {
    target.kind = LinkKind::File;
    target.text = fileName(gAnn.DabDictGet(object, AnnotsAtom("F")));
  } else if (subtype == QLatin1String("Named")) {
    target.kind = LinkKind::Named;
    target.text = AnnotsName(gAnn.DabDictGet(object, AnnotsAtom("N")));
  } else {
    target.kind = LinkKind::Other;
    target.text = subtype;
  }
}

} // namespace

LinkTarget ReadLinkTarget(DDAnnot link, DDDoc doc)
{
  LinkTarget target;
  const bool read = AnnotsFrame([&] {
    const DDAction action = gAnn.DDLinkAnnotGetAction(link);
    // A valid action ends the search, even if the link has a Dest entry as well.
    if (gAnn.DDActionIsValid(action)) {
      readAction(action, doc, target);
      return;
    }
    const DabObj dest = gAnn.DabDictGet(gAnn.DDAnnotGetDabObj(link), AnnotsAtom("Dest"));
    // With neither action nor Dest the kind stays None, and FollowLinkTarget answers false without
    // showing a note.
    if (isNull(dest))
      return;
    resolveGoTo(gAnn.DDViewDestFromDabObj(dest), doc, target);
    target.subtype = QStringLiteral("GoTo");
    // The action gets the destination as the link states it, not the resolved one, so a named
    // destination stays a name.
    if (target.problem.isEmpty())
      target.action = goToAction(doc, dest);
  });
  if (!read) {
    // A half-filled result is thrown away. The kind must not stay None, or FollowLinkTarget would
    // return before showing the problem.
    target = LinkTarget{};
    target.kind = LinkKind::Other;
    target.problem = AnnotsLocalized("link_note_dest_malformed");
  }
  if (!target.problem.isEmpty())
    target.action = DDAction{};
  return target;
}

QString LinkTooltip(const LinkTarget& target, DDDoc doc)
{
  switch (target.kind) {
  case LinkKind::GoTo: {
    // An unresolved page gives no tooltip. A page without a label is shown by number, so index 4
    // reads as 5.
    if (target.page < 0)
      return {};
    const QString label = AnnotsPageLabel(doc, target.page);
    return AnnotsLocalized("link_tooltip_goto_page",
                           label.isEmpty() ? QString::number(target.page + 1) : label);
  }
  case LinkKind::URI:
  case LinkKind::File:
    return target.text;
  default:
    return {};
  }
}

bool FollowLinkTarget(const LinkTarget& target, DVDoc doc)
{
  if (target.kind == LinkKind::None)
    return false;
  if (!target.problem.isEmpty()) {
    AnnotsNote(target.problem);
    return false;
  }
  // This stays false if the lookup raises, so an action that cannot be read gets the unsupported
  // note too.
  bool handled = false;
  AnnotsFrame([&] {
    const DUAtom subtype =
        gAnn.DabNameValue(gAnn.DabDictGet(gAnn.DDActionGetDabObj(target.action), AnnotsAtom("S")));
    handled = gAnn.DVAppGetActionHandlerByType(subtype) != nullptr;
  });
  if (!handled) {
    AnnotsNote(AnnotsLocalized("link_note_action_unsupported", target.subtype));
    return false;
  }
  // True says only that the viewer's call returned without raising, not that the action had an
  // effect.
  return AnnotsFrame([&] { gAnn.DVDocPerformAction(doc, target.action); });
}
