/*
 * Builds the Fonts page and fills its tree while a background gathering delivers rows. Showing the
 * page starts the gathering, whose callbacks run on the main thread and end in addFontToTree(),
 * which stores the item, updates the progress labels and adds the expanded row. A null item stands
 * for "no fonts" and takes the same path.
 */
#include "DocInfo/YDocFontsViewController.h"

#include "Common/LocalizedString.h"
#include "DVAPI/DVDocOpen.h"
#include "DocInfo/YDocFontsGathering.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
  return LocalizedString::Lookup(QString::fromLatin1(key));
}

QString format(const char* key, const QString& value)
{
  return text(key).replace(QStringLiteral("%@"), value);
}

} // namespace

YDocFontsViewController::YDocFontsViewController(QWidget* parent) : YDocFontsPage(parent)
{
  setObjectName(QStringLiteral("YDocFontsViewController"));
  setWindowTitle(text("IDS_DOCUINFO_FONTS"));
  auto* fontBox = new QGroupBox(text("IDS_DOCINFO_FONTS_USED"), this);
  fontOutlineView_ = new QTreeWidget(fontBox);
  fontOutlineView_->setHeaderHidden(true);
  auto* inBox = new QVBoxLayout(fontBox);
  inBox->addWidget(fontOutlineView_);
  gatheringLabel_ = new QLabel(text("IDS_DOCINFO_GATHERING_FONTS"), this);
  gatheringPercentLabel_ = new QLabel(this);
  auto* labels = new QHBoxLayout;
  labels->addWidget(gatheringLabel_);
  labels->addWidget(gatheringPercentLabel_);
  labels->addStretch(1);
  auto* box = new QVBoxLayout(this);
  box->addWidget(fontBox, 1);
  box->addLayout(labels);
}

YDocFontsViewController::~YDocFontsViewController()
{
  // The gathering runs on to its next font and then ends; the document's
  // close waits for it.
  if (gathering_)
    gathering_->stop();
}

bool YDocFontsViewController::loadFontFinish() const
{
  // True once the worker has collected its list; the rows may still be queued then, so fonts_ can
  // be shorter than the final list.
  return gathering_ && gathering_->finished();
}

void YDocFontsViewController::viewDidLoad()
{
  // showEvent() comes here at each show; a gathering already held must not list the fonts a second
  // time.
  if (gathering_)
    return;
  const DDDoc pdDoc = avDoc_ ? DVDocGetDDDoc(avDoc_) : nullptr;
  if (!pdDoc) {
    addFontToTree(nullptr, 100);
    return;
  }
  // The callbacks hold a bare this. The destructor's stop() makes those still queued return before
  // they touch the page.
  gathering_ = YDocFontsGathering::start(
      pdDoc,
      [this](const YDocFontTreeItem& item, int32_t percent) { addFontToTree(&item, percent); },
      [this](bool anyRow) {
        // A gathering that ends without rows (no fonts, none usable, or an
        // engine error) says so rather than leaving the labels up.
        if (!anyRow)
          addFontToTree(nullptr, 100);
      });
}

QString YDocFontsViewController::rowText(const YDocFontTreeItem& item)
{
  switch (item.embeded) {
  case YDocFontTreeItem::kEmbedded:
    return format("IDS_DOCINFO_FONT_EMBEDDED", item.name);
  case YDocFontTreeItem::kEmbeddedSubset:
    return format("IDS_DOCINFO_FONT_EMBEDDED_SUBSET", item.name);
  default:
    return item.name;
  }
}

QString YDocFontsViewController::detailText(const YDocFontTreeItem& item, int32_t index)
{
  // Indexed by detail kind, so the order must match YDocFontTreeItem::detail(). Without actual
  // texts, index 1 is kind 3 and takes the encoding format.
  static constexpr const char* kFormats[] = {
      "IDS_DOCINFO_FONT_TYPE", "IDS_DOCINFO_FONT_ACTUAL_FONT", "IDS_DOCINFO_FONT_ACTUAL_FONT_TYPE",
      "IDS_DOCINFO_FONT_ENCODING"};
  const int32_t kind = item.typeWithIndex(index);
  return kind < 0 ? QString() : format(kFormats[kind], item.detail(kind));
}

void YDocFontsViewController::addFontToTree(const YDocFontTreeItem* item, int32_t percent)
{
  if (item) {
    fonts_.push_back(*item);
  } else {
    YDocFontTreeItem none;
    none.name = text("IDS_DOCINFO_NOFONT");
    fonts_.push_back(none);
  }
  setPercent(item ? percent : 100);
  const YDocFontTreeItem& last = fonts_.back();
  auto* row = new QTreeWidgetItem(fontOutlineView_, {rowText(last)});
  for (int32_t i = 0; i < last.typeCount(); ++i)
    new QTreeWidgetItem(row, {detailText(last, i)});
  // Every font arrives expanded.
  row->setExpanded(true);
}

void YDocFontsViewController::setPercent(int32_t percent)
{
  gatheringPercentLabel_->setText(QString::asprintf("%d%%", percent));
  // Three rows report 33, 66 and 100: the division rounds down, so the labels stay up until the
  // last row.
  const bool shown = percent != 100;
  gatheringLabel_->setVisible(shown);
  gatheringPercentLabel_->setVisible(shown);
}

void YDocFontsViewController::showEvent(QShowEvent* event)
{
  viewDidLoad();
  YDocFontsPage::showEvent(event);
}
