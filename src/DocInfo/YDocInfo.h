// The in-memory model of one PDF document's properties: description,
// security summary, initial view, custom Info entries and reading options.
// Filled from an engine document in one call and written back part by part.
#pragma once

#include "DocInfo/YDocInfoCustomKey.h"
#include "DocInfo/YDocInfoDesc.h"
#include "DocInfo/YDocInfoInitialView.h"
#include "DocInfo/YDocInfoReadOption.h"
#include "DocInfo/YDocInfoSecurity.h"

#include <folvane/types.h>

#include <QStringList>

#include <memory>
#include <vector>

struct _t_DVDestInfo;

class YDocInfo {
public:
  YDocInfo();

  // Reads the description, the security summary, the initial view, the
  // custom entries and the reading options.
  void initDocInfo(DDDoc doc);
  // 1 and takes the record when it is not equal to the current one.
  int32_t setDescription_(const std::shared_ptr<YDocInfoDesc>& desc);
  // 0 when the new list is as long as the current one and each entry equals
  // some current entry; otherwise keeps a copy and answers 1.
  int32_t setCustom_(const std::vector<YDocInfoCustomKeyPtr>& custom);
  bool findCustomFromArray(const YDocInfoCustomKey& entry) const;
  void updateDescriptionToDoc();
  // 1 and takes the record when it is not equal to the current one.
  int32_t setInitialView_(const std::shared_ptr<YDocInfoInitialView>& view);
  // Copies the values and answers what changed: 0 nothing, 1 only the
  // language, 2 the binding (with or without the language).
  int32_t setReadOption(const YDocInfoReadOption& option);
  // Page mode, page layout, open action and the viewer preferences this
  // model holds; other viewer-preference entries stay.
  void updateInitialViewToDoc();
  // The reading direction, and the language when it changed since it was
  // read or last written.
  void updateReadOption();
  void getInitialViewFromDoc();
  void getReadOptionFromDoc();
  // Whether the action's destination could be read into info.
  static bool goToAction_Parse(DDDoc doc, DDAction action, _t_DVDestInfo* info);
  // Named destinations are resolved through doc when it is given.
  static bool PDViewDestination_Parse(DDViewDest dest, _t_DVDestInfo* info, DDDoc doc);
  // A new indirect destination array; remove writes the page as its
  // number, else as the page object. The null object on an engine error.
  static DabObj goToAction_MakeDestination(DDDoc doc, const _t_DVDestInfo& info, bool remove);
  static void goToAction_SetDestination(DDAction action, DabObj dest);
  static int32_t getLangCodeCount();
  void updateCustomToDoc();
  // What the metadata writes since the last call left out of the XMP
  // packet, as YuSaveAdditionalDataToPDDoc answers it (-1 above any count).
  int64_t takeXmpLeftOut();
  void updateSecurity();
  // Mode 'C' the creation date, anything else the modification date, as
  // display text; "" when absent or unreadable.
  static QString getDocDataString(DDDoc doc, char mode, bool errorUseDefault);
  // Writes the catalog's URI Base, or removes the whole URI entry for "".
  static void setBaseURL(DDDoc doc, const QString& url);
  // Removes the custom string entries this model listed when it read the
  // document; entries it never showed (other value types, keys only the
  // Info dictionary had while the XMP packet listed the custom properties)
  // are the user's and stay.
  void deleteAllCustomFromPDDoc();
  // One step of the Info enumeration; always 1.
  DUBool infoEnumProc(DabObj key, DabObj value);

  DDDoc pdDoc() const { return pdDoc_; }
  const std::shared_ptr<YDocInfoDesc>& desc() const { return desc_; }
  const std::shared_ptr<YDocInfoSecurity>& security() const { return security_; }
  const std::shared_ptr<YDocInfoInitialView>& initialView() const { return initialView_; }
  const std::vector<YDocInfoCustomKeyPtr>& custom() const { return custom_; }
  const std::shared_ptr<YDocInfoReadOption>& readOption() const { return readOption_; }

private:
  void noteXmpSave(int64_t leftOut);
  void getDescriptionFromDoc();
  void getSecurityFromDoc();
  void getCustomFromDoc();

  DDDoc pdDoc_ = nullptr;
  std::shared_ptr<YDocInfoDesc> desc_;
  std::shared_ptr<YDocInfoSecurity> security_;
  std::shared_ptr<YDocInfoInitialView> initialView_;
  std::vector<YDocInfoCustomKeyPtr> custom_;
  std::shared_ptr<YDocInfoReadOption> readOption_;
  // The producer shown when the document was read.
  QString producerAsRead_;
  // The custom keys listed when the document was read.
  QStringList shownCustomKeys_;
  // The language as read or last written: an unchanged language is not
  // written again.
  QString storedLanguage_;
  int64_t xmpLeftOut_ = 0;
};

// The enumeration procedure handed to DabObjEnum; client data is the YDocInfo.
DUBool InfoEnum(DabObj key, DabObj value, void* clientData);
