/*
 * Turns notifications of the engine and the viewer into one kind of change record and hands it to
 * the observers that asked for it. install() registers one procedure per notification; these build
 * a YSDocChange and pass it to deliver(), which matches its flags and document against the
 * subscriptions. Delivery is a direct call, so observers run inside the notification.
 * Subscriptions live in one map keyed by id, and a YSDocChangeSubscription owns its id and erases
 * the entry when reset or destroyed. Page moves need two notifications: the first leaves its
 * details in thread-local state, and the page-set one collects them.
 */
#include "Notification/YSDocChanges.h"

#include "Common/EngineFrame.h"
#include "Common/YuAnnot.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVPageViewNav.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/hft.h>
#include <folvane/notify.h>

#include <map>
#include <vector>

namespace {

// A null doc observes all documents; wanted is a mask of change flags, of which one in common with
// the change is enough.
struct Observation {
  DDDoc doc;
  uint64_t wanted;
  YSDocChangeObserver observer;
};

// Ordered by id, which is the order of subscription.
std::map<uint64_t, Observation>& observations()
{
  // Allocated once and not destroyed, so a subscription with static lifetime can still erase its
  // entry while the program exits.
  static auto* map = new std::map<uint64_t, Observation>;
  return *map;
}

// Starts at 1 because 0 marks a subscription that owns nothing.
uint64_t nextId = 1;

// Calls the matching observers in order of subscription. The ids are collected before the first
// call, so an observer added during the delivery does not get this change, and one ended by an
// earlier observer is skipped.
void deliver(const YSDocChange& change)
{
  // Observers may end subscriptions while called: each is looked up again.
  std::vector<uint64_t> ids;
  // A null document on either side matches: a change without a document reaches observers of any
  // document, and an observer without one hears about all of them. Callers that fail to find a
  // document must therefore return early unless such a broadcast is wanted.
  for (const auto& [id, observation] : observations())
    if ((change.flags & observation.wanted) &&
        (!change.doc || !observation.doc || observation.doc == change.doc))
      ids.push_back(id);
  for (uint64_t id : ids) {
    auto it = observations().find(id);
    if (it == observations().end())
      continue;
    // A copy: the observer may end its own subscription.
    const YSDocChangeObserver observer = it->second.observer;
    observer(change);
  }
}

// Whether an observer asks for any of flags: the viewer posts some of its
// events on every scroll step, so nothing is looked up for them unheard.
bool anyoneWants(uint64_t flags)
{
  // Looks at flags alone, not at documents, so true means that a delivery may still find no match.
  for (const auto& [id, observation] : observations())
    if (observation.wanted & flags)
      return true;
  return false;
}

YSDocChange pageChange(DDDoc doc, uint64_t flags, int32_t first, int32_t last, DUErrorCode error)
{
  YSDocChange change;
  change.doc = doc;
  change.flags = flags;
  change.firstPage = first;
  change.lastPage = last;
  change.error = error;
  return change;
}

void postPages(DDDoc doc, uint64_t flags, int32_t first, int32_t last, DUErrorCode error = 0)
{
  deliver(pageChange(doc, flags, first, last, error));
}

void postDoc(DDDoc doc, uint64_t flags, DUErrorCode error = 0)
{
  // A page range of -1 to -1 says that the change concerns no particular page.
  postPages(doc, flags, -1, -1, error);
}

// The document and number of an engine page; false when the engine raised.
bool pageOf(DDPage page, DDDoc* doc, int32_t* number)
{
  // A raise may come after doc was written, so the outputs count only when this returns true.
  return CallInEngineFrame([&] {
    *doc = DDPageGetDoc(page);
    *number = DDPageGetNumber(page);
  });
}

void postPage(DDPage page, uint64_t flags)
{
  DDDoc doc = nullptr;
  int32_t number = -1;
  // A page whose document cannot be found is dropped rather than announced to observers of all
  // documents.
  if (pageOf(page, &doc, &number) && doc)
    postPages(doc, flags, number, number);
}

uint64_t flagOfPageOp(uint16_t op)
{
  // Maps an engine operation to a change flag, with the rotation and box operations sharing one. A
  // result of 0 tells didChangePages() to post nothing.
  switch (op) {
  case DD_PAGE_OP_INSERTED:
    return kYSDocPagesInserted;
  case DD_PAGE_OP_DELETED:
    return kYSDocPagesDeleted;
  case DD_PAGE_OP_REPLACED:
    return kYSDocPagesReplaced;
  case DD_PAGE_OP_MOVED:
    return kYSDocPagesMoved;
  case DD_PAGE_OP_ROTATION:
  case DD_PAGE_OP_CROP_BOX:
  case DD_PAGE_OP_OTHER_BOXES:
    return kYSDocPageBoxes;
  case DD_PAGE_OP_PRESENTATION:
    return kYSDocPagePresentation;
  default:
    // Thumbnails come as one change from the operation that makes them.
    return 0;
  }
}

// The engine's notifications, one procedure each. Page changes come through
// the one notification that carries every page operation; the narrower ones
// posted beside it would report the same change twice.

// The page-set notification of a move does not say where the pages went;
// the moves' own notifications, posted before it on the same thread, do
// (one for each page of a batch).
struct PendingMoves {
  DDDoc doc = nullptr;
  std::vector<YSDocPageMove> moves;
};
// Per thread, because a move and the page-set notification that follows it arrive on the same
// thread.
thread_local PendingMoves tPendingMoves;

void didMovePages(DDDoc doc, int32_t after, int32_t first, int32_t last, DUErrorCode error, void*)
{
  // A failed move is not recorded, so the change that follows lists just the moves that took
  // place.
  if (error)
    return;
  // Moves left over from another document are thrown away. Within one document they add up: a
  // batch of two pages gives two entries, in the order they were posted.
  if (tPendingMoves.doc != doc)
    tPendingMoves = PendingMoves{doc, {}};
  tPendingMoves.moves.push_back({after, first, last});
}

void didChangePages(DDDoc doc, uint16_t op, int32_t first, int32_t last, DUErrorCode error, void*)
{
  const uint64_t flags = flagOfPageOp(op);
  // Returns before the pending moves are touched, so an operation that posts nothing does not lose
  // them.
  if (!flags)
    return;
  YSDocChange change = pageChange(doc, flags, first, last, error);
  // The document must match, or the moves of one document would be reported for another. Without a
  // match the change still goes out, with no moves listed.
  if (flags == kYSDocPagesMoved && tPendingMoves.doc == doc)
    change.moves = std::move(tPendingMoves.moves);
  // Cleared after each posted operation, moved pages or not, so old moves cannot join a later
  // change. This has to happen before deliver(), since an observer may move pages itself and start
  // a new list.
  tPendingMoves = {};
  deliver(change);
}

void willDeletePages(DDDoc doc, int32_t first, int32_t last, void*)
{
  postPages(doc, kYSDocPagesWillDelete, first, last);
}

void pageContentsDidChange(DDPage page, void*)
{
  // Sent as a range of one page: a change on page 3 has 3 as both first and last.
  postPage(page, kYSDocPageContents);
}

void postAnnot(DDPage page, DDAnnot annot, int32_t event, DUErrorCode error)
{
  DDDoc doc = nullptr;
  int32_t number = -1;
  if (!pageOf(page, &doc, &number) || !doc)
    return;
  // The error travels with the change, so observers have to look at it before they take the
  // annotation as added or removed.
  YSDocChange change = pageChange(doc, kYSDocAnnots, number, number, error);
  change.annot = annot;
  change.annotEvent = event;
  deliver(change);
}

void pageDidAddAnnot(DDPage page, DDAnnot annot, DUErrorCode error, void*)
{
  postAnnot(page, annot, kYSAnnotAdded, error);
}

// The form of the removal notification that names the annotation gone.
void pageDidRemoveAnnot(DDPage page, DDAnnot annot, DUErrorCode error, void*)
{
  postAnnot(page, annot, kYSAnnotRemoved, error);
}

void annotDidChange(DDAnnot annot, DUAtom key, DUErrorCode error, void*)
{
  DDDoc doc = nullptr;
  // An annotation does not come with its page here, so the document is found through its
  // underlying object. A raise leaves doc null and the change is dropped.
  CallInEngineFrame([&] { doc = DDDocFromDabDoc(DabObjGetDoc(DDAnnotGetDabObj(annot))); });
  if (!doc)
    return;
  const int32_t page = YuAnnotGetPage(annot);
  YSDocChange change = pageChange(doc, kYSDocAnnots, page, page, error);
  // The key is set for this kind of change and not for additions and removals, which set
  // annotEvent instead.
  change.annotKey = key;
  change.annot = annot;
  deliver(change);
}

void ocContextDidChange(DDOCContext context, void*)
{
  DDDoc doc = nullptr;
  bool own = false;
  CallInEngineFrame([&] {
    doc = DDOCContextGetDDDoc(context);
    // Compares with the document's own context; a raise before this point leaves own false, and
    // nothing is posted.
    own = doc && DDDocGetOCContext(doc) == context;
  });
  // Private contexts (printing, a plug-in's own) show nothing on screen.
  if (own)
    postDoc(doc, kYSDocLayers);
}

void willSave(DDDoc doc, const _t_DDDocSaveParams*, void*)
{
  postDoc(doc, kYSDocWillSave);
}

void didSave(DDDoc doc, DUErrorCode error, void*)
{
  // Posted for failed saves too, with the error set, so an observer that prepared for the save at
  // kYSDocWillSave can tell how it ended.
  postDoc(doc, kYSDocDidSave, error);
}

void willClose(DDDoc doc, void*)
{
  postDoc(doc, kYSDocWillClose);
}

void didClose(DDDoc doc, void*)
{
  // The document is used here as a value to match observers with, and no engine call is made on
  // it. Closing does not end the subscriptions for that document; their owners have to reset them.
  postDoc(doc, kYSDocDidClose);
}

void metadataDidChange(DDDoc doc, DUText packet, void*)
{
  YSDocChange change;
  change.doc = doc;
  change.flags = kYSDocMetadata;
  change.packet = packet;
  deliver(change);
}

// The document of an engine bookmark; null when the engine raised.
DDDoc bookmarkDoc(DDBookmark bookmark)
{
  DDDoc doc = nullptr;
  CallInEngineFrame([&] { doc = DDDocFromDabDoc(DabObjGetDoc(DDBookmarkGetDabObj(bookmark))); });
  return doc;
}

void postOutline(DDBookmark bookmark, uint64_t flags, DUAtom key = 0)
{
  YSDocChange change;
  change.doc = bookmarkDoc(bookmark);
  // Also covers a raise in bookmarkDoc(), which leaves the document null.
  if (!change.doc)
    return;
  change.flags = flags;
  change.bookmark = bookmark;
  // Set by bookmarkDidChange() alone; the other outline changes leave it at 0.
  change.bookmarkKey = key;
  deliver(change);
}

void bookmarkDidChange(DDBookmark bookmark, DUAtom key, void*)
{
  postOutline(bookmark, kYSDocOutlineItem, key);
}

void bookmarkDidChangePosition(DDBookmark bookmark, void*)
{
  postOutline(bookmark, kYSDocOutlinePlaced);
}

void bookmarkDidUnlink(DDBookmark bookmark, void*)
{
  postOutline(bookmark, kYSDocOutlineUnlinked);
}

void bookmarkDidChangeOpenState(DDBookmark bookmark, void*)
{
  postOutline(bookmark, kYSDocOutlineOpenState);
}

// Starts a change for a viewer document. With a null view the engine document is null too, and a
// caller that delivers such a change reaches observers of all documents.
YSDocChange viewerChange(DVDoc view, uint64_t flags)
{
  YSDocChange change;
  change.view = view;
  change.doc = view ? DVDocGetDDDoc(view) : nullptr;
  change.flags = flags;
  return change;
}

void postSelection(DVDoc view, uint64_t flags, DUAtom type, void* data)
{
  YSDocChange change = viewerChange(view, flags);
  // A change without a document would reach every observer.
  if (!change.doc)
    return;
  change.selectionType = type;
  change.selectionData = data;
  deliver(change);
}

void didSetSelection(DVDoc view, DUAtom type, void* data, void*)
{
  postSelection(view, kYSDocSelection, type, data);
}

// Arrives while the selection is still in place, so observers get its type and data before it
// goes.
void willClearSelection(DVDoc view, DUAtom type, void* data, void*)
{
  postSelection(view, kYSDocSelectionWillClear, type, data);
}

void viewerDidOpen(DVDoc view, int32_t error, void*)
{
  YSDocChange change = viewerChange(view, kYSDocViewerOpened);
  // Passed on as it came, so this change may also announce an opening that failed.
  change.error = error;
  deliver(change);
}

void viewerDidActivate(DVDoc view, void*)
{
  deliver(viewerChange(view, kYSDocViewerActivated));
}

void viewerDidDeactivate(DVDoc view, void*)
{
  deliver(viewerChange(view, kYSDocViewerDeactivated));
}

void viewerWillClose(DVDoc view, void*)
{
  deliver(viewerChange(view, kYSDocViewerWillClose));
}

void viewerDidClose(DVDoc view, void*)
{
  deliver(viewerChange(view, kYSDocViewerClosed));
}

void pageViewWillDestroy(DVPageView pageView, void*)
{
  // The view may be part-destroyed already: it is not asked for anything.
  YSDocChange change;
  // With no document set, this reaches all observers of the flag, whatever document they chose;
  // they have to compare pageView to see whether it concerns them.
  change.flags = kYSDocPageViewWillGo;
  change.pageView = pageView;
  deliver(change);
}

void pageViewDidChange(DVPageView pageView, int16_t how, void*)
{
  // Asked before viewerChange(), so that the document lookups are skipped when nobody listens.
  if (!anyoneWants(kYSDocPageViewChanged))
    return;
  YSDocChange change =
      viewerChange(pageView ? DVPageViewGetDVDoc(pageView) : nullptr, kYSDocPageViewChanged);
  change.pageView = pageView;
  change.pageViewChange = how;
  deliver(change);
}

void appWillQuit(void*)
{
  YSDocChange change;
  // Concerns no document, so observers bound to one document receive it as well if they asked for
  // the flag.
  change.flags = kYSAppWillQuit;
  deliver(change);
}

void preferenceDidChange(int32_t preference, void*)
{
  YSDocChange change;
  change.flags = kYSDocPreferences;
  change.preference = preference;
  deliver(change);
}

// Once per engine session: an engine that was finished and started again
// has forgotten every registration, so an earlier one is taken back first.
template <class Proc> void registerProc(int32_t index, Proc proc)
{
  // Takes the same four values as the registration below, so repeated calls do not add up. The
  // cast to void* hides the signature from the compiler: a procedure whose parameters differ from
  // those of its notification still compiles.
  DVAppUnregisterNotification(index, gExtensionID, reinterpret_cast<void*>(proc), nullptr);
  DVAppRegisterNotification(index, gExtensionID, reinterpret_cast<void*>(proc), nullptr);
}

} // namespace

YSDocChangeSubscription::YSDocChangeSubscription(YSDocChangeSubscription&& other) noexcept
    : id_(other.id_)
{
  // Leaves one owner for the id; otherwise the moved-from object would end the subscription in its
  // destructor.
  other.id_ = 0;
}

YSDocChangeSubscription&
YSDocChangeSubscription::operator=(YSDocChangeSubscription&& other) noexcept
{
  // Without this test a self-assignment would end the subscription it is meant to keep.
  if (this != &other) {
    reset();
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

YSDocChangeSubscription::~YSDocChangeSubscription()
{
  reset();
}

void YSDocChangeSubscription::reset()
{
  // Ids are not reused, so this cannot hit another subscription. A second reset finds 0 and does
  // nothing.
  if (id_)
    observations().erase(id_);
  id_ = 0;
}

YSDocChangeSubscription YSDocChanges::observe(DDDoc doc, YSDocChangeObserver observer,
                                              uint64_t wanted)
{
  // Repeated for each new subscription, which restores the registrations after an engine restart
  // as soon as someone observes again.
  install();
  const uint64_t id = nextId++;
  // The entry lasts as long as the returned subscription, so a caller that discards the result
  // stops observing at once.
  observations().emplace(id, Observation{doc, wanted, std::move(observer)});
  return YSDocChangeSubscription(id);
}

// Each notification must be paired with the procedure written for its parameters. A new kind of
// change needs a procedure above and a line here.
void YSDocChanges::install()
{
  registerProc(NTF_DDDocDidChangePages, &didChangePages);
  registerProc(NTF_DDDocWillDeletePages, &willDeletePages);
  registerProc(NTF_DDDocDidMovePages, &didMovePages);
  registerProc(NTF_DDPageContentsDidChange, &pageContentsDidChange);
  registerProc(NTF_DDPageDidAddAnnot, &pageDidAddAnnot);
  registerProc(NTF_DDPageDidRemoveAnnotEx, &pageDidRemoveAnnot);
  registerProc(NTF_DDAnnotDidChange, &annotDidChange);
  registerProc(NTF_DDOCContextDidChange, &ocContextDidChange);
  registerProc(NTF_DDDocWillSaveEx, &willSave);
  registerProc(NTF_DDDocDidSave, &didSave);
  registerProc(NTF_DDDocWillClose, &willClose);
  registerProc(NTF_DDDocDidClose, &didClose);
  registerProc(NTF_DDDocXAPMetadataDidChange, &metadataDidChange);
  registerProc(NTF_DVAppOldPrefDidChange, &preferenceDidChange);
  registerProc(NTF_DDBookmarkDidChange, &bookmarkDidChange);
  registerProc(NTF_DDBookmarkDidChangePosition, &bookmarkDidChangePosition);
  registerProc(NTF_DDBookmarkDidUnlink, &bookmarkDidUnlink);
  registerProc(NTF_DDBookmarkDidChangeOpenState, &bookmarkDidChangeOpenState);
  registerProc(NTF_DVDocDidSetSelection, &didSetSelection);
  registerProc(NTF_DVDocWillClearSelection, &willClearSelection);
  registerProc(NTF_DVDocDidOpen, &viewerDidOpen);
  registerProc(NTF_DVDocDidActivate, &viewerDidActivate);
  registerProc(NTF_DVDocDidDeactivate, &viewerDidDeactivate);
  registerProc(NTF_DVDocWillClose, &viewerWillClose);
  registerProc(NTF_DVDocDidClose, &viewerDidClose);
  registerProc(NTF_DVPageViewWillDestroy, &pageViewWillDestroy);
  registerProc(NTF_DVPageViewDidChange, &pageViewDidChange);
  registerProc(NTF_AppWillQuit, &appWillQuit);
}

void YSDocChanges::post(const YSDocChange& change)
{
  // For changes that do not start from a notification. They take the same path, so flags must be
  // set: with 0 no observer matches.
  deliver(change);
}

void YSDocChanges::postView(DDDoc doc, int32_t page)
{
  // A null document would turn this into a broadcast to observers of all documents.
  if (!doc)
    return;
  YSDocChange change;
  change.doc = doc;
  change.flags = kYSDocView;
  change.firstPage = change.lastPage = page;
  post(change);
}
