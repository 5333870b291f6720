// The Fonts page of the document-properties dialog: the fonts the
// document uses, gathered in the background once the page is first shown.
#pragma once

#include "DocInfo/YDocFontTreeItem.h"
#include "DocInfo/YDocPropPages.h"

#include <memory>
#include <vector>

class QLabel;
class QTreeWidget;
class YDocFontsGathering;

class YDocFontsViewController : public YDocFontsPage {
public:
  explicit YDocFontsViewController(QWidget* parent = nullptr);
  ~YDocFontsViewController() override;

  // Starts the gathering; once only.
  void viewDidLoad();
  // A row with its percentage, or (null) the row saying there is none.
  void addFontToTree(const YDocFontTreeItem* item, int32_t percent);
  void setPercent(int32_t percent);
  // The text of a font row.
  static QString rowText(const YDocFontTreeItem& item);
  // The text of detail row index of a font.
  static QString detailText(const YDocFontTreeItem& item, int32_t index);

  bool loadFontFinish() const;
  const std::vector<YDocFontTreeItem>& fonts() const { return fonts_; }
  QTreeWidget* fontOutlineView() const { return fontOutlineView_; }
  QLabel* gatheringLabel() const { return gatheringLabel_; }
  QLabel* gatheringPercentLabel() const { return gatheringPercentLabel_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::shared_ptr<YDocFontsGathering> gathering_;
  std::vector<YDocFontTreeItem> fonts_;
  QTreeWidget* fontOutlineView_ = nullptr;
  QLabel* gatheringLabel_ = nullptr;
  QLabel* gatheringPercentLabel_ = nullptr;
};
