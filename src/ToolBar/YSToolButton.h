// A tool button: a named command record with an icon, a label, a help
// text, an optional drop-down menu and six procedures. Not a view: views
// are made from it on demand (YSToolButtonView, in the widget layer above)
// and hold it weakly.
#pragma once

#include "Menu/DVMenuTypes.h"
#include "Menu/YSCommandProcs.h"

#include <QImage>
#include <QString>

#include <memory>

class YSToolButton : public std::enable_shared_from_this<YSToolButton> {
public:
  YSToolButton();
  YSToolButton(DUAtom name, const QImage* icon);
  ~YSToolButton();
  YSToolButton(const YSToolButton&) = delete;
  YSToolButton& operator=(const YSToolButton&) = delete;

  DUAtom getASName() const { return name_; }
  // Empty when the atom has no string.
  QString getName() const;

  // The button takes a reference to the menu.
  void setAVMenu(YSMenu* menu);
  YSMenu* getAVMenu() const { return menu_; }
  // The button keeps a copy; null clears the icon.
  void setAVIcon(const QImage* icon);
  QImage* getAVIcon() const { return icon_.get(); }

  // Null leaves the label unchanged.
  void setLabelText(DUText text);
  bool getLabelText(DUText text) const;
  const QString& getLabelText() const { return label_; }
  void setLabelString(const QString& label) { label_ = label; }
  void setHelpText(DUText text);
  bool getHelpText(DUText text) const;
  void setHelpString(const QString& help) { help_ = help; }
  // The tooltip: the tooltip procedure's text (run in a frame; empty when
  // it answers null or raises), else the help text.
  QString getHelpText() const;

  void setExecuteProc(DVExecuteProc proc, void* clientData);
  void setComputeEnabledProc(DVComputeStateProc proc, void* clientData);
  void setComputeMarkedProc(DVComputeStateProc proc, void* clientData);
  void setComputeVisibleProc(DVComputeStateProc proc, void* clientData);
  void setComputeTooltipProc(DVComputeTooltipProc proc, void* clientData);
  void setHideFloatingProc(DVExecuteProc proc, void* clientData);
  void* hideFloatingData() const { return hideFloating_.data; }

  // No frame: an engine error reaches the caller's frame.
  void execute();
  bool isEnabled() const;
  bool isMarked() const;
  bool isVisible() const;
  // The same inside a frame, for callers in Qt handlers and timers, which
  // an engine error must not unwind: a raise answers false, an execute
  // stops quietly.
  void executeGuarded();
  bool isEnabledGuarded() const;
  bool isMarkedGuarded() const;
  bool isVisibleGuarded() const;

private:
  DUAtom name_ = DU_ATOM_NULL;
  std::unique_ptr<QImage> icon_;
  YSMenu* menu_ = nullptr;
  QString label_;
  QString help_;
  YSCommandProcs procs_;
  YSProcWithData<DVComputeTooltipProc> tooltip_;
  YSProcWithData<DVExecuteProc> hideFloating_;
};
