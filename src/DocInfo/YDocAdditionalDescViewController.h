// The Description page of the additional-metadata dialog: the XMP
// description fields, eight of them with values remembered from earlier
// documents.
#pragma once

#include "xmp/YPrefsData.h"

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QWidget>

#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class YAdditionalData;
class YDocInfoXMP;

class YDocAdditionalDescViewController : public QWidget {
  Q_OBJECT
public:
  explicit YDocAdditionalDescViewController(QWidget* parent = nullptr);

  void setAVDoc(DVDoc doc) { avDoc_ = doc; }
  // Reads the remembered values and sets the controls' states.
  void viewDidLoad();
  void initWithDocInfoData(const std::shared_ptr<YAdditionalData>& model);
  // Writes changed fields into the model and marks it modified.
  void saveToDocInfoData(const std::shared_ptr<YAdditionalData>& model);
  void saveToPrefsDoc();
  void updateStatus();
  const char* getNameByDropBtn(const QToolButton* button) const;
  QMenu* getMenuByName(const char* name);
  void dropBtnAction(QToolButton* button);
  // Puts a remembered value into its field: appended or replacing.
  void dropMenuAction(const char* name, const QString& value);

  QLineEdit* docTitleField() const { return docTitleField_; }
  QLineEdit* authorField() const { return authorField_; }
  QLineEdit* authorTitleField() const { return authorTitleField_; }
  QPlainTextEdit* descTextView() const { return descTextView_; }
  QLineEdit* descWriterField() const { return descWriterField_; }
  QPlainTextEdit* keywordsTextView() const { return keywordsTextView_; }
  QPlainTextEdit* copyrightNoticeTextView() const { return copyrightNoticeTextView_; }
  QLineEdit* copyrightInfoUrlField() const { return copyrightInfoUrlField_; }
  QComboBox* copyrightStatusPopBtn() const { return copyrightStatusPopBtn_; }
  // The eight drop-down buttons in control-table order.
  const std::vector<QToolButton*>& dropButtons() const { return dropButtons_; }
  YPrefsData& prefsDoc() { return prefsDoc_; }

private:
  struct Row {
    const char* name;
    QWidget* control;
    QToolButton* button;
    bool append;
  };
  QToolButton* dropButton();
  QString controlText(const QWidget* control) const;
  void setControlText(QWidget* control, const QString& text);

  std::shared_ptr<YAdditionalData> xmpData_;
  std::shared_ptr<YDocInfoXMP> docInfo_;
  YPrefsData prefsDoc_;
  DVDoc avDoc_ = nullptr;
  std::map<const char*, QMenu*> dropMenus_;

  QLineEdit* docTitleField_ = nullptr;
  QLineEdit* authorField_ = nullptr;
  QLineEdit* authorTitleField_ = nullptr;
  QPlainTextEdit* descTextView_ = nullptr;
  QLineEdit* descWriterField_ = nullptr;
  QPlainTextEdit* keywordsTextView_ = nullptr;
  QPlainTextEdit* copyrightNoticeTextView_ = nullptr;
  QLineEdit* copyrightInfoUrlField_ = nullptr;
  QComboBox* copyrightStatusPopBtn_ = nullptr;
  QLabel* createDataValueLabel_ = nullptr;
  QLabel* modifiedDataValueLabel_ = nullptr;
  QLabel* applicationValueLabel_ = nullptr;
  QLabel* formatValueLabel_ = nullptr;
  std::vector<QToolButton*> dropButtons_;
  std::vector<Row> rows_;
};
