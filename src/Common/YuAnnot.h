// Queries on annotations shared by the page view, the annotation handlers
// and the note pop-ups: where an annotation lives, and how pop-ups, their
// parents and replies relate ("Popup", "Parent", "IRT", "RT").
#pragma once

#include <folvane/types.h>

#include <cstdint>
#include <optional>
#include <vector>

// Its engine document; an engine error reaches the caller.
DDDoc YuGetPDDocFromAnnot(DDAnnot annot);
// The same, null when the engine raises.
DDDoc YuAnnotGetDoc(DDAnnot annot);
// The acquired page that holds it (its "P" entry, else a search from the
// first page), or null. Owned: release with DDPageRelease. Engine errors
// reach the caller.
DDPage YuAcquirePDPageFromAnnot(DDAnnot annot);
// Its page number, or -1.
int32_t YuAnnotGetPage(DDAnnot annot);
bool YuAnnotInPage(DDDoc doc, DDAnnot annot, int32_t page);
// The annotations of a page that the viewer works with: none on a page of
// more than DD_PAGE_ANNOTS_MAX, which the engine draws without them.
// Engine errors reach the caller.
int32_t YuPageGetNumShownAnnots(DDPage page);

// A pop-up's parent (with toRoot, the root of the parent's reply chain);
// the null object for other subtypes.
DDAnnot YuGetPopupParent(DDAnnot popup, int16_t toRoot);
// The annotation it answers (with toRoot, the chain's root); itself when it
// answers none.
DDAnnot YuGetReplyToAnnot(DDAnnot annot, int16_t toRoot);
// The pop-up of the annotation that the pop-up's parent answers, or the
// null object.
DDAnnot YuGetPopupParentPopup(DDAnnot popup, int32_t toRoot);
// Its pop-up; a reply of the "Group" type shows its target's pop-up.
DDAnnot YuGetAnnotPopup(DDAnnot annot);
// Its normal appearance stream (by "AS" when there are several), or the
// null object.
DabObj YuGetAnnotAppearance(DDAnnot annot);

// A "Text" annotation without "State" answering another.
bool YuIsReplyAnnot(DDAnnot annot);
// A "Text" annotation with "State".
bool YuIsStateAnnot(DDAnnot annot);
// A pop-up whose parent is a reply; engine errors reach the caller.
bool YuIsPopupAnnotReply(DDAnnot annot);
// The pop-up's "Open" value, false when absent.
bool YuIsPopupAnnotInitOpen(DDAnnot popup);
// Whether the candidate replies to the annotation (deep: through replies to
// replies); engine errors reach the caller.
bool YuIsReplyOfAnnot(DDAnnot annot, DDAnnot candidate, int32_t deep);
// The replies on the annotation's page in page order; nothing when no page
// holds it. Engine errors reach the caller.
std::optional<std::vector<DDAnnot>> YuGetReplyAnnots(DDAnnot annot, int32_t deep);
int32_t YuGetNumReplyAnnots(DDAnnot annot, int32_t deep);

// The link's action, or the null object when the engine raises.
DDAction YuPDLinkAnnotGetAction(DDAnnot link);

// The engine's null object as an annotation.
DDAnnot YuNullAnnot();
