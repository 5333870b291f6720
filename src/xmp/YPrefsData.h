// The description values remembered from earlier documents, kept in a small
// XML file in the user's support folder and offered by the additional
// metadata dialog's drop-down buttons.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class YDocInfoXMP;
class YXmpDocument;
class YXmpNode;

// The element names of the stored fields.
extern const char* const PREFS_DC_FORMAT;
extern const char* const PREFS_DC_TITLE;
extern const char* const PREFS_DC_CREATOR;
extern const char* const PREFS_DC_DESC;
extern const char* const PREFS_DC_SUBJECT;
extern const char* const PREFS_DC_RIGHTS;
extern const char* const PREFS_XAP_TOOL;
extern const char* const PREFS_XAP_MODIFYDATE;
extern const char* const PREFS_XAP_METADATADATE;
extern const char* const PREFS_XAP_MM_DOCUMENTID;
extern const char* const PREFS_XAP_MM_INSTANCEID;
extern const char* const PREFS_XAP_RIGHTS_MARKED;
extern const char* const PREFS_XAP_RIGHTS_WEB;
extern const char* const PREFS_PDF_PRODUCER;
extern const char* const PREFS_PDF_COPYRIGHT;
extern const char* const PREFS_PDFX_COPYRIGHT;
extern const char* const PREFS_PHOTOSHOT_AUTHORPOS;
extern const char* const PREFS_PHOTOSHOT_CAPTIONWRITER;

class YPrefsData {
public:
  YPrefsData();

  // The file: the user support folder, "XMP", "FileInfoLibPrefs.txt".
  static QString prefsFilePath();

  // Reads the file and fills the lists; always true.
  bool createXmlDoc();
  // The list for an element name, without regard to case; none otherwise.
  const QStringList* getItemsByName(const QString& name) const { return getArrayByName(name); }
  const QStringList* getArrayByName(const QString& name) const;
  // Merges the confirmed values into the file and writes it.
  bool saveDoc(const YDocInfoXMP& info);
  void createPrefsDoc(const YDocInfoXMP& info);
  void appendToPrefsDoc(const YDocInfoXMP& info);
  // New values first, then the old ones not among them, at most 16.
  void appendToNode(const std::shared_ptr<YXmpNode>& node, const QString& name,
                    const QString& value);

  const std::shared_ptr<YXmpDocument>& prefsDoc() const { return prefsDoc_; }
  const QStringList& tilteItems() const { return tilteItems_; }
  const QStringList& authorItems() const { return authorItems_; }
  const QStringList& authorTitleItems() const { return authorTitleItems_; }
  const QStringList& descItems() const { return descItems_; }
  const QStringList& descWriterItems() const { return descWriterItems_; }
  const QStringList& keywordsItems() const { return keywordsItems_; }
  const QStringList& noticeItems() const { return noticeItems_; }
  const QStringList& urlItems() const { return urlItems_; }

  // A value cut at "," and ";": no empty pieces, none trimmed, at most 16.
  static QStringList splitValue(const QString& value);

private:
  QStringList* listByName(const QString& name);
  void addElement(const std::shared_ptr<YXmpNode>& description, const char* name,
                  const QString& value);

  std::shared_ptr<YXmpDocument> prefsDoc_;
  QStringList tilteItems_;
  QStringList authorItems_;
  QStringList authorTitleItems_;
  QStringList descItems_;
  QStringList descWriterItems_;
  QStringList keywordsItems_;
  QStringList noticeItems_;
  QStringList urlItems_;
};
