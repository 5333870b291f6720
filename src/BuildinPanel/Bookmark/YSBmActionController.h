// The actions page of the bookmark property sheet: the action chain of the
// selected bookmarks (one "varies" row when the chains differ in length or
// types), and adding, editing, deleting and moving an action in every
// selected bookmark at once, each change one undo step.
#pragma once

#include "BuildinPanel/Bookmark/YSBookmarkHooks.h"

#include "BuildinAction/YSActionListEditor.h"

#include <QList>

class YSBmActionController : public YSActionListEditor, public YSBmPropertyPage {
  Q_OBJECT

public:
  explicit YSBmActionController(QWidget* parent = nullptr);
  ~YSBmActionController() override;

  void setEnabled(bool enabled) override;
  void setData(DVDoc doc, const QList<DDBookmark>& bookmarks) override;
  void onChange(DVDoc doc, DDBookmark bookmark) override;

  bool isEnabled() const { return YSActionListEditor::isEnabled(); }
  bool isVaries() const { return bVaries; }
  void updateState();
  void updateButtonState() override;
  void addClicked() override;
  void delClicked() override;
  void editClicked() override;
  void moveAction(bool up) override;
  void selectAction(int index);

private:
  // The index of the one selected action row, or -1.
  int selectedActionIndex() const;
  bool oneActionRowSelected() const;

  bool bVaries = false;
  DVDoc doc_ = nullptr;
  QList<DDBookmark> bookmarks_;
};

// Each change below is one undo record over the valid bookmarks; an engine
// error on one bookmark skips it.
void AddAction(DVDoc doc, DDAction action, const QList<DDBookmark>& bookmarks);
void EditAction(DVDoc doc, DDAction action, int index, const QList<DDBookmark>& bookmarks);

// What a go-to request carries to its completion.
struct YSBmGoToContext {
  DVDoc doc = nullptr;
  QList<DDBookmark> bookmarks;
};
// The completion of the go-to picker: adds a valid action to the context's
// bookmarks when they may be changed; frees the action and the context.
void BmCreateGoToAction(DVDoc doc, DDAction action, void* context);
