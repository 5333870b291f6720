/*
 * Joins the open documents into one new PDF through an outside conversion table. The command lists
 * the open documents, turns them into records, passes these to the table's combine entry, and
 * opens the result as a temporary document or closes it. Portfolio members have no open file to
 * pass, so their bytes are written to temporary files that last until the combine entry returns.
 * The kept table and the number in result titles are shared by all calls.
 */
#include "CommandUI/YSCombineCommands.h"

#include "CommandUI/YSAppCommands.h"
#include "CommandUI/YSCommandTable.h"
#include "CommandUI/YSEditCommands.h"
#include "Common/EngineFrame.h"
#include "Common/StringConv.h"
#include "Common/YSLocalizedFormat.h"
#include "Common/YuTempPath.h"
#include "DVAPI/DVAlert.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/DVDocImpl.h"
#include "DVAPI/DVDocOpen.h"
#include "DVAPI/DVDocState.h"
#include "DVAPI/DVDocumentRegistry.h"
#include "DocInfo/YuDocInfo.h"
#include "PDF/DUOwned.h"

#include <folvane/dd.h>
#include <folvane/du.h>
#include <folvane/hft.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <string>

namespace {

HFT gConvertFileHFT = nullptr;
uint32_t newFileNum = 1;

const char* const s_szCreator = "Creator";
const char* const s_szProducer = "Producer";

// Kept once found; looked up again while nobody serves it.
HFT convertFileHFT()
{
  if (!gConvertFileHFT)
    gConvertFileHFT = DUGetHFTByNameAndVersion(DUAtomFromString("RARA:ConvertFile"), 1);
  return gConvertFileHFT;
}

DUBool GetAVDocEnumProc(DVDoc doc, void* list)
{
  // The list must be the vector that the execute procedure passes in; returning 1 asks for the
  // next document.
  static_cast<std::vector<DVDoc>*>(list)->push_back(doc);
  return 1;
}

QByteArray GetPDDocPath(DDDoc pdDoc)
{
  return NSStringFromPDDoc(pdDoc).toUtf8();
}

bool isPortfolio(DVDoc doc)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  return registry && registry->packageDocOf(doc);
}

bool isInPortfolio(DVDoc doc)
{
  DVDocumentRegistry* registry = DVCurrentDocumentRegistry();
  DVDoc host = registry ? registry->hostingPackageOf(doc) : nullptr;
  // A portfolio may be reported as its own host, and that does not make it a member.
  return host && host != doc;
}

QString lastComponent(const QString& text)
{
  // A forward slash is looked for only when there is no backslash. With neither, slash is -1 and
  // the whole text is returned; "/a/b.pdf" gives "b.pdf".
  qsizetype slash = text.lastIndexOf(QLatin1Char('\\'));
  if (slash < 0)
    slash = text.lastIndexOf(QLatin1Char('/'));
  return text.mid(slash + 1);
}

QString documentTitle(DVDoc doc)
{
  DUOwnedText text(DUTextNew());
  DVDocGetTitle(doc, text.get());
  return NSStringFromASText(text.get());
}

// The document's file as its address; empty without a file.
QString documentURL(DVDoc doc)
{
  return DVDocToImpl(doc)->filePath();
}

// The title, else the last component of the address, else "temp.pdf".
QString recordName(DVDoc doc)
{
  QString name = documentTitle(doc);
  if (name.isEmpty())
    name = lastComponent(documentURL(doc));
  return name.isEmpty() ? QStringLiteral("temp.pdf") : name;
}

// The records of one combine call with the bytes they point into, and the
// temporary files of portfolio members, removed once the call returned.
class CombineInputs {
public:
  CombineInputs() = default;
  // The records point into this object's entries and its destructor deletes files, so there must
  // be only one owner.
  CombineInputs(const CombineInputs&) = delete;
  CombineInputs& operator=(const CombineInputs&) = delete;
  ~CombineInputs() { removeTempFiles(); }

  void add(DDDoc pdDoc, const QByteArray& path, const QByteArray& name, bool temp)
  {
    // Each entry has its own heap block because the records hold raw pointers into its strings. A
    // short std::string keeps its bytes inside itself, so entries stored directly in the vector
    // would leave those pointers dangling when it grows.
    auto entry = std::make_unique<Entry>();
    entry->path = path.toStdString();
    entry->name = name.toStdString();
    entry->record.pdDoc = pdDoc;
    // The pointers are taken only after the strings have their final content, since a later
    // assignment could move the bytes.
    entry->record.path = byteString(entry->path);
    entry->record.name = byteString(entry->name);
    entry->record.isTemp = temp ? 1 : 0;
    pointers_.push_back(&entry->record);
    entries_.push_back(std::move(entry));
  }

  void addDocument(DVDoc doc)
  {
    const DDDoc pdDoc = DVDocGetDDDoc(doc);
    add(pdDoc, GetPDDocPath(pdDoc), recordName(doc).toUtf8(), DVDocIsTemp(doc) != 0);
  }

  // A member goes in through a file of its own in a fresh private folder.
  void addMember(const YSPortfolioMember& member)
  {
    const QString path = YuGetTempFilePath(member.name);
    if (path.isEmpty())
      return;
    // The path is noted before the file is opened, so a failed or partial write is cleaned up too.
    tempFiles_.push_back(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(member.bytes) != member.bytes.size())
      return;
    file.close();
    // There is no open document for a member, so the record carries only the path. The file was
    // closed first so that its bytes are flushed before the combine entry reads them.
    add(nullptr, path.toUtf8(), QByteArray(), false);
  }

  DDDoc combine(YSCombineFilesProc proc)
  {
    // With no records the entry gets a null pointer and a count of 0.
    DDDoc result = proc(pointers_.empty() ? nullptr : pointers_.data(),
                        static_cast<uint32_t>(pointers_.size()));
    // The files go as soon as the call is over; the destructor covers the case where combine is
    // never reached.
    removeTempFiles();
    return result;
  }

private:
  struct Entry {
    _t_YSCombineRecord record{};
    std::string path;
    std::string name;
  };

  static _t_YSByteString byteString(std::string& bytes)
  {
    // The third value also counts the zero that std::string keeps after its bytes: "a.pdf" gives 5
    // and 6.
    return {bytes.data(), bytes.size(), bytes.size() + 1};
  }

  void removeTempFiles()
  {
    for (const QString& path : tempFiles_) {
      QFile::remove(path);
      // Only an empty folder is removed by rmdir, so the file has to be deleted first.
      QDir().rmdir(QFileInfo(path).path());
    }
    tempFiles_.clear();
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<_t_YSCombineRecord*> pointers_;
  std::vector<QString> tempFiles_;
};

void addPortfolio(CombineInputs& inputs, DVDoc portfolio)
{
  const QString path = GetPDDocPath(DVDocGetDDDoc(portfolio));
  // The user is told about the portfolio before its members are fetched and written out.
  DVAlertNote(YSLocalizedFormat("IDS_COMBINE_ALL_PORTFOLIO_ALERT", {QFileInfo(path).fileName()})
                  .toUtf8()
                  .constData());
  for (const YSPortfolioMember& member : YSCombineHooks::portfolioMembers(portfolio))
    inputs.addMember(member);
}

// Opens the result as a new temporary document numbered by newFileNum; a
// result that did not open is closed.
void openResult(DDDoc result)
{
  const uint32_t number = newFileNum;
  DVDoc opened = nullptr;
  CallInEngineFrame([&] {
    YuSetDocInfoByKey(result, s_szCreator, YSLocalized("IDS_CREATOR"));
    YuSetDocInfoByKey(result, s_szProducer, YSLocalized("IDS_PRODUCER"));
    const QString title = YSLocalized("IDS_UNTITLED_COMBINE_FILE") + QString::number(number);
    // The number moves on before the opening is tried, so a result that fails to open still uses
    // it up: after a failed 2 the next title ends in 3.
    ++newFileNum;
    DUOwnedText text(ASTextFromString(title));
    opened = DVDocOpenFromDDDoc(result, text.get());
    if (opened)
      DVDocSetTemp(opened);
  });
  // The result is closed only if no document holds it; otherwise that document would lose its
  // contents.
  if (!opened && !DVDocFromDDDoc(result))
    CallInEngineFrame([&] { DDDocClose(result); });
}

const YSButtonRow kCreateButtons[] = {
    {"NewDocFromCombineAll", "combine_all_files_32", "IDS_LABEL_CREATE_FROM_COMBINE_ALL_FILE",
     "IDS_HELP_CREATE_FROM_COMBINE_ALL_FILE", &CombineAllToolEnabledProc,
     &CombineAllToolExecuteProc},
    {"NewFromFile", "new_from_file_32", "IDS_LABEL_NEW_FROM_FILE_TOOLBUTTON",
     "IDS_HELP_NEW_FROM_FILE_TOOLBUTTON", &NewFromFileToolEnabledProc, &NewFromFileToolExecuteProc},
    {"Scan", "new_from_scan_32", "IDS_LABEL_SCAN_TOOLBUTTON", "IDS_HELP_SCAN_TOOLBUTTON",
     &ScanToolEnabledProc, &ScanToolExecuteProc},
};

} // namespace

void InitCreateToolbar()
{
  YSAddToolButtons(kCreateButtons);
}

void AddCombineAllMenuItem(_t_DVMenu menu)
{
  AddActionMenuItem(menu, "CombinAllOpenFile", &CombineAllToolEnabledProc,
                    &CombineAllToolExecuteProc, nullptr, nullptr);
}

DUBool CombineAllToolEnabledProc(void*)
{
  // The command stays enabled without documents or a conversion table, so the execute procedure
  // has to check for the table itself.
  return 1;
}

void CombineAllToolExecuteProc(void*)
{
  HFT table = convertFileHFT();
  auto combine =
      table ? reinterpret_cast<YSCombineFilesProc>(table[kConvertFileCombineEntry]) : nullptr;
  if (!combine)
    return;
  std::vector<DVDoc> docs;
  DVAppEnumDocs(&GetAVDocEnumProc, &docs);
  CombineInputs inputs;
  for (DVDoc doc : docs) {
    // A portfolio is replaced by its members, and an open member is skipped because its portfolio
    // already brings it in. Other documents go in directly, in the order they were listed.
    if (isPortfolio(doc))
      addPortfolio(inputs, doc);
    else if (!isInPortfolio(doc))
      inputs.addDocument(doc);
  }
  DDDoc result = inputs.combine(combine);
  if (!result)
    return;
  // Starting from 0 sends a count that was never filled in to the failure branch.
  int32_t pages = 0;
  CallInEngineFrame([&] { pages = DDDocGetNumPages(result); });
  if (pages < 1) {
    DVAlertNote(YSLocalized("IDS_FAILED_TO_COMBINE_FILE").toUtf8().constData());
    // Nobody else holds the empty result: closing it keeps it from leaking.
    CallInEngineFrame([&] { DDDocClose(result); });
    return;
  }
  openResult(result);
}

DUBool NewFromFileToolEnabledProc(void*)
{
  return 1;
}

void NewFromFileToolExecuteProc(void*)
{
  YSAppCommandHooks::newDocumentFromFile();
}

// The Scan button and File > Create PDF from Scanner agree: both wait for
// a scanner service.
DUBool ScanToolEnabledProc(void*)
{
  return YSAppCommandHooks::appActionAllowed(QStringLiteral("doNewDocumentFromScanner")) ? 1 : 0;
}

void ScanToolExecuteProc(void*)
{
  YSAppCommandHooks::newDocumentFromScanner();
}

void YSResetCombineState()
{
  // The next combine looks the table up again and numbers its result 1.
  gConvertFileHFT = nullptr;
  newFileNum = 1;
}
