// The change signal: the one place that listens to the engine for
// documents. Engine notifications become one call per change, carrying the
// document and flags saying what changed; page views, the page-image cache,
// the page layout, the document, the panels and the page text observe it
// instead of registering engine notifications of their own. The viewer's
// own events (documents opened, activated or closed, selections, page views
// going, the application quitting) come the same way, listened for here
// once. Changes the engine does not know of (named destinations edited by
// the application) are posted here by the code that makes them.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What changed. Each engine or viewer notification gives exactly one flag;
// a change is delivered as soon as it is posted, on the thread that posted,
// so an observer of an event that comes before something goes runs while
// it is still there.
enum YSDocChangeFlag : uint64_t {
  // Pages came (first..last are the new pages), are about to go
  // (first..last, sent before the engine deletes them), went, moved
  // (first..last span the pages whose place changed) or were replaced.
  kYSDocPagesInserted = 1ull << 0,
  kYSDocPagesWillDelete = 1ull << 1,
  kYSDocPagesDeleted = 1ull << 2,
  kYSDocPagesMoved = 1ull << 3,
  kYSDocPagesReplaced = 1ull << 4,
  // A page's contents changed (first = last = the page); its cached images
  // are stale.
  kYSDocPageContents = 1ull << 5,
  // Rotation, crop box or another page box of first..last changed.
  kYSDocPageBoxes = 1ull << 6,
  // An annotation was added, removed or changed on page first.
  kYSDocAnnots = 1ull << 7,
  // The document's own optional-content state changed (layers shown or
  // hidden).
  kYSDocLayers = 1ull << 8,
  // Before and after each engine save of the document; error is the save's
  // result.
  kYSDocWillSave = 1ull << 9,
  kYSDocDidSave = 1ull << 10,
  // The engine is about to close the document, and it is closed (doc is an
  // identity only from then on).
  kYSDocWillClose = 1ull << 11,
  kYSDocDidClose = 1ull << 12,
  // The XMP packet was replaced.
  kYSDocMetadata = 1ull << 13,
  // An application preference changed (preference names it). Sent with a
  // null document to every observer.
  kYSDocPreferences = 1ull << 14,
  // A bookmark came or moved (bookmark is where it is now), was unlinked
  // from the outline, was opened or closed, or one of its entries changed
  // (bookmarkKey names it).
  kYSDocOutlinePlaced = 1ull << 15,
  kYSDocOutlineUnlinked = 1ull << 16,
  kYSDocOutlineOpenState = 1ull << 17,
  kYSDocOutlineItem = 1ull << 18,
  // Named destinations were added, removed, pointed elsewhere or renamed
  // (destKind, destNames).
  kYSDocDestinations = 1ull << 19,
  // The viewer's selection of the document was set (view, selectionType,
  // selectionData).
  kYSDocSelection = 1ull << 20,
  // The embedded thumbnails of first..last were made or removed; posted
  // once by the operation that does it for many pages.
  kYSDocPageThumbs = 1ull << 21,
  // The document's view moved (a link, Go To, Previous or Next View) or
  // its view history changed; firstPage is the page shown now.
  kYSDocView = 1ull << 22,

  // The viewer's events, heard only by observers that ask for them (see
  // kYSDocViewerEvents). Each carries the viewer document in view and its
  // engine document in doc, except kYSDocPageViewWillGo.
  //
  // A viewer document was opened; error is the open's result, and view is
  // null (and doc too) when it failed.
  kYSDocViewerOpened = 1ull << 23,
  // view became the active document, or stopped being it.
  kYSDocViewerActivated = 1ull << 24,
  kYSDocViewerDeactivated = 1ull << 25,
  // view is about to close: sent before its windows go and before the
  // engine document is closed.
  kYSDocViewerWillClose = 1ull << 26,
  // view's windows are gone; its engine document is still open during the
  // call.
  kYSDocViewerClosed = 1ull << 27,
  // The selection of view is about to be cleared; selectionType and
  // selectionData say what is still selected.
  kYSDocSelectionWillClear = 1ull << 28,
  // pageView is about to be destroyed. It may be part-destroyed already:
  // the route asks it nothing, and the change carries only pageView (no
  // document, so it reaches every observer that asks for it).
  kYSDocPageViewWillGo = 1ull << 29,
  // The application is about to quit. Sent once, with no document, to every
  // observer that asks for it.
  kYSAppWillQuit = 1ull << 30,
  // pageView scrolled, changed page or zoom, or was resized
  // (pageViewChange holds the page view's own flags); view is its document.
  kYSDocPageViewChanged = 1ull << 31,

  // The presentation settings (transition, display duration) of
  // first..last changed.
  kYSDocPagePresentation = 1ull << 32,
};

// The viewer's events. An observer hears them only when it names them, so
// that observers of a document's contents are not called on every
// activation; it hears the other changes unless it names only some.
constexpr uint64_t kYSDocViewerEvents =
    kYSDocViewerOpened | kYSDocViewerActivated | kYSDocViewerDeactivated | kYSDocViewerWillClose |
    kYSDocViewerClosed | kYSDocSelectionWillClear | kYSDocPageViewWillGo | kYSAppWillQuit |
    kYSDocPageViewChanged;
constexpr uint64_t kYSDocContentChanges = ~kYSDocViewerEvents;

// What happened to the named destinations of a kYSDocDestinations change:
// some were added, removed, pointed elsewhere or renamed; or they are to be
// read again as a whole, or a batch of edits holds such reading back until
// it is released.
enum YSDestChangeKind : int32_t {
  kYSDestAdded = 0,
  kYSDestRemoved = 1,
  kYSDestPointed = 2,
  kYSDestRenamed = 3,
  kYSDestReread = 4,
  kYSDestHeld = 5,
  kYSDestReleased = 6,
};

// What happened to the annotation of a kYSDocAnnots change.
enum YSAnnotEvent : int32_t {
  kYSAnnotChanged = 0,
  kYSAnnotAdded = 1,
  kYSAnnotRemoved = 2,
};

// One move of the engine: the pages first..last (numbered before it) now
// follow the page that was at after (-1: the front).
struct YSDocPageMove {
  int32_t after = -1;
  int32_t first = -1;
  int32_t last = -1;
  bool operator==(const YSDocPageMove&) const = default;
};

struct YSDocChange {
  DDDoc doc = nullptr;
  uint64_t flags = 0;
  // Zero-based page range, -1 when the change concerns no page.
  int32_t firstPage = -1;
  int32_t lastPage = -1;
  // The preference number of kYSDocPreferences.
  int32_t preference = 0;
  // The engine's result for did-save and page changes.
  DUErrorCode error = 0;
  // The new packet of kYSDocMetadata; borrowed during the call.
  DUText packet = nullptr;
  // kYSDocAnnots for a changed annotation: the key that changed, with the
  // annotation's page in firstPage/lastPage (-1 when it has none); 0 for an
  // added or removed annotation.
  DUAtom annotKey = 0;
  // kYSDocAnnots: the annotation that came, went or changed, and which of
  // the three happened.
  DDAnnot annot{};
  int32_t annotEvent = kYSAnnotChanged;
  // kYSDocPagesMoved: the engine's moves in the order made; empty when the
  // engine did not say.
  std::vector<YSDocPageMove> moves;
  // The outline changes: the bookmark, and for kYSDocOutlineItem the key
  // that changed.
  DDBookmark bookmark{};
  DUAtom bookmarkKey = 0;
  // kYSDocDestinations: the names concerned, borrowed during the call; a
  // rename gives the old name, then the new one. An added or pointed
  // destination's page is firstPage.
  int32_t destKind = kYSDestAdded;
  const std::vector<std::string>* destNames = nullptr;
  // kYSDocSelection and kYSDocSelectionWillClear: the kind of what is
  // selected and the selection server's data, borrowed during the call.
  DUAtom selectionType = 0;
  void* selectionData = nullptr;
  // The viewer's events and the selection: the viewer document, and for
  // the page view events the page view.
  DVDoc view = nullptr;
  DVPageView pageView = nullptr;
  int16_t pageViewChange = 0;
};

using YSDocChangeObserver = std::function<void(const YSDocChange&)>;

// One observation; it ends when the object goes. Move-only.
class YSDocChangeSubscription {
public:
  YSDocChangeSubscription() = default;
  YSDocChangeSubscription(YSDocChangeSubscription&& other) noexcept;
  YSDocChangeSubscription& operator=(YSDocChangeSubscription&& other) noexcept;
  YSDocChangeSubscription(const YSDocChangeSubscription&) = delete;
  YSDocChangeSubscription& operator=(const YSDocChangeSubscription&) = delete;
  ~YSDocChangeSubscription();

  void reset();
  bool active() const { return id_ != 0; }

private:
  friend class YSDocChanges;
  explicit YSDocChangeSubscription(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

class YSDocChanges {
public:
  // Observes the changes of doc whose flags meet wanted; a null doc
  // observes every document. A change with no document (preferences,
  // quitting, a failed open) reaches every observer that wants it.
  // Observers are called in the order they subscribed; one may end its own
  // or another's subscription while called. Each subscription makes sure
  // the notifications are registered, once.
  [[nodiscard]] static YSDocChangeSubscription observe(DDDoc doc, YSDocChangeObserver observer,
                                                       uint64_t wanted = kYSDocContentChanges);

  // Registers the engine's and the viewer's notifications, each exactly
  // once, also after the engine was finished and started again; observe
  // does it too.
  static void install();

  // Delivers a change the engine does not post itself to the observers of
  // change.doc, as an engine change is delivered.
  static void post(const YSDocChange& change);
  // Posts kYSDocView for doc, showing page now; nothing for a null doc.
  static void postView(DDDoc doc, int32_t page);
};
