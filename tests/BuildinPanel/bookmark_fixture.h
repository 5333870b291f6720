// Documents with a three-level outline for the bookmark tests, shown in
// frame windows through the real document model, and a text form of an
// outline (titles, style, colour, target page, open state) to compare
// trees by.
#pragma once

#include "BuildinPanel/Bookmark/BookmarkNotify.h"
#include "BuildinPanel/Bookmark/YSBmItem.h"
#include "BuildinPanel/Bookmark/YSBookmarkPanel.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocViewHost.h"
#include "DVAPI/YSDVPrefs.h"
#include "DocCore/BookmarkAccess.h"
#include "Document/YSDoc.h"
#include "DocumentTestSupport.h"
#include "Fixtures.h"
#include "UIDocView/YSDocViewHost.h"

#include <folvane/folvane.h>

#include <QApplication>
#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable failures for text comparisons.
inline void PrintTo(const QString& text, std::ostream* os)
{
  *os << '"' << text.toStdString() << '"';
}

namespace bookmark_test {

// One bookmark of a tree written as a flat list, each parent before its children. The first level
// must be 0, and a level may exceed the one before it by at most 1.
struct Entry {
  const char* title;
  int level; // 0 top
  int flags;
  QColor color; // invalid: none
  int page;     // -1: no action
  bool open;
};

// Chapter 1 (open) > Section 1.1 (open) > Items; Chapter 2 (closed) >
// Section 2.1 > Item; Chapter 3 alone.
inline const std::vector<Entry>& outline()
{
  // Between them the entries cover plain, bold, italic and both together, with and without a
  // colour. Pages 0 to 7 are each used once, Item 2.1.1 has no action, and Section 2.1 is open
  // inside a closed parent.
  static const std::vector<Entry> entries{
      {"Chapter 1", 0, kBookmarkBold, QColor(200, 0, 0), 0, true},
      {"Section 1.1", 1, kBookmarkItalic, QColor(), 1, true},
      {"Item 1.1.1", 2, 0, QColor(0, 0, 200), 2, false},
      {"Item 1.1.2", 2, kBookmarkBold | kBookmarkItalic, QColor(), 3, false},
      {"Section 1.2", 1, 0, QColor(0, 128, 0), 4, false},
      {"Chapter 2", 0, 0, QColor(), 5, false},
      {"Section 2.1", 1, kBookmarkBold, QColor(), 6, true},
      {"Item 2.1.1", 2, 0, QColor(), -1, false},
      {"Chapter 3", 0, kBookmarkItalic, QColor(120, 60, 0), 7, false},
  };
  return entries;
}

// Makes an action that goes to a page of the same document. The page must exist; it is held only
// while the destination is created and then released.
inline DDAction gotoPage(DDDoc pd, int page)
{
  DDPage p = DDDocAcquirePage(pd, page);
  DDViewDest dest = DDViewDestCreate(pd, p, DUAtomFromString("Fit"), nullptr, 0, 0);
  DDPageRelease(p);
  return DDActionNewFromDest(pd, dest, pd);
}

inline void addOutline(DDDoc pd, const std::vector<Entry>& entries)
{
  // The path from the root to the last bookmark added, so the entry at index n is the parent for
  // level n.
  std::vector<DDBookmark> parents{DDDocGetBookmarkRoot(pd)};
  // Keeps the bookmarks in list order so the open states can be set backwards, children before
  // their parents, once the whole tree exists.
  std::vector<std::pair<DDBookmark, bool>> made;
  for (const Entry& e : entries) {
    // Cuts the path back to the new entry's parent. After Item 1.1.2 it holds the root, Chapter 1,
    // Section 1.1 and the item; Section 1.2 has level 1, so two entries stay and Chapter 1 is the
    // parent.
    parents.resize(static_cast<size_t>(e.level) + 1);
    DDBookmark b = DDBookmarkAddNewChild(parents.back(), e.title);
    DDBookmarkSetFlags(b, e.flags);
    // An entry without a valid colour gets no colour set at all, rather than black.
    if (e.color.isValid()) {
      _t_DDColorValue c{};
      c.space = 1;
      c.value[0] = FloatToDUFixed(float(e.color.redF()));
      c.value[1] = FloatToDUFixed(float(e.color.greenF()));
      c.value[2] = FloatToDUFixed(float(e.color.blueF()));
      DDBookmarkSetColor(b, &c);
    }
    if (e.page >= 0)
      DDBookmarkSetAction(b, gotoPage(pd, e.page));
    made.emplace_back(b, e.open);
    parents.push_back(b);
  }
  // Open states last: opening counts the children already there.
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    DDBookmarkSetOpen(it->first, it->second);
}

// The target page of a bookmark's GoTo action, or -1.
inline int targetPage(DDDoc pd, DDBookmark b)
{
  // A bookmark without an action, or with a null one, ends at the check below with -1.
  const DDAction action = DDBookmarkGetAction(b);
  if (!DDActionIsValid(action))
    return -1;
  int32_t page = -1;
  DDViewDestGetAttr(DDViewDestResolve(DDActionGetDest(action), pd), &page, nullptr, nullptr,
                    nullptr);
  return page;
}

// Gives, for example, "New one[bi #005ab4 p6]" for a bold italic bookmark in that colour that goes
// to page 6. The open mark is written only when there are children, so the state of a leaf never
// makes two outlines differ.
inline QString describeOne(DDDoc pd, DDBookmark b)
{
  bool bold = false, italic = false;
  GetBookmarkTextStyle(b, &bold, &italic);
  QString text = GetBookmarkTitle(b);
  text += QString("[%1%2 %3 p%4%5]")
              .arg(bold ? "b" : "")
              .arg(italic ? "i" : "")
              .arg(GetBookmarkTextColor(b).name())
              .arg(targetPage(pd, b))
              .arg(DDBookmarkHasChildren(b) && BookmarkIsOpen(b) ? " open" : "");
  return text;
}

// The engine's outline below b.
inline QString describe(DDDoc pd, DDBookmark b)
{
  QString text;
  for (DDBookmark c = DDBookmarkGetFirstChild(b); DDBookmarkIsValid(c); c = DDBookmarkGetNext(c)) {
    text += describeOne(pd, c);
    if (DDBookmarkHasChildren(c))
      text += "{" + describe(pd, c) + "}";
    text += ";";
  }
  return text;
}

inline QString describe(DDDoc pd)
{
  return describe(pd, DDDocGetBookmarkRoot(pd));
}

// The titles of a node tree as far as it is loaded.
inline QString loadedTitles(YSBmItem* node)
{
  QString text;
  for (int i = 0; node->isLoaded() && i < node->numberOfChildren(); ++i) {
    YSBmItem* child = node->childAtIndex(i);
    text += child->title();
    if (child->isLoaded() && child->numberOfChildren() > 0)
      text += "{" + loadedTitles(child) + "}";
    text += ";";
  }
  return text;
}

// The engine's titles in the same form.
inline QString engineTitles(DDBookmark b)
{
  QString text;
  for (DDBookmark c = DDBookmarkGetFirstChild(b); DDBookmarkIsValid(c); c = DDBookmarkGetNext(c)) {
    text += GetBookmarkTitle(c);
    if (DDBookmarkHasChildren(c))
      text += "{" + engineTitles(c) + "}";
    text += ";";
  }
  return text;
}

// A notification procedure registered for the length of a scope.
class ScopedNotification {
public:
  // Takes a procedure of any signature and keeps it as an untyped pointer, so the destructor can
  // pass exactly the values used to register it.
  template <class Proc>
  ScopedNotification(int32_t index, Proc proc) : index_(index), proc_(reinterpret_cast<void*>(proc))
  {
    DVAppRegisterNotification(index_, 0, proc_, nullptr);
  }
  ~ScopedNotification() { DVAppUnregisterNotification(index_, 0, proc_, nullptr); }
  // A copy would unregister the same procedure a second time.
  ScopedNotification(const ScopedNotification&) = delete;
  ScopedNotification& operator=(const ScopedNotification&) = delete;

private:
  int32_t index_;
  void* proc_;
};

// Asking a node for its count makes it load its children, so walking the tree is all it takes.
inline void loadAll(YSBmItem* node)
{
  for (int i = 0; i < node->numberOfChildren(); ++i)
    loadAll(node->childAtIndex(i));
}

// Documents in frame windows, with the bookmark notifications registered
// for the length of each test.
class BookmarkTest : public document_test::DocumentTest {
protected:
  // The base is set up first. The earlier host and preference are kept, because both are shared by
  // the whole process and must not leak into other tests.
  void SetUp() override
  {
    DocumentTest::SetUp();
    previousHost_ = DVInstallDocViewHost(&YSDocViewHost::shared());
    savedRevision_ = YSDVPrefs::shared().bSaveRevision;
    YSDVPrefs::shared().bSaveRevision = 0;
    RegisterBookmarkNotifications();
  }
  // Runs against the order of SetUp. The earlier host comes back last, so the base still tears
  // down with the host its documents were opened under.
  void TearDown() override
  {
    UnregisterBookmarkNotifications();
    YSDVPrefs::shared().bSaveRevision = savedRevision_;
    DocumentTest::TearDown();
    DVInstallDocViewHost(previousHost_);
  }

  // Writes a new eight-page file, enough for targets 0 to 7, and adds the outline to it before it
  // is opened for the test. The same name gives the same path, so two documents open together need
  // two names.
  std::string outlineFile(const std::string& name = "outline.pdf",
                          const std::vector<Entry>& entries = outline())
  {
    const std::string path = tessarin::test::makePdf(folder() + "/" + name, 8);
    document_test::editFile(path, [&](DDDoc pd, DabDoc, DabObj) { addOutline(pd, entries); });
    return path;
  }

  // May answer null when opening fails, which the tests check before they go on.
  YSDoc* openOutline(const std::vector<Entry>& entries = outline())
  {
    YSDoc* doc = openPath(outlineFile("outline.pdf", entries));
    settle();
    return doc;
  }

  static void settle()
  {
    // Handling an event can post new ones, so a single pass may not be enough. The fixed count
    // keeps the wait bounded.
    for (int i = 0; i < 10; ++i)
      QApplication::processEvents();
  }

  // A panel of the document's outline, shown on its own.
  static std::unique_ptr<YSBookmarkPanel> shownPanel(YSDoc* doc)
  {
    // The test owns the panel. As a local of the test body it is gone before TearDown deals with
    // the document it shows.
    auto panel = std::make_unique<YSBookmarkPanel>(doc->dvDoc());
    panel->resize(320, 400);
    panel->show();
    settle();
    return panel;
  }

  static QStringList selectedTitles(YSBookmarkPanel& panel)
  {
    QStringList titles;
    for (YSBmItem* node : panel.selectedItems())
      titles.append(node->title());
    return titles;
  }

  // A position lists child indexes from the root down, so {0, 0, 1} is Item 1.1.2. One that leads
  // nowhere gives an invalid bookmark.
  static DDBookmark at(DDDoc pd, const BmPosition& pos)
  {
    return GetBookmark(DDDocGetBookmarkRoot(pd), pos);
  }

private:
  DVDocViewHost* previousHost_ = nullptr;
  uint16_t savedRevision_ = 1;
};

} // namespace bookmark_test
