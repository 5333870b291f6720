// What a link annotation leads to: its action, or its /Dest taken as a
// GoTo, checked against the document before anything runs.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>

enum class LinkKind { None, GoTo, URI, File, Named, Other };

struct LinkTarget {
  LinkKind kind = LinkKind::None;
  // The action to perform; the null object while there is none or when the
  // link cannot be followed.
  DDAction action{};
  // GoTo: the target page, -1 when unresolved.
  int32_t page = -1;
  // URI: the address; File: the file name; Named: the name; Other: the
  // action's subtype.
  QString text;
  // The action's subtype, for the note when nothing here performs it.
  QString subtype;
  // Not empty when the link cannot be followed: the note to show instead.
  QString problem;
};

// Reads the link inside an engine frame; a damaged link reads as a problem.
LinkTarget ReadLinkTarget(DDAnnot link, DDDoc doc);
// The tooltip over the link; empty for none.
QString LinkTooltip(const LinkTarget& target, DDDoc doc);
// Performs the target through the document's action handlers, or shows
// its one note. Answers whether the link was followed.
bool FollowLinkTarget(const LinkTarget& target, DVDoc doc);
