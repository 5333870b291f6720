// The editor of one annotation's text inside a note window: header labels,
// a text view that grows with its text, saving the text back into the
// annotation when the edit ends, spelling marks and the note's edit items.
// The note window and each reply in it derive from it.
#pragma once

#include "BuildinAnnot/YAutoExpandTextView.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QPoint;
class QVBoxLayout;
class QWidget;
class YSMenu;
class YPopupAnnotViewController;

// One spelling item of the last context menu.
struct WordAlterData {
  QPointer<class YPopupAnnotBaseViewController> pCtrl;
  int32_t start = 0;
  int32_t length = 0;
  QString strWord;
};

class YPopupAnnotBaseViewController : public QObject, public YAutoExpandTextViewDelegate {
  Q_OBJECT
public:
  // annot: the pop-up's "Parent", or the pop-up itself when it has none.
  YPopupAnnotBaseViewController(DDAnnot popup, DVPageView pageView);
  ~YPopupAnnotBaseViewController() override;

  QWidget* view() const { return view_; }
  YAutoExpandTextView* contentEdit() const { return contentEdit_; }
  QWidget* stackView() const { return stackView_; }
  DDAnnot annot() const { return annot_; }
  DDAnnot popupAnnot() const { return popupAnnot_; }
  // Null once the page view is gone.
  DVPageView pageView() const;
  // Tells the page view that its hidden note pictures changed, so that no
  // copy of a page keeps a picture that went or misses one that came.
  void notePicturesChanged();
  bool changed() const { return changed_; }

  bool isReply() const;
  virtual YPopupAnnotViewController* rootPopupController() = 0;
  virtual bool isEditHasFocus() const;
  virtual QWidget* getFocusEdit() const;
  virtual bool setFocusEdit(QWidget* view);
  QColor annotColor() const;
  bool isReadOnly() const;
  // Whether it still belongs to a live note.
  virtual bool checkValid() const { return false; }
  // The text to show; nothing for none or an engine error.
  static std::optional<QString> getAnnotContent(DDAnnot annot);

  void updateLabels();
  virtual void updateSubjextLabel();
  void updateTitleLabel();
  void updateTimeLabel();
  virtual void updateCtrlColors();
  void updateContentEdit();

  void beginEditContent();
  void saveEditText();
  void replaceCharactersInRange(int32_t start, int32_t length, const QString& text);
  void popupDelete();
  virtual void close();
  void delayClose();
  // Ends an edit in progress as losing the focus would, saving the text.
  void endEditing();

  bool needHide() const;
  void delayHideOnMouseExit();
  void onDelayHide();
  void onUnSelected();
  void delayOnUnSelected();
  void onPageViewWillDestroy();

  virtual void onDidAddPopupAnnot(DDAnnot) {}
  virtual void onWillRemovePopupAnnot(DDAnnot) {}
  virtual void onDidRemovePopupAnnot(DDAnnot) {}
  // An entry of the annotation changed (key).
  void onAnnotDidChange(DUAtom key);
  // Shows the annotation's text again when it is no longer the one last
  // loaded or saved and no edit is pending; the caret and the text's undo
  // stay when it is the same.
  void refreshContent();

  void addWaveLines();
  void removeWaveLines();
  void onSpellDictChange();
  // The word at the screen point: [start, end) in the note's text, empty
  // when no word holds the point.
  QString currentWord(QPoint screen, int32_t* start, int32_t* end) const;
  void appendWordAlterMenu(YSMenu* menu, const QString& word, int32_t start, int32_t end);
  void clearWordAlterData();
  void appendEditMenuItems(YSMenu* menu, QPoint screen);

  bool onBecomeFirstResponder() override;
  bool onResignFirstResponder() override;
  void textDidChange() override;
  void textDidBeginEditing();
  void textDidEndEditing();

  // Editors whose edit is in progress; the last began last.
  static QList<YPopupAnnotBaseViewController*>& getActivePopupWndDict();
  // Every live editor, for the change notifications.
  static const QList<YPopupAnnotBaseViewController*>& liveEditors();

protected:
  // Builds the header and the text view into view_; derived controllers
  // lay them out.
  void makeHeader(QWidget* parent);
  void viewDidLoad();
  // Runs the step on a later turn unless the page view goes first.
  void performLater(int delayMs, void (YPopupAnnotBaseViewController::*step)());

  DDAnnot annot_{};
  DDAnnot popupAnnot_{};
  QPointer<QWidget> view_;
  YAutoExpandTextView* contentEdit_ = nullptr;
  QWidget* stackView_ = nullptr;
  QVBoxLayout* stackLayout_ = nullptr;
  DVPageView pageView_ = nullptr;
  QPointer<QObject> pageViewObject_;
  std::vector<WordAlterData> vWordAlterData_;
  bool changed_ = false;
  bool editing_ = false;
  // The annotation's text as last loaded or saved.
  QString shownContent_;
  uint64_t generation_ = 0;
  QWidget* titleBar_ = nullptr;
  QLabel* subjectLabel_ = nullptr;
  QLabel* titleLabel_ = nullptr;
  QLabel* timeLabel_ = nullptr;
  QLabel* titleSepLabel_ = nullptr;

private:
  void setOwnPalette();
};
