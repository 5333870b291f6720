// The editable form of one document's XMP packet: the parsed packet and,
// beside it, a tree of notes built from its rdf:Description elements (one
// namespace group per declared namespace at the top, their properties
// below). Saving rewrites the packet's single rdf:Description from the tree.
#pragma once

#include "DocInfo/YDocInfoCustomKey.h"
#include "xmp/YXmpNoteData.h"
#include "xmp/YXmpTreeItem.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class YDocInfoXMP;
class YXmpDocument;

class YAdditionalData {
public:
  YAdditionalData();

  // Parses the packet and builds its notes into the current root list,
  // which is not emptied first (callers that reload call reset()).
  bool setXmpString(const QString& packet);
  // Gives a model without a parsed packet an empty one, keeping its notes,
  // so edits have somewhere to go; answers whether it started one.
  bool startEmptyPacket();
  // Forgets the parsed packet (notes stay), so a packet started for edits
  // that were never made is not stored by a later save.
  void dropPacket();
  // Merge a packet file; both answer whether it parsed and set isModified.
  bool appendXmpFileName(const QString& path);
  bool replaceXmpFileName(const QString& path);
  bool generateData(const std::shared_ptr<YXmpDocument>& document,
                    std::vector<YXmpNoteDataPtr>& rootDatas);
  // The serialised packet inside the wrapper it was read with; null when no
  // packet was parsed.
  QString getXmlScript() const;
  // Empties the root list; the parsed packet stays.
  void reset();
  void saveData();
  // saveData, then the packet as a file; false when it could not be written.
  bool saveDataToFile(const QString& path);
  // A deletion marks the model modified, so confirming writes it.
  bool deleteItem(const YXmpTreeItemPtr& item, const YXmpNoteDataPtr& data);
  // The outline of the note tree; none when no packet was parsed.
  YXmpTreeItemPtr generateTree();
  bool insertTreeItemWithParent(const YXmpTreeItemPtr& parent, const YXmpNoteDataPtr& data);
  bool insertArrayToTreeWithParent(const YXmpTreeItemPtr& parent, const YXmpNoteDataPtr& data);
  void addNecessaryItems();
  void combineArrayItemSubItems(std::vector<YXmpNoteDataPtr>& rootList);
  void saveDatasToXmlTree();

  // The document-information mapping.
  std::shared_ptr<YDocInfoXMP> genearteDocInfo();
  bool setDocInfoToXML(const std::shared_ptr<YDocInfoXMP>& info);
  std::vector<YDocInfoCustomKeyPtr> getCustomArray() const;
  // Whether the packet speaks of custom properties at all (a group of
  // them, even an empty one).
  bool hasCustomGroup() const;
  void setCustomArray(const std::vector<YDocInfoCustomKeyPtr>& custom);
  // Takes the custom properties that the last save wrote, and their
  // declaration, out of the parsed packet again (the notes keep them);
  // answers how many.
  size_t leaveOutCustomFromPacket();
  void setPDFA(int32_t part, const char* conformance);
  bool hasPDFA() const;
  bool getPDFAID(int32_t* part, QString& conformance) const;
  void setCreatorTool(const QString& tool);
  // Sets the simple property key ("prefix:name") of the namespace uri in
  // whichever form the packet wrote it, element or attribute, or adds it as
  // an element; an empty text leaves it unwritten.
  void setPropertyValue(const char* uri, const QString& key, const QString& text);

  bool isReplaceData() const { return isReplaceData_; }
  bool isAppendData() const { return isAppendData_; }
  bool isModified() const { return isModified_; }
  void setIsModified(bool modified) { isModified_ = modified; }
  bool isDocReady() const { return isDocReady_; }
  // The document's packet was too large or deep to read whole: what was
  // read is shown, and neither it nor a new packet replaces the original.
  bool isCut() const;
  const std::shared_ptr<YDocInfoXMP>& xmpInfo() const { return xmpInfo_; }
  const std::shared_ptr<YXmpDocument>& doc() const { return doc_; }
  std::vector<YXmpNoteDataPtr>& datas() { return datas_; }

private:
  void generateDataByAttribute(const YXmpNodePtr& node, std::vector<YXmpNoteDataPtr>& list,
                               bool isMain);
  void generateDataByNode(const YXmpNodePtr& node, std::vector<YXmpNoteDataPtr>& list, bool isMain);
  YXmpNoteDataPtr getNoteData(int64_t type, const QString& name, const QString& value,
                              const YXmpNodePtr& node);
  bool addDataItem(std::vector<YXmpNoteDataPtr>& list, const YXmpNoteDataPtr& note);
  void createXmlNodeByData(const YXmpNoteDataPtr& note, const YXmpNodePtr& element,
                           bool encodeChildNames);
  YXmpNoteDataPtr findGroup(const char* prefix, const char* uri, bool last) const;

  std::shared_ptr<YXmpDocument> doc_;
  std::vector<YXmpNoteDataPtr> datas_;
  bool isReplaceData_ = false;
  bool isAppendData_ = false;
  bool isModified_ = false;
  bool isDocReady_ = false;
  std::shared_ptr<YDocInfoXMP> xmpInfo_;
  // The packet text before and after the root element.
  QString packetHead_;
  QString packetTail_;
  // The root list of the build in progress.
  std::vector<YXmpNoteDataPtr>* buildRoot_ = nullptr;
  // During a build: the first child of each key of the lists that take
  // properties, and how many of a list's children are indexed so far.
  struct ChildIndex {
    QHash<QString, size_t> first;
    size_t seen = 0;
  };
  std::unordered_map<const YXmpNoteData*, ChildIndex> childIndex_;
};
