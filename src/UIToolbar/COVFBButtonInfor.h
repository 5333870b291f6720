// The record of one floating-bar button: the viewer tool button it shows
// and the bar's own data about it (label, icons, view of the current show,
// keeps-bar-open flag, sub-buttons, hold count).
#pragma once

#include <folvane/types.h>

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class COVFBBarInfor;
class QWidget;
class YSToolButton;
class YSMenu;
struct _t_GalleryInfo;

// The command identifier every new record takes; nothing raises it.
extern uint32_t gAccCmdID;
// Nesting depth of record executions.
extern int32_t g_nStatusCount;

class COVFBButtonInfor {
public:
  struct IconInfo {
    QImage image;
    QString name;
  };

  using ExecuteProc = void (*)(void* clientData);
  static constexpr int kProcSlots = 13;
  // Mode bits.
  static constexpr uint32_t kCompactMode = 1u << 1;
  static constexpr uint32_t kRightAlignMenu = 1u << 2;

  COVFBButtonInfor(DUAtom name, int16_t type);
  ~COVFBButtonInfor();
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

  // Slot 0 of the procedures and of their client data.
  void SetExecuteProc(ExecuteProc proc) { procs_[0] = reinterpret_cast<void*>(proc); }
  void SetExecuteData(void* data) { procData_[0] = data; }
  bool HasExecuteFunc() const { return procs_[0] != nullptr; }
  // Runs the execute procedure, when set, one level deeper in g_nStatusCount.
  void Execute();
  // A copy with count 1: the same tool button, owner, texts, procedures,
  // icons, flags and lists, and a clone of the menu.
  COVFBButtonInfor* Clone() const;

  // Holds one reference to the menu.
  void SetMenu(YSMenu* menu);
  YSMenu* GetMenu() const { return menu_; }

  // A non-zero key puts the record on the short-key list, zero takes it off.
  void SetShortKey(uint16_t key, uint16_t flags, uint16_t extra);
  uint16_t shortKey() const { return shortKey_; }

  // Icon type 2, 1, 2, 3 for index 0 to 3, else 4.
  void SetIconIndex(int32_t index);
  void SetIconType(int32_t type) { iconType_ = type; }
  // Type 1 the large icon, else the normal one.
  const IconInfo& GetIconInfo(int32_t type) const { return type == 1 ? largeIcon_ : normalIcon_; }
  QString GetIconName(int32_t type) const { return GetIconInfo(type).name; }
  int32_t GetIconIndex() const { return -1; }

  // Empty while a tooltip procedure (slot 4) computes the tip.
  QByteArray GetToolTip() const { return procs_[4] ? QByteArray() : toolTip_; }
  const QByteArray& GetLabelTip() const { return labelTip_; }
  QString GetShortCutString() const { return {}; }
  bool IsEnable() const { return true; }
  bool IsVisbile() const { return true; }
  bool GetHelpText(void*) const { return true; }
  bool IsMarked() const { return false; }
  bool ExecuteEx2() const { return false; }
  QWidget* CreatePaletteButton() const { return nullptr; }

  // The class's command callbacks, each over the record it is given.
  static void CommandExecute(COVFBButtonInfor* record) { record->Execute(); }
  static bool CommandIsEnabled(COVFBButtonInfor*) { return true; }
  static bool CommandIsMarked(COVFBButtonInfor*) { return false; }
  static bool CommandIsVisible(COVFBButtonInfor*) { return true; }
  static QByteArray CommandToolTip(COVFBButtonInfor* record) { return record->GetToolTip(); }

  // Icon names, help texts, palettes, galleries, the slider and the state
  // are not kept per record: these change nothing.
  void SetIconName(int32_t, const QString&) {}
  void SetHelpText(const QString&) {}
  void SetIconToolTips(const std::vector<QString>&) {}
  void SetPaletteIconsName(const std::vector<QString>&) {}
  void SetPaletteIcons(const std::vector<QImage>&) {}
  void SetGalleryInfo(uint32_t, _t_GalleryInfo*) {}
  void SetGallerySelectIndex(int32_t) {}
  void SetSliderPos(int32_t) {}
  void UpdateState() {}

  void SetCompactMode(bool on) { setMode(kCompactMode, on); }
  bool IsCompactMode() const { return (modeBits_ & kCompactMode) != 0; }
  void SetRightAlignMenuMode(bool on) { setMode(kRightAlignMenu, on); }
  bool IsRightAlignMenu() const { return (modeBits_ & kRightAlignMenu) != 0; }

  void SetHidden(bool hidden) { hidden_ = hidden ? 1 : 0; }
  bool IsHidden() const { return hidden_ != 0; }
  void SetCmdUISetCheck(bool on) { cmdCheck_ = on ? 1 : 0; }
  bool IsCmdUISetCheck() const { return cmdCheck_ != 0; }
  void SetDefaultQATCmd(bool on) { defaultQat_ = on ? 1 : 0; }
  bool IsDefaultQATCmd() const { return defaultQat_ != 0; }
  void SetFileMenuQatCmd(bool on) { fileMenuQat_ = on ? 1 : 0; }
  bool IsFileMenuQatCmd() const { return fileMenuQat_ != 0; }
  void SetGroupRows(int16_t rows) { groupRows_ = rows; }
  void SetSpaceWidth(int32_t width) { spaceWidth_ = width; }
  void SetCustomShortKey(const QString& key) { customShortKey_ = key; }
  void AddSubMenuToSearchTool(bool on) { searchToolSubmenu_ = on ? 1 : 0; }
  void SetGalleryResize(bool on) { galleryResize_ = on ? 1 : 0; }
  void SetBitPerPixel(int16_t bits) { bitsPerPixel_ = bits; }
  void SetDefaultCommand(int16_t command) { defaultCommand_ = command; }
  int32_t GetSliderPos() const { return sliderPos_; }
  void ClearGallery() { gallerySelection_ = 0; }
  uint32_t commandID() const { return cmdId_; }

  // Ors the bits in.
  void SetApplicationMode(uint32_t bits) { appMode_ |= bits; }
  // The record's own mode, else the parent record's (kept once read), else 0.
  uint32_t GetApplicationMode();
  void setParent(COVFBButtonInfor* parent) { parent_ = parent; }

private:
  // Member-wise; only Clone copies, and then fixes what a copy must not share.
  COVFBButtonInfor(const COVFBButtonInfor&) = default;
  void setMode(uint32_t bit, bool on) { modeBits_ = on ? modeBits_ | bit : modeBits_ & ~bit; }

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
  // Read by no operation; kept for the record's full shape.
  QByteArray unusedText_;
  QByteArray toolTip_;
  QByteArray labelTip_;
  std::array<void*, kProcSlots> procs_{};
  std::array<void*, kProcSlots> procData_{};
  int16_t unusedSetting1_ = 0;
  int16_t unusedSetting2_ = 3;
  int16_t groupRows_ = 0;
  int32_t spaceWidth_ = 0;
  int32_t gallerySelection_ = 0;
  int32_t sliderPos_ = 0;
  uint16_t shortKey_ = 0;
  uint16_t shortKeyFlags_ = 0;
  uint16_t shortKeyExtra_ = 0;
  uint32_t cmdId_ = gAccCmdID;
  int16_t hidden_ = 0;
  QString customShortKey_;
  std::map<uint32_t, _t_GalleryInfo*> gallery_;
  int16_t searchToolSubmenu_ = 1;
  uint32_t modeBits_ = 0;
  int16_t cmdCheck_ = 1;
  int16_t defaultQat_ = 0;
  int16_t fileMenuQat_ = 0;
  uint32_t appMode_ = 0;
  COVFBButtonInfor* parent_ = nullptr;
  int16_t galleryResize_ = 1;
  int16_t defaultCommand_ = 0;
  int16_t bitsPerPixel_ = 0;
  std::vector<QString> stringList1_;
  std::vector<QString> stringList2_;
  QString extraString_;
  YSMenu* menu_ = nullptr;
};

// The first record of the list named by the atom, each record searched
// with its sub-buttons; null when none.
COVFBButtonInfor* FindButtonByName(const std::vector<COVFBButtonInfor*>& records, DUAtom name);

// Leave the text as it is, "&" markers included.
void RemoveLabelPrefix(QString& text);
void RemoveToolTipPrefix(QString& text);

// Entry of the table "QuorelView": the help text of the record's tool
// button; null record or text does nothing.
void OVToolButtonSetHelpText(COVFBButtonInfor* record, const char* text);
