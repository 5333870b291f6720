// The record of one floating-bar button: the viewer tool button it shows
// and the bar's own data about it (label, icons, view of the current show,
// keeps-bar-open flag, sub-buttons, hold count).
#pragma once

#include <folvane/types.h>

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

class COVFBBarInfor;
class QWidget;
class YSToolButton;

class COVFBButtonInfor {
public:
  struct IconInfo {
    QImage image;
    QString name;
  };

  COVFBButtonInfor(DUAtom name, int16_t type);
  ~COVFBButtonInfor();
  COVFBButtonInfor(const COVFBButtonInfor&) = delete;
  COVFBButtonInfor& operator=(const COVFBButtonInfor&) = delete;

  void AddRef() { ++refCount_; }
  // Lowers the hold count; at 0 the record frees itself.
  void Release();
  int32_t refCount() const { return refCount_; }

  // Index 0: the normal icon (type 2); 1 to 3: the large icon (type =
  // index); anything else: the large icon (type 4).
  void SetIcon(const QImage& image, int16_t sizeIndex);
  // Null image when unset.
  QImage GetIcon(uint8_t large) const;
  int32_t iconType() const { return iconType_; }

  // This record or the first match among its sub-buttons, depth first.
  COVFBButtonInfor* GetToolButtonByName(DUAtom name);
  // Not owned.
  void AddSubButton(COVFBButtonInfor* sub) { subButtons_.push_back(sub); }
  // The bar that lists the record, and its sub-buttons, recursively.
  void SetOwnBar(COVFBBarInfor* bar);
  COVFBBarInfor* ownBar() const { return ownBar_; }

  DUAtom name() const { return name_; }
  int16_t type() const { return type_; }
  YSToolButton* toolButton() const { return toolButton_; }
  void setToolButton(YSToolButton* button) { toolButton_ = button; }
  const QByteArray& label() const { return label_; }
  void setLabel(const QByteArray& label) { label_ = label; }
  // The view of the bar's current show; owned by the bar's window.
  QWidget* view() const { return view_; }
  void setView(QWidget* view) { view_ = view; }
  int16_t keepsBarOpen() const { return keepsBarOpen_; }
  void setKeepsBarOpen(int16_t keep) { keepsBarOpen_ = keep; }

private:
  int16_t type_;
  DUAtom name_;
  QByteArray label_;
  std::vector<COVFBButtonInfor*> subButtons_;
  COVFBBarInfor* ownBar_ = nullptr;
  int32_t refCount_ = 1;
  YSToolButton* toolButton_ = nullptr;
  QWidget* view_ = nullptr;
  int16_t keepsBarOpen_ = 0;
  IconInfo normalIcon_;
  IconInfo largeIcon_;
  int32_t iconType_ = 4;
};

// The first record of the list named by the atom, each record searched
// with its sub-buttons; null when none.
COVFBButtonInfor* FindButtonByName(const std::vector<COVFBButtonInfor*>& records, DUAtom name);

// Entry of the table "QuorelView": the help text of the record's tool
// button; null record or text does nothing.
void OVToolButtonSetHelpText(COVFBButtonInfor* record, const char* text);
