// Documents with notes for the note pop-up tests, shown in frame windows,
// and in-process stand-ins for the outside tables the note editor calls.
#pragma once

#include "ActionTestBase.h"
#include "BuildinAnnot/BuildinAnnot.h"
#include "BuildinAnnot/YPopupMgr.h"
#include "Common/StringConv.h"
#include "DVAPI/DVAnnotHandler.h"
#include "DVAPI/DVDocView.h"
#include "DVAPI/DVPageViewAnnot.h"
#include "DVAPI/DVPageViewImpl.h"
#include "DVAPI/DVPageViewNav.h"
#include "DVAPI/DVPopupProcs.h"
#include "Document/YSDoc.h"
#include "Fixtures.h"
#include "Notification/YSNotifications.h"
#include "PageView/YSCurrentPainter.h"
#include "PageView/YSPageView.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/errors.h>
#include <folvane/hft.h>

#include <QPainter>
#include <QPixmap>

#include <string>
#include <vector>

namespace note_test {

inline DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

// The annotations of the first page in their order there.
inline std::vector<DDAnnot> pageAnnots(DDDoc pd, int32_t page = 0)
{
  std::vector<DDAnnot> annots;
  DDPage p = DDDocAcquirePage(pd, page);
  for (int32_t i = 0; i < DDPageGetNumAnnots(p); ++i)
    annots.push_back(DDPageGetAnnot(p, i));
  DDPageRelease(p);
  return annots;
}

inline void putString(DabDoc dab, DDAnnot annot, const char* key, const std::string& value)
{
  DabDictPut(DDAnnotGetDabObj(annot), atom(key),
             DabNewString(dab, 0, value.data(), int32_t(value.size())));
}

inline void putAnnot(DDAnnot annot, const char* key, DDAnnot target)
{
  DabDictPut(DDAnnotGetDabObj(annot), atom(key), DDAnnotGetDabObj(target));
}

inline DDAnnot addAnnot(DDPage page, const char* subtype, double l, double b, double r, double t)
{
  const _t_DUFixedRect rect{FloatToDUFixed(l), FloatToDUFixed(t), FloatToDUFixed(r),
                            FloatToDUFixed(b)};
  return DDPageAddNewAnnot(page, DD_ANNOT_INDEX_END, atom(subtype), &rect);
}

// Indexes of the note file's first page.
enum NoteIndex { kNote, kPopup, kReply1, kReply1Popup, kReply2, kReply2Popup, kReply3, kCount };

// A Text note with its open pop-up and two replies, the first answered by
// a third; `pages` pages.
inline std::string writeNotes(const std::string& path, int pages, bool open = true)
{
  tessarin::test::makePdf(path, pages);
  document_test::editFile(path, [&](DDDoc pd, DabDoc dab, DabObj) {
    DDPage page = DDDocAcquirePage(pd, 0);
    const DDAnnot note = addAnnot(page, "Text", 50, 700, 70, 720);
    const DDAnnot popup = addAnnot(page, "Popup", 100, 500, 320, 650);
    const DDAnnot reply1 = addAnnot(page, "Text", 50, 600, 70, 620);
    const DDAnnot reply1Popup = addAnnot(page, "Popup", 100, 300, 320, 450);
    const DDAnnot reply2 = addAnnot(page, "Text", 50, 500, 70, 520);
    const DDAnnot reply2Popup = addAnnot(page, "Popup", 100, 100, 320, 250);
    const DDAnnot reply3 = addAnnot(page, "Text", 50, 400, 70, 420);
    putString(dab, note, "Contents", "Note text");
    putString(dab, note, "T", "Ann");
    putString(dab, note, "Subj", "Check");
    putAnnot(note, "Popup", popup);
    putAnnot(popup, "Parent", note);
    DabDictPut(DDAnnotGetDabObj(popup), atom("Open"), DabNewBoolean(dab, 0, open ? 1 : 0));
    putString(dab, reply1, "Contents", "First reply");
    putAnnot(reply1, "IRT", note);
    putAnnot(reply1, "Popup", reply1Popup);
    putAnnot(reply1Popup, "Parent", reply1);
    putString(dab, reply2, "Contents", "Second reply");
    putAnnot(reply2, "IRT", note);
    putAnnot(reply2, "Popup", reply2Popup);
    putAnnot(reply2Popup, "Parent", reply2);
    putString(dab, reply3, "Contents", "Answer");
    putAnnot(reply3, "IRT", reply1);
    DDPageRelease(page);
  });
  return path;
}

inline QString stringEntry(DDAnnot annot, const char* key)
{
  const DabObj value = DabDictGet(DDAnnotGetDabObj(annot), atom(key));
  return DabObjGetType(value) == DAB_T_STRING ? NSStringFromCosString(value) : QString();
}

// What the page view does for its annotations when it draws: the ones it
// lists, each through its handler, with a painter current.
inline void drawAnnots(DVPageView view, int32_t page = 0)
{
  QPixmap target(10, 10);
  QPainter painter(&target);
  YSPainterScope scope(&painter);
  std::vector<DDAnnot> annots;
  DVPageViewGetSortAnnots(view, page, &annots);
  for (DDAnnot annot : annots) {
    DVAnnotHandler handler = DVAnnotGetHandler(annot);
    if (handler && handler->Draw)
      handler->Draw(handler, annot, view);
  }
}

// A table served in this process under a name, for as long as it lives.
class ServedTable {
public:
  ServedTable(const char* name, uint32_t entries)
  {
    server_ = HFTServerNew(
        name,
        [](HFTServer, uint32_t, void* self) -> HFT {
          return static_cast<ServedTable*>(self)->table_;
        },
        nullptr, this);
    table_ = HFTNew(server_, entries);
  }
  ~ServedTable()
  {
    HFTDestroy(table_);
    HFTServerDestroy(server_);
  }
  ServedTable(const ServedTable&) = delete;
  ServedTable& operator=(const ServedTable&) = delete;

  template <class Proc> void set(uint32_t entry, Proc proc)
  {
    HFTReplaceEntry(table_, entry, reinterpret_cast<void*>(proc), 0);
  }

private:
  HFTServer server_ = nullptr;
  HFT table_ = nullptr;
};

// The "RARA:Annot" table with entry 8 recording the texts it stores, or
// raising while `fail` is set.
class FakeAnnotTable {
public:
  FakeAnnotTable()
  {
    current() = this;
    table_.set(8, &storeText);
  }
  ~FakeAnnotTable() { current() = nullptr; }

  std::vector<QString> stored;
  bool fail = false;

private:
  static FakeAnnotTable*& current()
  {
    static FakeAnnotTable* table = nullptr;
    return table;
  }
  static void storeText(DDPage, DDAnnot, const uint16_t* text)
  {
    FakeAnnotTable* self = current();
    if (self->fail)
      DURaise(2);
    self->stored.push_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(text)));
  }

  ServedTable table_{"RARA:Annot", 9};
};

class NoteTest : public action_test::ShownDocumentTest {
protected:
  void SetUp() override
  {
    ShownDocumentTest::SetUp();
    static const bool started = [] {
      // The document model's annotation handlers close and move notes.
      RegisterNotifications();
      InitBuildinAnnot();
      return true;
    }();
    (void)started;
  }

  YSDoc* openNotes(int pages = 1, bool open = true)
  {
    doc_ = openShown(writeNotes(folder() + "/notes.pdf", pages, open));
    if (!doc_)
      return nullptr;
    view_ = DVDocGetPageView(doc_->dvDoc());
    annots_ = pageAnnots(doc_->getPDDoc());
    return doc_;
  }

  YPageViewPopup* map() { return YPopupMgr::sharedInstance().mapWithPageView(view_); }

  DDAnnot annot(int index) const { return annots_.at(size_t(index)); }

  YSDoc* doc_ = nullptr;
  DVPageView view_ = nullptr;
  std::vector<DDAnnot> annots_;
};

} // namespace note_test
