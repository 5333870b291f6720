// The Description page of the document-properties dialog: the descriptive
// Info entries (editable when the document may be modified), dates,
// creator and producer, and facts about the file and the document.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QWidget>

#include <cstdint>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class YDocInfoDesc;
class YSPathTextField;

class YDocDescViewController : public QWidget {
  Q_OBJECT

public:
  explicit YDocDescViewController(QWidget* parent = nullptr);
  ~YDocDescViewController() override;

  QString tabTitle() const;
  // Keeps a clone.
  void setDesc(const std::shared_ptr<YDocInfoDesc>& desc);
  void setAVDoc(DVDoc doc) { avDoc_ = doc; }
  DVDoc avDoc() const { return avDoc_; }
  // Once the view has loaded, the controls are copied into the record
  // first; before that the record is answered untouched.
  std::shared_ptr<YDocInfoDesc> desc();
  bool isViewLoaded() const { return viewLoaded_; }
  // Fills the controls; runs once, when the page is first shown (or
  // earlier on request).
  void loadView();
  void updateByDesc();
  void setCtrlStateByDoc();
  void showInFinder();
  void addtionalBtnAction();

  // " (1,234 Bytes)", with the kilobyte or megabyte figure in front from
  // 1,024 and 1,000,000 bytes on.
  static QString getFileSize(uint64_t bytes);
  // The width and height as shown: "%.2f %@ x %.2f %@" in the units of
  // the page-units preference (1 inches, 2 millimetres, 3 centimetres,
  // other values points). viewMatrix is the page view's page-to-device
  // matrix, which carries the page's own rotation too; null without a
  // page view.
  static QString pageSizeText(const _t_DUFixedRect& cropBox, int32_t pageRotate,
                              const _t_DUFixedMatrix* viewMatrix, int32_t units);
  // The rotation a page-to-device matrix turns by: 0, 90, 180 or 270.
  static int32_t rotationOfMatrix(const _t_DUFixedMatrix& matrix);
  // Whether the catalog has a structure tree and MarkInfo /Marked true.
  static bool IsTaggedPDF(DDDoc doc);

  QLineEdit* titleField() const { return titleField_; }
  QLineEdit* authorField() const { return authorField_; }
  QLineEdit* subjectField() const { return subjectField_; }
  QLineEdit* baseURLField() const { return baseURLField_; }
  QPlainTextEdit* keywordTextView() const { return keywordTextView_; }
  QLabel* createdValueLabel() const { return createdValueLabel_; }
  QLabel* modifiedValueLabel() const { return modifiedValueLabel_; }
  QLabel* applicationValueLabel() const { return applicationValueLabel_; }
  QLabel* producerValueLabel() const { return producerValueLabel_; }
  QLabel* versionValueLabel() const { return versionValueLabel_; }
  QLabel* fileSizeValueLabel() const { return fileSizeValueLabel_; }
  QLabel* pageSizeValueLabel() const { return pageSizeValueLabel_; }
  YSPathTextField* locationValueLabel() const { return locationValueLabel_; }
  QLabel* numberOfPagesValueLabel() const { return numberOfPagesValueLabel_; }
  QLabel* taggedPDFValueLabel() const { return taggedPDFValueLabel_; }
  QLabel* faseWebViewValueLabel() const { return faseWebViewValueLabel_; }
  QLabel* fileNameLabel() const { return fileNameLabel_; }
  QPushButton* additionalButton() const { return additionalButton_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void buildControls();
  void getPageSize();
  void getFileName();
  void getLocation();
  void getTaggedPDF();
  void getFastWebView();
  void setLongTextTooltips();
  DDDoc pdDoc() const;

  std::shared_ptr<YDocInfoDesc> desc_;
  DVDoc avDoc_ = nullptr;
  bool viewLoaded_ = false;

  QGroupBox* descBox_ = nullptr;
  QGroupBox* advancedBox_ = nullptr;
  QLineEdit* titleField_ = nullptr;
  QLineEdit* authorField_ = nullptr;
  QLineEdit* subjectField_ = nullptr;
  QLineEdit* baseURLField_ = nullptr;
  QPlainTextEdit* keywordTextView_ = nullptr;
  QLabel* createdValueLabel_ = nullptr;
  QLabel* modifiedValueLabel_ = nullptr;
  QLabel* applicationValueLabel_ = nullptr;
  QLabel* producerValueLabel_ = nullptr;
  QLabel* versionValueLabel_ = nullptr;
  QLabel* fileSizeValueLabel_ = nullptr;
  QLabel* pageSizeValueLabel_ = nullptr;
  YSPathTextField* locationValueLabel_ = nullptr;
  QLabel* numberOfPagesValueLabel_ = nullptr;
  QLabel* taggedPDFValueLabel_ = nullptr;
  QLabel* faseWebViewValueLabel_ = nullptr;
  QLabel* fileNameLabel_ = nullptr;
  QPushButton* additionalButton_ = nullptr;
};
