/*
 * Fills the controls of the Initial View page from the page's own copy of the view and reads them
 * back on request. setInitalViewInfo() takes the copy and derives the page label and zoom item,
 * while the contents of the controls wait for the first show event, when loadView() fills them
 * once. initalViewInfo() later writes the controls into the copy, checks the page entry and
 * returns a clone, or null when the entry is refused. Full screen acts on the copy at once,
 * because it fixes the layout. List positions double as the stored numbers, except for zoom, which
 * is translated both ways.
 */
#include "DocInfo/YDocInitialViewController.h"

#include "Common/LocalizedString.h"
#include "Common/YSPageLabels.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocPerm.h"
#include "DocInfo/YDocInfoInitialView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

// The position is the stored number: fill() selects by initView and initalViewInfo() writes the
// index back. An initView of 2 shows the third text, so reordering the keys would change what
// saved numbers mean.
constexpr const char* kNavigationKeys[] = {"IDS_DOCUINFO_INITVIEW_SHOW_PAGE_ONLY",
                                           "IDS_DOCUINFO_INITVIEW_SHOW_PAGE_AND_BOOKMARKS",
                                           "IDS_DOCUINFO_INITVIEW_SHOW_PAGE_AND_THUMBNAILS",
                                           "IDS_DOCUINFO_INITVIEW_SHOW_PAGE_AND_ATTACHMENTS"};
// Positions are stored numbers here too. Single page has to stay at item 1, because the
// full-screen code sets the layout to 1 and selects that item.
constexpr const char* kLayoutKeys[] = {"IDS_DOCUINFO_INITVIEW_LAYOUT_DEFAULT",
                                       "IDS_DOCUINFO_INITVIEW_LAYOUT_SINGLE_PAGE",
                                       "IDS_DOCUINFO_INITVIEW_LAYOUT_CONTINUOUS",
                                       "IDS_DOCUINFO_INITVIEW_LAYOUT_FACING",
                                       "IDS_DOCUINFO_INITVIEW_LAYOUT_CONTINUOUS_FACING",
                                       "IDS_DOCUINFO_INITVIEW_LAYOUT_FACING_COVERPAGE",
                                       "IDS_DOCUINFO_INITVIEW_LAYOUT_CONTINUOUS_FACING_COVERPAGE"};
// Items 5 on are the zoom steps, in order.
constexpr const char* kZoomKeys[] = {"IDS_DOCUINFO_INITVIEW_ZOOM_DEFAULT",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_FIT_PAGE",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_FIT_WIDTH",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_FIT_HEIGHT",
                                     "IDS_ZOOM_FIT_VISIBLE",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_8_33",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_12_5",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_25",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_50",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_75",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_100",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_125",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_150",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_200",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_300",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_400",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_800",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_1600",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_3200",
                                     "IDS_DOCUINFO_INITVIEW_ZOOM_6400"};
// Turns a list item into a zoom step and back: item 5 is g_fZoom[0] and item 19, the last, is
// g_fZoom[14].
constexpr int32_t kFirstZoomStep = 5;
// Ties the texts to the values: a step added to g_fZoom without a key here, or the other way
// round, stops the build instead of shifting the zoom values against their names.
static_assert(std::size(kZoomKeys) == kFirstZoomStep + g_fZoom.size());

// Clears the list first, so a second call does not append the texts again.
template <size_t N> void fill(QComboBox* list, const char* const (&keys)[N], int32_t selected)
{
  list->clear();
  for (const char* key : keys)
    list->addItem(text(key));
  // A number outside the list shows no selection: with the seven layouts, 6 selects the last and 7
  // gives -1.
  list->setCurrentIndex(selected >= 0 && selected < static_cast<int32_t>(N) ? selected : -1);
}

} // namespace

YDocInitialViewController::YDocInitialViewController(QWidget* parent) : YDocInitialViewPage(parent)
{
  setObjectName(QStringLiteral("YDocInitialViewController"));
  setWindowTitle(text("IDS_DOCUINFO_INITIAL_VIEW"));
  // The controls are children of their group box and the boxes are children of the page, so Qt
  // deletes them with it.
  auto* documentBox = new QGroupBox(text("IDS_DOCINFO_INITVIEW_LAYOUT_AND_MAGNIFICATION"), this);
  docDisplayPopupBtn_ = new QComboBox(documentBox);
  pageLayoutPupupBtn_ = new QComboBox(documentBox);
  zoomPopupBtn_ = new QComboBox(documentBox);
  gotoPageField_ = new QLineEdit(documentBox);
  gotoPageField_->setObjectName(QStringLiteral("gotoPageField"));
  numOfPagesLabel_ = new QLabel(documentBox);
  auto* grid = new QGridLayout(documentBox);
  grid->addWidget(new QLabel(text("IDS_DOCINFO_INITVIEW_NAVIGATION"), documentBox), 0, 0);
  // The lists span three columns because the last row needs them singly, for the page field, the
  // word between and the page count.
  grid->addWidget(docDisplayPopupBtn_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(text("IDS_DOCINFO_INITVIEW_PAGE_LAYOUT"), documentBox), 1, 0);
  grid->addWidget(pageLayoutPupupBtn_, 1, 1, 1, 3);
  grid->addWidget(new QLabel(text("IDS_DOCINFO_INITVIEW_MAGNIFICATION"), documentBox), 2, 0);
  grid->addWidget(zoomPopupBtn_, 2, 1, 1, 3);
  grid->addWidget(new QLabel(text("IDS_DOCINFO_INITVIEW_OPEN_TO_PAGE"), documentBox), 3, 0);
  grid->addWidget(gotoPageField_, 3, 1);
  grid->addWidget(new QLabel(text("IDS_DOCINFO_INITVIEW_OF"), documentBox), 3, 2);
  grid->addWidget(numOfPagesLabel_, 3, 3);

  auto* windowBox = new QGroupBox(text("IDS_DOCINFO_INITVIEW_WINDOW_OPTIONS"), this);
  windowResizeChkBtn_ = new QCheckBox(text("IDS_DOCINFO_INITVIEW_RESIZE"), windowBox);
  windowCenterChkBtn_ = new QCheckBox(text("IDS_DOCINFO_INITVIEW_CENTER"), windowBox);
  windowFullScreenChkBtn_ = new QCheckBox(text("IDS_DOCINFO_INITVIEW_FULL_SCREEN"), windowBox);
  windowDisplayPopupBtn_ = new QComboBox(windowBox);
  auto* windowGrid = new QGridLayout(windowBox);
  windowGrid->addWidget(windowResizeChkBtn_, 0, 0, 1, 2);
  windowGrid->addWidget(windowCenterChkBtn_, 1, 0, 1, 2);
  windowGrid->addWidget(windowFullScreenChkBtn_, 2, 0, 1, 2);
  windowGrid->addWidget(new QLabel(text("IDS_DOCINFO_INITVIEW_SHOW"), windowBox), 3, 0);
  windowGrid->addWidget(windowDisplayPopupBtn_, 3, 1);

  auto* box = new QVBoxLayout(this);
  box->addWidget(documentBox);
  box->addWidget(windowBox);
  box->addStretch(1);
  // clicked comes from the user's action and not from setChecked(), so filling the box in
  // loadView() does not run the full-screen action.
  connect(windowFullScreenChkBtn_, &QCheckBox::clicked, this, [this] { onFullScreenAction(); });
}

YDocInitialViewController::~YDocInitialViewController() = default;

// Types 1 to 4 are their own item numbers, -1 is item 0, and type 0 is looked up by its value.
// initalViewInfo() does the reverse, so a change to one mapping needs the same change in the
// other.
int32_t YDocInitialViewController::zoomItemFor(int32_t zoomType, float zoom, int32_t current)
{
  if (zoomType >= 1 && zoomType <= 4)
    return zoomType;
  if (zoomType == -1)
    return 0;
  if (zoomType != 0)
    return current;
  // The comparison is exact. It finds the values this page stores, since those are taken from the
  // same table.
  for (size_t i = 0; i < g_fZoom.size(); ++i)
    if (g_fZoom[i] == zoom)
      return kFirstZoomStep + static_cast<int32_t>(i);
  // A value that is not in the table selects the last item, 5 + 15 - 1 = 19.
  return kFirstZoomStep + static_cast<int32_t>(g_fZoom.size()) - 1;
}

// Call this before the page is first shown. A later call replaces the copy and the enabled states,
// but loadView() does not fill the controls a second time.
void YDocInitialViewController::setInitalViewInfo(const std::shared_ptr<YDocInfoInitialView>& view)
{
  const DVDoc active = DVAppGetActiveDoc();
  // Built before the view is looked at, so pageLabels_ exists even when the view is null.
  pageLabels_ = std::make_unique<YSPageLabels>(active ? DVDocGetDDDoc(active) : nullptr);
  YDocInitialViewPage::setInitalViewInfo(view);
  if (!view_)
    return;
  strPageNumber_ = pageLabels_->getLabelText(view_->pageNum);
  // zoomCurSel_ goes in as the fallback, so a zoom type the page does not know leaves the earlier
  // item in place.
  zoomCurSel_ = zoomItemFor(view_->zoomType, view_->zoom, zoomCurSel_);
  setCtrlStateByDoc();
}

// Asks again at each call and keeps no result, so the controls follow the permission as it stands
// at that moment.
bool YDocInitialViewController::editable() const
{
  return DVDocPermRequest(DVAppGetActiveDoc(), 1, 4) != 0;
}

// Sets more than the enabled states: with full screen on, it also changes the layout in the page's
// copy, which initPopupBtns() then shows.
void YDocInitialViewController::setCtrlStateByDoc()
{
  const bool enabled = editable();
  // Full screen shows one page at a time.
  if (view_ && view_->fullScreen)
    view_->layout = 1;
  for (QWidget* control :
       {static_cast<QWidget*>(windowDisplayPopupBtn_), static_cast<QWidget*>(windowResizeChkBtn_),
        static_cast<QWidget*>(windowCenterChkBtn_), static_cast<QWidget*>(windowFullScreenChkBtn_),
        static_cast<QWidget*>(docDisplayPopupBtn_), static_cast<QWidget*>(zoomPopupBtn_),
        static_cast<QWidget*>(gotoPageField_)})
    control->setEnabled(enabled);
  // Handled apart from the loop because this list has a second condition: full screen locks it
  // even when editing is permitted.
  pageLayoutPupupBtn_->setEnabled(enabled && !(view_ && view_->fullScreen));
}

// Without a view the lists show the defaults of a fresh YDocInfoInitialView, so they are never
// left without items.
void YDocInitialViewController::initPopupBtns()
{
  const YDocInfoInitialView empty;
  const YDocInfoInitialView& v = view_ ? *view_ : empty;
  fill(docDisplayPopupBtn_, kNavigationKeys, v.initView);
  fill(pageLayoutPupupBtn_, kLayoutKeys, v.layout);
  fill(zoomPopupBtn_, kZoomKeys, zoomCurSel_);
  windowDisplayPopupBtn_->clear();
  windowDisplayPopupBtn_->addItems({text("IDS_DOCUINFO_INITVIEW_SHOW_FILE_NAME"),
                                    text("IDS_DOCUINFO_INITVIEW_SHOW_DOCUMENT_TITLE")});
  // Only 1 selects the document title. Any other number shows the file name, so this list is not
  // left blank as fill() might leave it.
  windowDisplayPopupBtn_->setCurrentIndex(v.displayDocTitle == 1 ? 1 : 0);
}

// Runs in full only once. Changing tabs hides and shows the page again, and without the guard each
// return would replace the user's edits with the values of the copy.
void YDocInitialViewController::loadView()
{
  if (viewLoaded_)
    return;
  viewLoaded_ = true;
  initPopupBtns();
  setCtrlStateByDoc();
  if (view_ && pageLabels_) {
    // The argument is an index from 0, so a document of 10 pages asks with 9.
    strNumOfPages_ = pageLabels_->getLastPageLabelText(view_->numofPages - 1);
    numOfPagesLabel_->setText(strNumOfPages_);
    gotoPageField_->setText(strPageNumber_);
    windowResizeChkBtn_->setChecked(view_->fitWindow);
    windowCenterChkBtn_->setChecked(view_->centerWindow);
    windowFullScreenChkBtn_->setChecked(view_->fullScreen);
  }
  // Has to follow setCtrlStateByDoc(), which would enable the box again for an editable document.
  if (inPackage_)
    windowFullScreenChkBtn_->setEnabled(false);
}

// Writes the choice to the copy at once, so that setCtrlStateByDoc() and this method work from the
// same full-screen state.
void YDocInitialViewController::onFullScreenAction()
{
  if (!view_)
    return;
  view_->fullScreen = windowFullScreenChkBtn_->isChecked();
  pageLayoutPupupBtn_->setEnabled(!view_->fullScreen && editable());
  // The earlier layout is not kept: switching full screen off unlocks the list but leaves single
  // page selected.
  if (view_->fullScreen) {
    view_->layout = 1;
    pageLayoutPupupBtn_->setCurrentIndex(1);
  }
}

std::shared_ptr<YDocInfoInitialView> YDocInitialViewController::initalViewInfo()
{
  // Before the first show the lists are empty and report index -1, so reading them would spoil the
  // copy. A page the user never opened hands back its view without reading the controls.
  if (!viewLoaded_ || !view_)
    return view_;
  YDocInfoInitialView& v = *view_;
  v.initView = docDisplayPopupBtn_->currentIndex();
  v.layout = pageLayoutPupupBtn_->currentIndex();
  v.pageNum = gotoPageField_->text().toInt();
  v.fitWindow = windowResizeChkBtn_->isChecked();
  v.centerWindow = windowCenterChkBtn_->isChecked();
  v.fullScreen = windowFullScreenChkBtn_->isChecked();
  v.displayDocTitle = windowDisplayPopupBtn_->currentIndex();
  zoomCurSel_ = zoomPopupBtn_->currentIndex();
  strPageNumber_ = gotoPageField_->text();

  int32_t pageNo = 0;
  // The entry is read as a page label, so the labels turn it into a page number. A refused entry
  // gets the focus, and the null result keeps the dialog open for another try.
  if (!pageLabels_ || !pageLabels_->checkPageNoWithTips(strPageNumber_, &pageNo)) {
    gotoPageField_->setFocus();
    return nullptr;
  }
  // The labels may count the pages differently from the model.
  if (pageNo < 1 || pageNo > v.numofPages)
    return nullptr;
  // The accepted number counts from 1 and the model from 0: in a document of 10 pages, 10 is
  // stored as 9 and 11 is refused above.
  v.pageNum = pageNo - 1;
  // The reverse of zoomItemFor(): item 0 gives type -1, items 1 to 4 give their own number, and
  // item 7 gives type 0 with g_fZoom[2]. With nothing selected (-1) no branch applies, and type
  // and value stay as they were.
  if (zoomCurSel_ == 0) {
    v.zoomType = -1;
  } else if (zoomCurSel_ >= 1 && zoomCurSel_ < kFirstZoomStep) {
    v.zoomType = zoomCurSel_;
  } else if (zoomCurSel_ >= kFirstZoomStep) {
    v.zoomType = 0;
    v.zoom = g_fZoom[static_cast<size_t>(zoomCurSel_ - kFirstZoomStep)];
  }
  // A clone, so that later edits on the page do not reach the object the caller now holds.
  return v.clone();
}

void YDocInitialViewController::showEvent(QShowEvent* event)
{
  // Qt sends this event just before the page appears, so the controls are filled by the time the
  // user sees them.
  loadView();
  YDocInitialViewPage::showEvent(event);
}
