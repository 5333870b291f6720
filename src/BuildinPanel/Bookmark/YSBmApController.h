// The appearance page of the bookmark property sheet: the text style and
// colour of the selected bookmarks, "varies" where they differ. A change
// applies to every shown bookmark as one undo step naming only the
// bookmarks that changed.
#pragma once

#include "BuildinPanel/Bookmark/YSBookmarkHooks.h"

#include <QColor>
#include <QList>
#include <QWidget>

class KeyboardNavigationComboBox;
class QLabel;
class YSColorButton;

class YSBmApController : public QWidget, public YSBmPropertyPage {
  Q_OBJECT

public:
  explicit YSBmApController(QWidget* parent = nullptr);
  ~YSBmApController() override;

  void setEnabled(bool enabled) override;
  void setData(DVDoc doc, const QList<DDBookmark>& bookmarks) override;
  void onChange(DVDoc doc, DDBookmark bookmark) override;

  bool isEnabled() const { return enabled_; }
  void updateState();
  void popupStyleClicked();
  void colorChanged();
  void setStyle(bool bold, bool italic);
  void setColor(const QColor& color);

  KeyboardNavigationComboBox* popupStyle() const { return popupStyle_; }
  YSColorButton* btnColor() const { return btnColor_; }

private:
  QLabel* labelStyle_ = nullptr;
  QLabel* labelColor_ = nullptr;
  KeyboardNavigationComboBox* popupStyle_ = nullptr;
  YSColorButton* btnColor_ = nullptr;
  DVDoc doc_ = nullptr;
  QList<DDBookmark> bookmarks_;
  bool enabled_ = false;
};
