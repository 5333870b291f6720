/*
 * Writes a document as a linearized PDF, with what the first page needs near the front. The page
 * tree and then every reachable object are read, and walks from each page, catalog entry and the
 * document information record who uses what. From those users objects are grouped into units,
 * units are put in file order and numbered, and their text is made with the new numbers. Layout
 * then computes all offsets in memory before the first byte goes out. Each pass relies on the
 * fields filled by the ones before it, so their order in run() is fixed.
 */
#include "dd/LinearWrite.h"

#include "core/ErrorMap.h"
#include "core/MuTry.h"
#include "dd/HintTables.h"
#include "dd/PdfOut.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace folvane::dd {
namespace {

using core::muCatch;
using core::muTry;

// A longer group is cut into several streams: 450 objects give 200, 200 and 50.
constexpr int kPerObjectStream = 200;
// A page's own small objects get object streams of their own when there are
// at least this many; fewer compress better packed with other pages' (such
// a stream is then shared by those pages).
constexpr size_t kOwnStreamFrom = 16;
// Offsets and lengths in the parameter dictionary and the first
// cross-reference section have fixed widths, so that their values can be
// filled in once the rest is laid out.
constexpr size_t kNumberWidth = 10;
// The greatest offset that four bytes hold. It has ten digits, so it also fits kNumberWidth.
constexpr int64_t kLargest = 0xFFFFFFFFLL;

// The attributes a page takes from the page tree nodes above it.
bool inheritable(fz_context* ctx, pdf_obj* key)
{
  return pdf_name_eq(ctx, key, PDF_NAME(Resources)) || pdf_name_eq(ctx, key, PDF_NAME(MediaBox)) ||
         pdf_name_eq(ctx, key, PDF_NAME(CropBox)) || pdf_name_eq(ctx, key, PDF_NAME(Rotate));
}

// Object numbers referred to inside v, through direct arrays and
// dictionaries.
void refsInside(fz_context* ctx, pdf_obj* v, std::vector<int>& out)
{
  // A stack of its own in place of recursion, so deep nesting cannot use up the call stack. A
  // reference is recorded and not followed. Numbers may repeat and come in no useful order.
  std::vector<pdf_obj*> inside{v};
  while (!inside.empty()) {
    pdf_obj* o = inside.back();
    inside.pop_back();
    if (pdf_is_indirect(ctx, o)) {
      out.push_back(pdf_to_num(ctx, o));
    } else if (pdf_is_dict(ctx, o)) {
      const int n = pdf_dict_len(ctx, o);
      for (int i = 0; i < n; ++i)
        inside.push_back(pdf_dict_get_val(ctx, o, i));
    } else if (pdf_is_array(ctx, o)) {
      const int n = pdf_array_len(ctx, o);
      for (int i = 0; i < n; ++i)
        inside.push_back(pdf_array_get(ctx, o, i));
    }
  }
}

// What is known of one object; its number is the index into nodes_.
struct Node {
  uint8_t kind = 0; // 0 not written, 1 a stream, 2 another object
  bool page = false;
  bool pageTyped = false; // a /Type /Page dictionary: walks from elsewhere stop at it
  bool treeNode = false;
  std::vector<int> refs;                                // what the walks follow
  std::vector<int> thumb;                               // a page's thumbnail
  // Borrowed pointers into tree nodes, valid while the Linearizer's held_ keeps those nodes.
  std::vector<std::pair<pdf_obj*, pdf_obj*>> inherited; // a page's attributes from above
  // Set for kind 1 alone, and let go once serialize() has copied its bytes.
  std::unique_ptr<PreparedStream> stream;
};

// Who needs an object: a page, a page's thumbnail, a trailer or catalog
// entry, the catalog itself.
enum class UserKind : uint8_t { Page, Thumb, TrailerKey, RootKey, Root };
// The page index counts from 0 and matters for Page and Thumb; the key matters for TrailerKey and
// RootKey.
struct User {
  UserKind kind;
  int page = 0;
  std::string key;
};

enum class Place : uint8_t {
  Root,
  OpenDocument,
  Outlines,
  FirstPagePrivate,
  FirstPageShared,
  OtherPagePrivate,
  OtherPageShared,
  ThumbPrivate,
  ThumbShared,
  Other,
  Unused
};

// Where an object goes by who needs it: what opening the document needs,
// the first page, one other page, several pages, the rest.
Place placeFor(const std::vector<User>& users, const std::vector<int>& who)
{
  if (who.empty())
    return Place::Unused;
  bool openDocument = false, firstPage = false, outlines = false, root = false;
  int otherPages = 0, thumbs = 0, others = 0;
  // Entries are counted, so who must have no duplicates: one page listed twice would look like two
  // pages.
  for (const int u : who) {
    const User& user = users[static_cast<size_t>(u)];
    switch (user.kind) {
    case UserKind::TrailerKey:
      if (user.key == "Encrypt")
        openDocument = true;
      else
        ++others;
      break;
    case UserKind::Thumb:
      ++thumbs;
      break;
    case UserKind::RootKey:
      if (user.key == "ViewerPreferences" || user.key == "PageMode" || user.key == "Threads" ||
          user.key == "OpenAction" || user.key == "AcroForm")
        openDocument = true;
      else if (user.key == "Outlines")
        outlines = true;
      else
        ++others;
      break;
    case UserKind::Page:
      if (user.page == 0)
        firstPage = true;
      else
        ++otherPages;
      break;
    case UserKind::Root:
      root = true;
      break;
    }
  }
  // The first test that holds decides. An object used by both the outline and the first page goes
  // with the outline. Users page 0 and page 3 give FirstPageShared, pages 2 and 3 give
  // OtherPageShared, and page 2 with a catalog entry such as Names gives Other.
  if (root)
    return Place::Root;
  if (outlines)
    return Place::Outlines;
  if (openDocument)
    return Place::OpenDocument;
  if (firstPage)
    return others == 0 && otherPages == 0 && thumbs == 0 ? Place::FirstPagePrivate
                                                         : Place::FirstPageShared;
  if (otherPages == 1 && others == 0 && thumbs == 0)
    return Place::OtherPagePrivate;
  if (otherPages > 1)
    return Place::OtherPageShared;
  if (thumbs == 1 && others == 0)
    return Place::ThumbPrivate;
  if (thumbs > 1)
    return Place::ThumbShared;
  return Place::Other;
}

// One object in the file: an object of the document, or an object stream
// holding several.
struct Unit {
  int num = 0; // the document's object; 0 for an object stream
  // Old object numbers. A member's position here is its index in the object stream, which the
  // cross-reference rows repeat.
  std::vector<int> members;
  // Indexes into users_, sorted and distinct; for an object stream, the users of all its members
  // together.
  std::vector<int> users;
  Place place = Place::Unused;
  int page = -1; // the page of a page's own objects
  int newNum = 0;
  std::string bytes;
  int64_t at = 0; // offset, as if the hint stream were not there until it is placed
};

// Good for one run: the fields are filled pass by pass and not reset.
class Linearizer {
public:
  Linearizer(fz_context* ctx, pdf_document* pdf) : ctx_(ctx), pdf_(pdf) {}
  ~Linearizer()
  {
    for (pdf_obj* o : held_)
      pdf_drop_obj(ctx_, o);
  }
  Linearizer(const Linearizer&) = delete;
  Linearizer& operator=(const Linearizer&) = delete;

  bool run(int fd);

private:
  bool readPageTree();
  bool readObjects();
  void walk(int user, const std::vector<std::pair<int, bool>>& starts);
  void walkAll();
  bool makeUnits();
  bool placeUnits();
  void number();
  void print(pdf_obj* v, std::string& out);
  void printPage(pdf_obj* dict, const Node& node, std::string& out);
  std::string objectText(int num);
  void serialize();
  bool layOut(int fd);

  fz_context* ctx_;
  pdf_document* pdf_;
  // Length of the cross-reference table; usable object numbers are 1 to len_ - 1.
  int len_ = 0;
  pdf_obj* root_ = nullptr;
  int rootNum_ = 0;
  // The page tree's objects, one reference each, dropped by the destructor. The inherited
  // attributes in nodes_ point into them.
  std::vector<pdf_obj*> held_;
  std::vector<Node> nodes_;
  std::vector<int> pages_;
  // The index is the user's identity: page i is user i, its thumbnail is user pages + i, then come
  // the document information and the catalog's entries, and the catalog itself is last.
  std::vector<User> users_;
  int outlinesUser_ = -1;
  // Users by object number, and next to it the inverse, objects by user.
  std::vector<std::vector<int>> objUsers_;
  std::vector<std::vector<int>> userObjs_;
  std::vector<Unit> units_;
  // Index into units_ by old object number, -1 for an object that is not written.
  std::vector<int> unitOf_;
  std::vector<std::vector<int>> userUnits_;
  // The unit holding the outline's top object, -1 for none.
  int outlineUnit_ = -1;
  // Whether the outline goes with the first page, because the document opens showing it.
  bool outlinesFirst_ = false;
  // The parts of the file in order, as indexes into units_. Together they hold each unit once.
  std::vector<int> opening_, firstPage_, otherPages_, shared_, rest_;
  std::vector<int> pageObjects_; // per page: its objects in its part
  // New number by old number; 0 makes print() write null for a reference to it.
  std::vector<int> newNum_;
  std::vector<int> stamp_; // the last walk that reached each object
  int walkId_ = 0;
  int mainXref_ = 0, secondSize_ = 0, linNum_ = 0, firstXref_ = 0, hintNum_ = 0, total_ = 0;
};

// The page tree walked from the catalog, each kid with /Kids a node, each
// other kid a page: every node and page an indirect dictionary met once.
bool Linearizer::readPageTree()
{
  pdf_obj* top = pdf_dict_get(ctx_, root_, PDF_NAME(Pages));
  const int topNum = pdf_to_num(ctx_, top);
  if (!pdf_is_indirect(ctx_, top) || !pdf_is_dict(ctx_, top) || topNum <= 0 || topNum >= len_)
    return false;
  // A node being visited: the index of the kid to take next, and the attributes in force for its
  // kids.
  struct Frame {
    pdf_obj* node;
    int next;
    std::vector<std::pair<pdf_obj*, pdf_obj*>> inherited;
  };
  auto enter = [&](pdf_obj* node, const std::vector<std::pair<pdf_obj*, pdf_obj*>>& above) {
    Frame f{node, 0, above};
    const int n = pdf_dict_len(ctx_, node);
    for (int i = 0; i < n; ++i) {
      pdf_obj* key = pdf_dict_get_key(ctx_, node, i);
      if (!inheritable(ctx_, key))
        continue;
      auto same = [&](const auto& kv) { return pdf_name_eq(ctx_, kv.first, key); };
      // The nearer value replaces the one from above: with a MediaBox on the top node and another
      // on a node below it, the lower node's pages get the second.
      f.inherited.erase(std::remove_if(f.inherited.begin(), f.inherited.end(), same),
                        f.inherited.end());
      f.inherited.emplace_back(key, pdf_dict_get_val(ctx_, node, i));
    }
    return f;
  };
  // Takes a reference of its own, because the loaded object goes out of scope on return while its
  // keys and values are still pointed to until the text is made.
  auto hold = [&](int num) {
    const LoadedObject o(ctx_, pdf_, num);
    if (o.get())
      held_.push_back(pdf_keep_obj(ctx_, o.get()));
    return o.get() != nullptr;
  };
  if (!hold(topNum))
    return false;
  // Marked before the descent, so a kid that leads back to the top is refused.
  nodes_[size_t(topNum)].treeNode = true;
  std::vector<Frame> stack;
  stack.push_back(enter(top, {}));
  while (!stack.empty()) {
    Frame& f = stack.back();
    pdf_obj* kids = pdf_dict_get(ctx_, f.node, PDF_NAME(Kids));
    if (f.next >= pdf_array_len(ctx_, kids)) {
      stack.pop_back();
      continue;
    }
    pdf_obj* kid = pdf_array_get(ctx_, kids, f.next++);
    const int num = pdf_to_num(ctx_, kid);
    if (!pdf_is_indirect(ctx_, kid) || !pdf_is_dict(ctx_, kid) || num <= 0 || num >= len_)
      return false;
    Node& node = nodes_[size_t(num)];
    // A number met a second time means a loop or a page listed twice. Neither can be laid out, and
    // a loop would keep this walk from ending.
    if (node.treeNode || node.page || !hold(num))
      return false;
    if (pdf_dict_get(ctx_, kid, PDF_NAME(Kids))) {
      node.treeNode = true;
      // Built before the push: growing the stack may move its frames, and f would then refer to
      // freed memory.
      Frame next = enter(kid, f.inherited);
      stack.push_back(std::move(next));
      continue;
    }
    node.page = true;
    // Just the attributes the page lacks, so printPage() can add them without writing a key twice.
    for (const auto& [key, value] : f.inherited)
      if (!pdf_dict_get(ctx_, kid, key))
        node.inherited.emplace_back(key, value);
    pages_.push_back(num);
  }
  // MuPDF's own count has to agree with the walk; a difference, or an error in counting, refuses
  // the document.
  int count = 0;
  if (muCatch(ctx_, [&](fz_context* c) { count = pdf_count_pages(c, pdf_); }) != 0)
    return false;
  return !pages_.empty() && count == static_cast<int>(pages_.size());
}

// Every object the written file refers to, from the catalog and the
// document information, read once; streams read and packed as written.
bool Linearizer::readObjects()
{
  std::vector<int> pending;
  std::vector<char> seen(size_t(len_), 0);
  // Marks a number when it is queued, not when it is read, so it is pending once at most and
  // reference loops end.
  auto reach = [&](int num) {
    if (num > 0 && num < len_ && !seen[size_t(num)]) {
      seen[size_t(num)] = 1;
      pending.push_back(num);
    }
  };
  reach(rootNum_);
  std::vector<int> refs;
  pdf_obj* info = pdf_dict_get(ctx_, pdf_trailer(ctx_, pdf_), PDF_NAME(Info));
  // Works for an /Info that is a reference and for one stored directly in the trailer.
  refsInside(ctx_, info, refs);
  for (const int r : refs)
    reach(r);
  while (!pending.empty()) {
    const int num = pending.back();
    pending.pop_back();
    Node& node = nodes_[size_t(num)];
    const LoadedObject loaded(ctx_, pdf_, num);
    pdf_obj* obj = loaded.get();
    int isStream = 0;
    // An object that is absent, null or unreadable keeps kind 0: it gets no number, and references
    // to it are written as null.
    if (!obj || pdf_is_null(ctx_, obj) ||
        muCatch(ctx_, [&](fz_context* c) { isStream = pdf_obj_num_is_stream(c, pdf_, num); }) != 0)
      continue;
    pdf_obj* dict = obj;
    if (isStream) {
      node.stream = std::make_unique<PreparedStream>(ctx_, pdf_, num, obj);
      if (!node.stream->ok()) {
        node.stream.reset();
        continue;
      }
      // References are taken from the prepared dictionary, since that is the one objectText()
      // prints.
      dict = node.stream->dict();
    }
    node.kind = isStream ? 1 : 2;
    // printPage() writes these as plain dictionaries, so nothing else can stand for a page or tree
    // node.
    if ((node.page || node.treeNode) && (isStream || !pdf_is_dict(ctx_, obj)))
      return false;
    refs.clear();
    if (pdf_is_dict(ctx_, dict)) {
      // Pages and tree nodes are written with the /Type they are.
      node.pageTyped = node.page || (!node.treeNode &&
                                     pdf_name_eq(ctx_, pdf_dict_get(ctx_, dict, PDF_NAME(Type)),
                                                 PDF_NAME(Page)));
      const int n = pdf_dict_len(ctx_, dict);
      for (int i = 0; i < n; ++i) {
        pdf_obj* key = pdf_dict_get_key(ctx_, dict, i);
        pdf_obj* val = pdf_dict_get_val(ctx_, dict, i);
        if (node.pageTyped && pdf_name_eq(ctx_, key, PDF_NAME(Parent))) {
          // Reached, so that the parent is read and can be numbered, but kept out of node.refs:
          // walking up would make each page a user of the whole tree.
          refsInside(ctx_, val, refs); // written, not walked
        } else if (node.pageTyped && std::strcmp(pdf_to_name(ctx_, key), "Thumb") == 0) {
          // Kept apart so that walk() can charge these objects to the thumbnail's user.
          refsInside(ctx_, val, node.thumb);
        } else if (!(node.treeNode && inheritable(ctx_, key))) {
          // A tree node's inheritable attributes are left out because printPage() does not write
          // them there. The pages that take them get the references through inherited, just below.
          refsInside(ctx_, val, node.refs);
        }
      }
      for (const auto& kv : node.inherited)
        refsInside(ctx_, kv.second, node.refs);
    } else {
      refsInside(ctx_, obj, node.refs);
    }
    for (const std::vector<int>* list : {&refs, &node.refs, &node.thumb})
      for (const int r : *list)
        reach(r);
  }
  // A page that could not be read, or turned out to be a stream, refuses the document.
  for (const int p : pages_)
    if (nodes_[size_t(p)].kind != 2)
      return false;
  return nodes_[size_t(rootNum_)].kind == 2;
}

// Records user against every object reached from starts (number, whether
// it is where the walk begins), not entering pages other than the one it
// begins at, nor a page's parent; a page's thumbnail counts for the
// thumbnail's user.
void Linearizer::walk(int user, const std::vector<std::pair<int, bool>>& starts)
{
  // The user travels with each item, because a page's walk changes user when it enters the
  // thumbnail.
  struct Item {
    int num;
    bool top;
    int user;
  };
  std::vector<Item> stack;
  // A new number makes every earlier stamp stale, so stamp_ needs no clearing between walks.
  ++walkId_;
  for (const auto& [num, top] : starts)
    stack.push_back({num, top, user});
  const int pages = static_cast<int>(pages_.size());
  while (!stack.empty()) {
    const Item it = stack.back();
    stack.pop_back();
    if (it.num <= 0 || it.num >= len_)
      continue;
    Node& node = nodes_[size_t(it.num)];
    // A page's dictionary is entered only where a walk begins. Without this a link from page 2 to
    // page 5 would make page 5's objects count as page 2's. The stamp ends loops.
    if (node.kind == 0 || (node.pageTyped && !it.top) || stamp_[size_t(it.num)] == walkId_)
      continue;
    stamp_[size_t(it.num)] = walkId_;
    std::vector<int>& who = objUsers_[size_t(it.num)];
    who.push_back(it.user);
    userObjs_[size_t(it.user)].push_back(it.num);
    for (const int r : node.refs)
      stack.push_back({r, false, it.user});
    if (node.pageTyped) {
      const User& u = users_[size_t(it.user)];
      // With 10 pages, the thumbnail of page 3 belongs to user 13. In a walk begun elsewhere the
      // thumbnail stays with that walk's user.
      const int thumbUser = u.kind == UserKind::Page ? pages + u.page : it.user;
      for (const int r : node.thumb)
        stack.push_back({r, false, thumbUser});
    }
  }
}

void Linearizer::walkAll()
{
  const int pages = static_cast<int>(pages_.size());
  // The order of these two loops gives the user numbers that walk() and makeUnits() compute from
  // page indexes.
  for (int i = 0; i < pages; ++i)
    users_.push_back({UserKind::Page, i, {}});
  for (int i = 0; i < pages; ++i)
    users_.push_back({UserKind::Thumb, i, {}});
  // A value that is itself a reference is a true start, entered even when it names a page.
  // References inside a direct value are not, so an array naming a page does not pull in that
  // page's objects.
  auto startsOf = [&](pdf_obj* v) {
    std::vector<std::pair<int, bool>> starts;
    if (pdf_is_indirect(ctx_, v)) {
      starts.emplace_back(pdf_to_num(ctx_, v), true);
    } else {
      std::vector<int> refs;
      refsInside(ctx_, v, refs);
      for (const int r : refs)
        starts.emplace_back(r, false);
    }
    return starts;
  };
  std::vector<std::vector<std::pair<int, bool>>> starts;
  for (int i = 0; i < pages; ++i)
    starts.push_back({{pages_[size_t(i)], true}});
  // Empty lists keep starts in step with users_. Thumbnail users are given their objects during
  // the pages' walks.
  for (int i = 0; i < pages; ++i)
    starts.emplace_back();
  pdf_obj* info = pdf_dict_get(ctx_, pdf_trailer(ctx_, pdf_), PDF_NAME(Info));
  if (info) {
    users_.push_back({UserKind::TrailerKey, 0, "Info"});
    starts.push_back(startsOf(info));
  }
  const int n = pdf_dict_len(ctx_, root_);
  for (int i = 0; i < n; ++i) {
    const char* key = pdf_to_name(ctx_, pdf_dict_get_key(ctx_, root_, i));
    // Taken before the push, so the size is the index the new user is about to get.
    if (std::strcmp(key, "Outlines") == 0)
      outlinesUser_ = static_cast<int>(users_.size());
    users_.push_back({UserKind::RootKey, 0, key});
    starts.push_back(startsOf(pdf_dict_get_val(ctx_, root_, i)));
  }
  // One slot more than there are users so far, for the catalog's own user added after the walks.
  userObjs_.assign(users_.size() + 1, {});
  for (size_t u = 0; u < starts.size(); ++u)
    if (!starts[u].empty())
      walk(static_cast<int>(u), starts[u]);
  // Added by hand and not walked: a walk from the catalog would reach everything and make it a
  // user of every object.
  users_.push_back({UserKind::Root, 0, {}});
  const int rootUser = static_cast<int>(users_.size()) - 1;
  objUsers_[size_t(rootNum_)].push_back(rootUser);
  userObjs_[size_t(rootUser)].push_back(rootNum_);
  for (auto& who : objUsers_) {
    // Sorting puts page users first, and distinct entries are what placeFor() counts on.
    std::sort(who.begin(), who.end());
    who.erase(std::unique(who.begin(), who.end()), who.end());
  }
}

// Small objects go into object streams by where they belong, so that each
// stream belongs where its objects do: what opening needs, the first page,
// the outline, one page's own objects, objects other pages use, the
// document's other objects. Pages and the catalog stay as they are.
bool Linearizer::makeUnits()
{
  const int pages = static_cast<int>(pages_.size());
  // One group per page, then five for the document. With 10 pages, groups 0 to 9 are the pages'
  // and 10 to 14 are shared, outline, other, first and open.
  std::vector<std::vector<int>> groups(size_t(pages) + 5);
  const size_t shared = size_t(pages), outline = shared + 1, other = shared + 2, first = shared + 3,
               open = shared + 4;
  unitOf_.assign(size_t(len_), -1);
  for (int num = 1; num < len_; ++num) {
    const Node& node = nodes_[size_t(num)];
    // A PDF object stream cannot hold a stream. Pages and the catalog are left to become units of
    // their own further down.
    if (node.kind != 2 || node.pageTyped || num == rootNum_)
      continue;
    const std::vector<int>& who = objUsers_[size_t(num)];
    switch (placeFor(users_, who)) {
    case Place::OpenDocument:
      groups[open].push_back(num);
      break;
    case Place::FirstPagePrivate:
    case Place::FirstPageShared:
      groups[first].push_back(num);
      break;
    case Place::Outlines:
      groups[outline].push_back(num);
      break;
    case Place::OtherPagePrivate:
      // OtherPagePrivate means a single user, so who[0] is that page.
      groups[size_t(users_[size_t(who[0])].page)].push_back(num);
      break;
    case Place::OtherPageShared:
      groups[shared].push_back(num);
      break;
    case Place::Other:
      // An object that a page uses along with the rest of the document is left out of the group,
      // or the whole stream would gain that page as a user.
      if (std::none_of(who.begin(), who.end(), [&](int u) {
            return users_[size_t(u)].kind == UserKind::Page ||
                   users_[size_t(u)].kind == UserKind::Thumb;
          }))
        groups[other].push_back(num);
      break;
    default:
      // Thumbnail objects and those no walk reached get units of their own below.
      break;
    }
  }
  // A page with 15 small objects gives them to the shared group, one with 16 keeps them. Group 0
  // is empty here, since the first page's objects went to the group named first.
  for (size_t g = 0; g < shared; ++g)
    if (groups[g].size() < kOwnStreamFrom) {
      groups[shared].insert(groups[shared].end(), groups[g].begin(), groups[g].end());
      groups[g].clear();
    }
  // Brings the merged pages' objects back into the order of their old numbers.
  std::sort(groups[shared].begin(), groups[shared].end());
  for (const std::vector<int>& list : groups) {
    for (size_t from = 0; from < list.size(); from += kPerObjectStream) {
      Unit unit;
      const size_t to = std::min(list.size(), from + kPerObjectStream);
      unit.members.assign(list.begin() + long(from), list.begin() + long(to));
      // The size before the push is the index this unit will have.
      for (const int m : unit.members)
        unitOf_[size_t(m)] = static_cast<int>(units_.size());
      units_.push_back(std::move(unit));
    }
  }
  for (int num = 1; num < len_; ++num) {
    // Whatever is written and not yet in an object stream becomes a unit by itself, so after this
    // loop every object of kind 1 or 2 has a unit.
    if (nodes_[size_t(num)].kind == 0 || unitOf_[size_t(num)] >= 0)
      continue;
    Unit unit;
    unit.num = num;
    unitOf_[size_t(num)] = static_cast<int>(units_.size());
    units_.push_back(std::move(unit));
  }
  // A stream is placed by the users of all its members: one holding private objects of pages 2 and
  // 5 has two page users and so becomes OtherPageShared.
  for (Unit& unit : units_) {
    if (unit.num)
      unit.users = objUsers_[size_t(unit.num)];
    for (const int m : unit.members)
      unit.users.insert(unit.users.end(), objUsers_[size_t(m)].begin(), objUsers_[size_t(m)].end());
    std::sort(unit.users.begin(), unit.users.end());
    unit.users.erase(std::unique(unit.users.begin(), unit.users.end()), unit.users.end());
    unit.place = placeFor(users_, unit.users);
    if (unit.place == Place::OtherPagePrivate)
      unit.page = users_[size_t(unit.users[0])].page;
  }
  // The units each user needs. Several objects in the same stream count as one unit, hence the
  // removal of duplicates.
  userUnits_.assign(users_.size(), {});
  for (size_t u = 0; u < users_.size(); ++u) {
    std::vector<int>& list = userUnits_[u];
    for (const int num : userObjs_[u])
      list.push_back(unitOf_[size_t(num)]);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  // Each page must be needed by itself alone.
  for (int i = 0; i < pages; ++i) {
    // User i is page i, so i has to be the one entry. A catalog entry whose value is the page
    // itself adds a second user, and the document is refused.
    const Unit& unit = units_[size_t(unitOf_[size_t(pages_[size_t(i)])])];
    if (unit.users.size() != 1 || unit.users[0] != i ||
        unit.place != (i == 0 ? Place::FirstPagePrivate : Place::OtherPagePrivate))
      return false;
  }
  // The outline, when there is one, must be an object of its own part.
  pdf_obj* outlines = pdf_dict_get(ctx_, root_, PDF_NAME(Outlines));
  if (outlines && !pdf_is_null(ctx_, outlines)) {
    const int num = pdf_to_num(ctx_, outlines);
    if (!pdf_is_indirect(ctx_, outlines))
      return false;
    // An outline that could not be read is written as null, and the file then has no outline part.
    if (num > 0 && num < len_ && nodes_[size_t(num)].kind != 0) {
      outlineUnit_ = unitOf_[size_t(num)];
      if (units_[size_t(outlineUnit_)].place != Place::Outlines)
        return false;
    }
  }
  return true;
}

// The file's order: what opening needs, the first page with everything it
// uses, each other page with its own objects, what pages share, the rest.
bool Linearizer::placeUnits()
{
  std::vector<char> placed(units_.size(), 0);
  // Does nothing for a unit already placed, so the rules below may overlap and the first to claim
  // a unit keeps it.
  auto place = [&](std::vector<int>& part, int unit) {
    if (unit < 0 || placed[size_t(unit)])
      return false;
    placed[size_t(unit)] = 1;
    part.push_back(unit);
    return true;
  };
  auto placeAll = [&](std::vector<int>& part, Place which) {
    for (size_t u = 0; u < units_.size(); ++u)
      if (units_[u].place == which)
        place(part, static_cast<int>(u));
  };
  // Has to come first: layOut() takes opening_[0] as the catalog for /Root.
  place(opening_, unitOf_[size_t(rootNum_)]);
  placeAll(opening_, Place::OpenDocument);
  const int pages = static_cast<int>(pages_.size());
  pageObjects_.assign(size_t(pages), 0);
  // The page object leads its part; layOut() uses firstPage_[0] for /O and for the first page's
  // offset.
  place(firstPage_, unitOf_[size_t(pages_[0])]);
  placeAll(firstPage_, Place::FirstPagePrivate);
  placeAll(firstPage_, Place::FirstPageShared);
  if (outlinesFirst_ && outlineUnit_ >= 0) {
    place(firstPage_, outlineUnit_);
    placeAll(firstPage_, Place::Outlines);
  }
  // Includes the outline's units when they were placed here, as they lie within the first page's
  // part.
  pageObjects_[0] = static_cast<int>(firstPage_.size());
  for (int i = 1; i < pages; ++i) {
    const size_t before = otherPages_.size();
    place(otherPages_, unitOf_[size_t(pages_[size_t(i)])]);
    // Units that other pages use too are not taken here; they go to the shared part, and the hint
    // tables name them for this page.
    for (const int u : userUnits_[size_t(i)])
      if (units_[size_t(u)].place == Place::OtherPagePrivate && units_[size_t(u)].page == i)
        place(otherPages_, u);
    // The pages' units follow each other without gaps, so these counts are enough for layOut() to
    // find each page's share of otherPages_.
    pageObjects_[size_t(i)] = static_cast<int>(otherPages_.size() - before);
  }
  placeAll(shared_, Place::OtherPageShared);
  // Has no effect when the outline was already placed with the first page.
  if (outlineUnit_ >= 0) {
    place(rest_, outlineUnit_);
    placeAll(rest_, Place::Outlines);
  }
  // Sweeps up what no rule took, thumbnails included, so that no unit is left without a number or
  // an offset.
  for (size_t u = 0; u < units_.size(); ++u)
    place(rest_, static_cast<int>(u));
  return true;
}

// The second half numbered from 1 (objects in object streams last), then
// the parameter dictionary, the first cross-reference section, the first
// half; as readers of linearized files expect.
void Linearizer::number()
{
  newNum_.assign(size_t(len_), 0);
  // Suppose the second half has three units, one of them a stream of four members. The units get 1
  // to 3, the main cross-reference 4, the members 5 to 8, secondSize_ is 9, and the parameter
  // dictionary gets 9.
  int next = 1;
  for (const std::vector<int>* part : {&otherPages_, &shared_, &rest_})
    for (const int u : *part)
      units_[size_t(u)].newNum = next++;
  mainXref_ = next++;
  for (const std::vector<int>* part : {&otherPages_, &shared_, &rest_})
    for (const int u : *part)
      for (const int m : units_[size_t(u)].members)
        newNum_[size_t(m)] = next++;
  // The main section covers 0 to secondSize_ - 1, and the first section starts right at
  // secondSize_, so the two meet without gap or overlap.
  secondSize_ = next;
  linNum_ = next++;
  firstXref_ = next++;
  for (const int u : opening_)
    units_[size_t(u)].newNum = next++;
  // Numbered between the two parts, just where the hint stream stands in the file. layOut() writes
  // its rows in this same order.
  hintNum_ = next++;
  for (const int u : firstPage_)
    units_[size_t(u)].newNum = next++;
  for (const std::vector<int>* part : {&opening_, &firstPage_})
    for (const int u : *part)
      for (const int m : units_[size_t(u)].members)
        newNum_[size_t(m)] = next++;
  // One past the last number, as /Size wants it.
  total_ = next;
  // Object streams have no old number, so just the units that are single objects are entered here.
  for (const Unit& unit : units_)
    if (unit.num)
      newNum_[size_t(unit.num)] = unit.newNum;
}

void appendToken(std::string& out, const std::string& token)
{
  // A space is needed only where two ordinary characters would touch: /Length and 12 become
  // "/Length 12", while /Type and /Page can stand as "/Type/Page".
  auto regular = [](char c) { return !std::strchr(" \t\r\n\f()<>[]{}/%", c) && c != '\0'; };
  if (!out.empty() && !token.empty() && regular(out.back()) && regular(token[0]))
    out += ' ';
  out += token;
}

std::string nameToken(const char* name)
{
  static const char hex[] = "0123456789ABCDEF";
  std::string t = "/";
  for (const char* p = name; *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Bytes outside the printable range, delimiters and # itself are written as # and two hex
    // digits, so the name "A B" becomes /A#20B. The unsigned type keeps bytes above 127 from
    // turning negative.
    if (c < 33 || c > 126 || std::strchr("#()<>[]{}/%", c)) {
      t += '#';
      t += hex[c >> 4];
      t += hex[c & 15];
    } else {
      t += static_cast<char>(c);
    }
  }
  return t;
}

// A value's text with references to the new numbers (a reference to
// nothing written as null).
void Linearizer::print(pdf_obj* v, std::string& out)
{
  // Tested before the types, because MuPDF's type tests look through a reference and would lead to
  // the whole object being written in place. The new numbers must be set by now.
  if (pdf_is_indirect(ctx_, v)) {
    const int num = pdf_to_num(ctx_, v);
    const int to = num > 0 && num < len_ ? newNum_[size_t(num)] : 0;
    appendToken(out, to ? std::to_string(to) + " 0 R" : "null");
  } else if (pdf_is_dict(ctx_, v)) {
    out += "<<";
    const int n = pdf_dict_len(ctx_, v);
    for (int i = 0; i < n; ++i) {
      appendToken(out, nameToken(pdf_to_name(ctx_, pdf_dict_get_key(ctx_, v, i))));
      print(pdf_dict_get_val(ctx_, v, i), out);
    }
    out += ">>";
  } else if (pdf_is_array(ctx_, v)) {
    out += '[';
    const int n = pdf_array_len(ctx_, v);
    for (int i = 0; i < n; ++i)
      print(pdf_array_get(ctx_, v, i), out);
    out += ']';
  } else if (pdf_is_name(ctx_, v)) {
    appendToken(out, nameToken(pdf_to_name(ctx_, v)));
  } else if (pdf_is_int(ctx_, v)) {
    appendToken(out, std::to_string(pdf_to_int64(ctx_, v)));
  } else if (pdf_is_bool(ctx_, v)) {
    appendToken(out, pdf_to_bool(ctx_, v) ? "true" : "false");
  } else if (pdf_is_null(ctx_, v)) {
    appendToken(out, "null");
  } else {
    appendToken(out, printedObject(ctx_, v)); // strings and reals as MuPDF writes them
  }
}

// A page with the attributes it inherited; a tree node without them.
void Linearizer::printPage(pdf_obj* dict, const Node& node, std::string& out)
{
  // The type comes from the object's role in the tree, and the dictionary's own /Type is skipped
  // below so that the key is not written twice.
  out += node.page ? "<</Type/Page" : "<</Type/Pages";
  const int n = pdf_dict_len(ctx_, dict);
  for (int i = 0; i < n; ++i) {
    pdf_obj* key = pdf_dict_get_key(ctx_, dict, i);
    if (pdf_name_eq(ctx_, key, PDF_NAME(Type)) || (node.treeNode && inheritable(ctx_, key)))
      continue;
    appendToken(out, nameToken(pdf_to_name(ctx_, key)));
    print(pdf_dict_get_val(ctx_, dict, i), out);
  }
  for (const auto& [key, value] : node.inherited) {
    appendToken(out, nameToken(pdf_to_name(ctx_, key)));
    print(value, out);
  }
  out += ">>";
}

// Object num's text without the object's frame (its stream's bytes apart).
std::string Linearizer::objectText(int num)
{
  Node& node = nodes_[size_t(num)];
  std::string text;
  // The prepared dictionary goes with the prepared body, so the two must be written together.
  if (node.stream) {
    print(node.stream->dict(), text);
    return text;
  }
  const LoadedObject obj(ctx_, pdf_, num);
  if (node.page || node.treeNode)
    printPage(obj.get(), node, text);
  else
    print(obj.get(), text);
  return text;
}

void Linearizer::serialize()
{
  for (Unit& unit : units_) {
    // Numbers and bodies are gathered in the order of members, which the type 2 rows in layOut()
    // rely on for their indexes.
    if (!unit.num) {
      std::vector<int> nums;
      std::vector<std::string> bodies;
      for (const int m : unit.members) {
        nums.push_back(newNum_[size_t(m)]);
        bodies.push_back(objectText(m));
      }
      unit.bytes = objectStreamText(ctx_, unit.newNum, nums, bodies);
      continue;
    }
    Node& node = nodes_[size_t(unit.num)];
    unit.bytes = std::to_string(unit.newNum) + " 0 obj\n" + objectText(unit.num);
    if (node.stream) {
      unit.bytes += "\nstream\n";
      unit.bytes += node.stream->body();
      unit.bytes += "\nendstream";
      // The body has been copied into the unit, so its second copy is released at once. The
      // dictionary goes with it, which is why objectText() is called first.
      node.stream.reset();
    }
    unit.bytes += "\nendobj\n";
  }
}

// Fills up with spaces on the right, which PDF ignores after a number: 1234 is followed by six of
// them. A longer number is not cut.
std::string padded(int64_t v)
{
  std::string s = std::to_string(v);
  if (s.size() < kNumberWidth)
    s.append(kNumberWidth - s.size(), ' ');
  return s;
}

// Appends one row, high bytes first: type 1, offset 258, field3 0 and width 4 give the bytes 1, 0,
// 0, 1, 2, 0, 0.
void putRow(std::string& data, int type, int64_t field2, int field3, int width)
{
  data += static_cast<char>(type);
  for (int b = width - 1; b >= 0; --b)
    data += static_cast<char>((field2 >> (8 * b)) & 0xFF);
  data += static_cast<char>((field3 >> 8) & 0xFF);
  data += static_cast<char>(field3 & 0xFF);
}

bool Linearizer::layOut(int fd)
{
  // Object streams and cross-reference streams came with PDF 1.5, so 14 is raised to 15 and
  // written as 1.5, while 17 stays 1.7.
  const int version = std::max(pdf_version(ctx_, pdf_), 15);
  const std::string header = "%PDF-" + std::to_string(version / 10) + "." +
                             std::to_string(version % 10) + "\n%\xE2\xE3\xCF\xD3\n";
  pdf_obj* trailer = pdf_trailer(ctx_, pdf_);
  std::string entries = "/Root " + std::to_string(units_[size_t(opening_[0])].newNum) + " 0 R";
  pdf_obj* info = pdf_dict_get(ctx_, trailer, PDF_NAME(Info));
  if (info) {
    std::string text;
    print(info, text);
    // A reference to an unreadable object prints as null; the entry is then left out.
    if (text != "null")
      entries += "/Info " + text;
  }
  entries += identifierEntry(ctx_, pdf_, static_cast<int64_t>(units_.size()));
  // Rows of the first section: the numbers from linNum_ to total_ - 1.
  const int firstCount = total_ - linNum_;
  // Called once with zeros to learn its size and once with the real values. Both texts have the
  // same length, because the numbers not yet known are padded.
  auto linDict = [&](int64_t l, int64_t hAt, int64_t hLen, int64_t e, int64_t t) {
    return std::to_string(linNum_) + " 0 obj\n<</Linearized 1/L " + padded(l) + "/H[" +
           padded(hAt) + " " + padded(hLen) + "]/O " +
           std::to_string(units_[size_t(firstPage_[0])].newNum) + "/E " + padded(e) + "/N " +
           std::to_string(pages_.size()) + "/T " + padded(t) + ">>\nendobj\n";
  };
  // The rows are stored uncompressed, because their compressed size would depend on offsets that
  // in turn depend on that size.
  auto firstXref = [&](const std::string& rows, int64_t t) {
    return std::to_string(firstXref_) + " 0 obj\n<</Type/XRef/Size " + std::to_string(total_) +
           "/Index[" + std::to_string(linNum_) + " " + std::to_string(firstCount) + "]/W[1 4 2]" +
           entries + "/Prev " + padded(t) + "/Length " + std::to_string(rows.size()) +
           ">>\nstream\n" + rows + "\nendstream\nendobj\nstartxref\n0\n%%EOF\n";
  };
  // Seven bytes per row, matching the widths 1, 4 and 2 in /W.
  const std::string blankRows(size_t(firstCount) * 7, '\0');
  const int64_t linAt = static_cast<int64_t>(header.size());
  const int64_t firstXrefAt = linAt + static_cast<int64_t>(linDict(0, 0, 0, 0, 0).size());
  const int64_t prefixLen = firstXrefAt + static_cast<int64_t>(firstXref(blankRows, 0).size());

  // Offsets as if there were no hint stream.
  int64_t at = prefixLen;
  for (const std::vector<int>* part : {&opening_, &firstPage_, &otherPages_, &shared_, &rest_})
    for (const int u : *part) {
      units_[size_t(u)].at = at;
      at += static_cast<int64_t>(units_[size_t(u)].bytes.size());
    }
  // The hint stream follows the opening part, so its own offset does not depend on its length.
  int64_t hintAt = prefixLen;
  for (const int u : opening_)
    hintAt += static_cast<int64_t>(units_[size_t(u)].bytes.size());
  const int64_t mainAt = at;
  // Reads the offset at the time of the call: without the hint stream until the shift below, real
  // after it.
  auto end = [&](int u) {
    return units_[size_t(u)].at + static_cast<int64_t>(units_[size_t(u)].bytes.size());
  };

  // Entries of the shared object table by unit, -1 for units outside it. With five units in the
  // first page's part, the first unit of shared_ is entry 5.
  std::vector<int> sharedIndex(units_.size(), -1);
  SharedTable shared;
  shared.firstPageEntries = static_cast<int>(firstPage_.size());
  for (const std::vector<int>* part : {&firstPage_, &shared_})
    for (const int u : *part) {
      sharedIndex[size_t(u)] = static_cast<int>(shared.lengths.size());
      shared.lengths.push_back(static_cast<int64_t>(units_[size_t(u)].bytes.size()));
    }
  if (!shared_.empty()) {
    shared.firstObject = units_[size_t(shared_[0])].newNum;
    shared.firstOffset = units_[size_t(shared_[0])].at;
  }
  std::vector<PageHint> pageHints(pages_.size());
  // Where the current page's units begin in otherPages_. With counts of 5, 3 and 4, the second
  // page takes entries 0 to 2 and the third 3 to 6.
  size_t in7 = 0;
  for (size_t i = 0; i < pages_.size(); ++i) {
    PageHint& h = pageHints[i];
    h.objects = pageObjects_[i];
    const std::vector<int>& part = i == 0 ? firstPage_ : otherPages_;
    const size_t from = i == 0 ? 0 : in7;
    for (size_t k = from; k < from + size_t(h.objects); ++k)
      h.length += static_cast<int64_t>(units_[size_t(part[k])].bytes.size());
    // The first page lists no shared entries, as its part already holds all its units.
    if (i > 0) {
      in7 += size_t(h.objects);
      for (const int u : userUnits_[i])
        if (units_[size_t(u)].users.size() > 1 && sharedIndex[size_t(u)] >= 0)
          h.shared.push_back(sharedIndex[size_t(u)]);
    }
  }
  OutlineHint outline;
  if (outlineUnit_ >= 0) {
    outline.firstObject = units_[size_t(outlineUnit_)].newNum;
    outline.firstOffset = units_[size_t(outlineUnit_)].at;
    outline.objects = 0;
    for (const Unit& unit : units_)
      outline.objects += unit.place == Place::Outlines ? 1 : 0;
    // The stretch runs to the furthest end of any unit the outline uses, so it can go beyond the
    // units counted above.
    int64_t last = end(outlineUnit_);
    if (outlinesUser_ >= 0)
      for (const int u : userUnits_[size_t(outlinesUser_)])
        last = std::max(last, end(u));
    outline.length = last - outline.firstOffset;
  }
  PackedHints packed;
  // Has to run before the offsets are shifted, since the tables take them as if the hint stream
  // were absent.
  if (!packHints(pageHints, units_[size_t(firstPage_[0])].at, shared,
                 outlineUnit_ >= 0 ? &outline : nullptr, &packed))
    return false;
  // The positions given in /S refer to the table data before this compression.
  const std::string hintBody = deflated(ctx_, packed.bytes);
  std::string hint = std::to_string(hintNum_) + " 0 obj\n<</S " + std::to_string(packed.sharedAt);
  if (packed.outlineAt)
    hint += "/O " + std::to_string(packed.outlineAt);
  hint += "/Filter/FlateDecode/Length " + std::to_string(hintBody.size()) + ">>\nstream\n" +
          hintBody + "\nendstream\nendobj\n";
  // Everything behind the hint stream moves by this much; the opening part stands before it and
  // stays. With the hint stream at 5000 and 300 bytes long, the first page moves from 5000 to
  // 5300.
  const int64_t hintLen = static_cast<int64_t>(hint.size());

  // Real offsets from here on.
  for (const std::vector<int>* part : {&firstPage_, &otherPages_, &shared_, &rest_})
    for (const int u : *part)
      units_[size_t(u)].at += hintLen;
  const int64_t firstPageEnd = end(firstPage_.back());
  const int64_t mainXrefAt = mainAt + hintLen;

  std::vector<XrefRow> rows;
  // Object 0, the head of the free list, with the generation PDF gives it.
  rows.push_back({0, 0, 0, 65535});
  for (const std::vector<int>* part : {&otherPages_, &shared_, &rest_})
    for (const int u : *part)
      rows.push_back({units_[size_t(u)].newNum, 1, units_[size_t(u)].at, 0});
  // Rows carry no numbers in the file, and /Index declares one run from 0, so this must follow the
  // order of number() exactly: units, this section, then members.
  rows.push_back({mainXref_, 1, mainXrefAt, 0});
  for (const std::vector<int>* part : {&otherPages_, &shared_, &rest_})
    for (const int u : *part) {
      const Unit& unit = units_[size_t(u)];
      for (size_t i = 0; i < unit.members.size(); ++i)
        rows.push_back({newNum_[size_t(unit.members[i])], 2, unit.newNum, static_cast<int>(i)});
    }
  const int width = mainXrefAt > kLargest ? 8 : 4;
  std::string data;
  for (const XrefRow& r : rows)
    putRow(data, r.type, r.field2, r.field3, width);
  const std::string mainBody = deflated(ctx_, data);
  const std::string mainXref =
      std::to_string(mainXref_) + " 0 obj\n<</Type/XRef/Size " + std::to_string(secondSize_) +
      "/Index[0 " + std::to_string(secondSize_) + "]/W[1 " + std::to_string(width) +
      " 2]/Filter/FlateDecode/Length " + std::to_string(mainBody.size()) + ">>\nstream\n" +
      mainBody + "\nendstream\nendobj\nstartxref\n" + std::to_string(firstXrefAt) + "\n%%EOF\n";
  const int64_t fileLen = mainXrefAt + static_cast<int64_t>(mainXref.size());
  // Beyond this an offset would fit neither the four bytes of a first section row nor the ten
  // characters of a padded number.
  if (fileLen > kLargest)
    return false;

  // Same order as number(): the parameter dictionary, this section, the opening part, the hint
  // stream, the first page, then the members of their streams.
  std::string firstRows;
  putRow(firstRows, 1, linAt, 0, 4);
  putRow(firstRows, 1, firstXrefAt, 0, 4);
  for (const int u : opening_)
    putRow(firstRows, 1, units_[size_t(u)].at, 0, 4);
  putRow(firstRows, 1, hintAt, 0, 4);
  for (const int u : firstPage_)
    putRow(firstRows, 1, units_[size_t(u)].at, 0, 4);
  for (const std::vector<int>* part : {&opening_, &firstPage_})
    for (const int u : *part) {
      const Unit& unit = units_[size_t(u)];
      for (size_t i = 0; i < unit.members.size(); ++i)
        putRow(firstRows, 2, unit.newNum, static_cast<int>(i), 4);
    }
  const std::string prefix = header + linDict(fileLen, hintAt, hintLen, firstPageEnd, mainXrefAt) +
                             firstXref(firstRows, mainXrefAt);
  // All offsets were counted from a prefix of prefixLen bytes; any other size would make every one
  // of them point to the wrong place.
  if (static_cast<int64_t>(prefix.size()) != prefixLen || firstRows.size() != blankRows.size())
    return false;

  // The first write to fd. Every test that can return false lies before it, so a refused document
  // leaves nothing written here.
  PdfOut out(fd, 0);
  out.put(prefix);
  for (const int u : opening_)
    out.put(units_[size_t(u)].bytes);
  out.put(hint);
  for (const std::vector<int>* part : {&firstPage_, &otherPages_, &shared_, &rest_})
    for (const int u : *part) {
      out.put(units_[size_t(u)].bytes);
      // Swapping with an empty string really frees the memory, where clear() may keep it.
      std::string().swap(units_[size_t(u)].bytes);
    }
  out.put(mainXref);
  out.flush();
  return true;
}

bool Linearizer::run(int fd)
{
  muTry(ctx_, [&](fz_context* c) { len_ = pdf_xref_len(c, pdf_); });
  pdf_obj* trailer = pdf_trailer(ctx_, pdf_);
  root_ = pdf_dict_get(ctx_, trailer, PDF_NAME(Root));
  rootNum_ = pdf_to_num(ctx_, root_);
  if (!pdf_is_indirect(ctx_, root_) || !pdf_is_dict(ctx_, root_) || rootNum_ <= 0 ||
      rootNum_ >= len_)
    return false;
  nodes_.resize(size_t(len_));
  objUsers_.assign(size_t(len_), {});
  // Walk numbers start at 1, so -1 matches none of them.
  stamp_.assign(size_t(len_), -1);
  if (!readPageTree() || !readObjects())
    return false;
  pdf_obj* mode = pdf_dict_get(ctx_, root_, PDF_NAME(PageMode));
  pdf_obj* outlines = pdf_dict_get(ctx_, root_, PDF_NAME(Outlines));
  const int outlinesNum = pdf_to_num(ctx_, outlines);
  // Needs the kinds set by readObjects(): an outline that could not be read has no unit to move
  // forward.
  outlinesFirst_ = pdf_name_eq(ctx_, mode, PDF_NAME(UseOutlines)) &&
                   pdf_is_indirect(ctx_, outlines) && outlinesNum > 0 && outlinesNum < len_ &&
                   nodes_[size_t(outlinesNum)].kind != 0;
  walkAll();
  if (!makeUnits() || !placeUnits())
    return false;
  // The text contains the new numbers, and the layout needs the size of the text, which settles
  // the order of these three calls.
  number();
  serialize();
  return layOut(fd);
}

} // namespace

// False means the document does not suit this form, and the caller finds nothing written to fd by
// this call.
bool writeLinear(fz_context* ctx, pdf_document* pdf, int fd)
{
  Linearizer l(ctx, pdf);
  return l.run(fd);
}

} // namespace folvane::dd
