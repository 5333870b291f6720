/*
 * Puts disk files into a PDF document and takes them out again, and turns the names and dates
 * found there into text fit to show or save. Importing builds a stream, wraps it in a file
 * specification and returns that for the caller to store. Exporting goes from a file
 * specification, found by tree key or page annotation, to its stream and then to disk. Engine work
 * runs inside engine frames, so results start out with a neutral value, and files and pages are
 * closed after the frame.
 */
#include "BuildinPanel/Attachment/AttachFile.h"

#include "Common/AlertShortcuts.h"
#include "Common/EngineFrame.h"
#include "Common/LocalizedString.h"
#include "Common/StringConv.h"
#include "Common/TimeConv.h"
#include "DVAPI/DVApp.h"
#include "DVAPI/YSPrefStore.h"
#include "PDF/DUOwned.h"

#include <folvane/dab.h>
#include <folvane/dd.h>
#include <folvane/du.h>

#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTimeZone>

#include <cstdint>

namespace {

constexpr int32_t kOpenRead = 1;
constexpr int32_t kOpenWriteCreate = 6;
constexpr int32_t kBlock = 4096;
// Size and DL are 32-bit signed integers in the file: a larger file would
// be stored with a wrong size, so it is refused.
constexpr qint64 kLargestEmbeddable = INT32_MAX;

DUAtom atom(const char* name)
{
  return DUAtomFromString(name);
}

void noteKey(const char* key)
{
  AVAlertNoteString(LocalizedString::Lookup(QString::fromLatin1(key)));
}

// Converted to UTC first because the text ends in Z: 14:00 at two hours ahead of UTC is written
// with hour 12.
QString pdfDate(const QDateTime& time)
{
  const QDateTime utc = time.toUTC();
  const QDate d = utc.date();
  const QTime t = utc.time();
  return QString::asprintf("D:%04d%02d%02d%02d%02d%02dZ", d.year(), d.month(), d.day(), t.hour(),
                           t.minute(), t.second());
}

DabObj byteString(DabDoc doc, const QByteArray& bytes)
{
  return DabNewString(doc, 0, bytes.constData(), int32_t(bytes.size()));
}

QString pdfText(DabObj string)
{
  int32_t length = 0;
  const char* bytes = DabStringValue(string, &length);
  DUOwnedText text(DUTextFromSizedDDText(bytes, length));
  return NSStringFromASText(text.get());
}

// Large files show the progress window with Cancel while they are embedded
// or written out.
constexpr qint64 kProgressFrom = qint64(16) * 1024 * 1024;
// With 4096-byte blocks this is one step per MiB, so a 20 MiB file being written out reports 20
// times and can be cancelled at each.
constexpr int32_t kBlocksPerStep = 256;

// Below kProgressFrom both the monitor and the cancel procedure stay null, which makes at() do
// nothing and cancelled() answer false, so callers need no size test. Values are counted in blocks
// of kBlock bytes: 16 MiB gives a duration of 4096. The destructor ends the operation when the
// object goes out of scope, and copying is barred so that it ends once.
class LargeFileProgress {
public:
  explicit LargeFileProgress(qint64 total)
  {
    if (total < kProgressFrom)
      return;
    monitor_ = DVAppGetDocProgressMonitor(&monitorData_);
    cancel_ = DVAppGetCancelProc(&cancelData_);
    if (!monitor_)
      return;
    if (monitor_->setShowCancel)
      monitor_->setShowCancel(1, monitorData_);
    if (monitor_->setDuration)
      monitor_->setDuration(int32_t(total / kBlock), monitorData_);
    if (monitor_->beginOperation)
      monitor_->beginOperation(monitorData_);
  }
  ~LargeFileProgress()
  {
    if (monitor_ && monitor_->endOperation)
      monitor_->endOperation(monitorData_);
  }
  LargeFileProgress(const LargeFileProgress&) = delete;
  LargeFileProgress& operator=(const LargeFileProgress&) = delete;

  void at(int32_t blocks)
  {
    if (monitor_ && monitor_->setCurrValue)
      monitor_->setCurrValue(blocks, monitorData_);
  }
  bool cancelled() const { return cancel_ && cancel_(cancelData_); }

private:
  const _t_ProgressMonitor* monitor_ = nullptr;
  void* monitorData_ = nullptr;
  DUCancelProc cancel_ = nullptr;
  void* cancelData_ = nullptr;
};

} // namespace

namespace {

// Characters that change how the text around them shows or show as nothing:
// controls (a NUL among them), bidirectional overrides, isolates and marks,
// zero-width characters and the byte-order mark.
bool hidesOrReorders(QChar c)
{
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Other_Format ||
         category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

constexpr qsizetype kShownNameLength = 255;
// Room for the numbers added to taken names within a file name's 255 bytes.
constexpr qsizetype kSavedNameBytes = 200;

QString escapedName(const QString& name)
{
  QString shown;
  shown.reserve(name.size());
  for (QChar c : name) {
    if (hidesOrReorders(c))
      shown += QStringLiteral("\\u") +
               QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    else
      shown += c;
  }
  return shown;
}

} // namespace

// Escaping comes before the cut, so the limit applies to what is shown: 127 characters from each
// end and the ellipsis make 255. Keeping the end leaves a normal extension visible.
QString AttachDisplayName(const QString& name)
{
  QString shown = escapedName(name);
  // A name longer than any file name keeps its start and its end.
  if (shown.size() > kShownNameLength) {
    const qsizetype keep = kShownNameLength / 2;
    shown = shown.left(keep) + QChar(0x2026) + shown.right(keep);
  }
  return shown;
}

// For "report.pdf" the extension takes 4 bytes and leaves 196 for the stem. The result is only a
// name: whether a file of that name exists is not looked at here.
QString AttachSaveName(const QString& name)
{
  // A file specification's folders are not part of the file's name.
  QString file = name;
  file.replace(QLatin1Char('\\'), QLatin1Char('/'));
  file = file.section(QLatin1Char('/'), -1);
  if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
    return QStringLiteral("Untitled");
  // Cut in the stem, whole characters and whole escapes, keeping a short
  // extension.
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  // An extension counts up to 16 characters with its dot; a longer one is treated as part of the
  // stem and may be cut. A leading dot starts no extension, so ".profile" is all stem.
  const qsizetype stemEnd = dot > 0 && file.size() - dot <= 16 ? dot : file.size();
  const QString extension = escapedName(file.mid(stemEnd));
  qsizetype room = kSavedNameBytes - extension.toUtf8().size();
  QString stem;
  for (qsizetype i = 0; i < stemEnd; ++i) {
    // A surrogate pair is taken as one piece, since half a pair is no character. The room is
    // charged for the escaped piece, six bytes for one hidden character.
    const qsizetype length =
        file[i].isHighSurrogate() && i + 1 < stemEnd && file[i + 1].isLowSurrogate() ? 2 : 1;
    const QString piece = escapedName(file.mid(i, length));
    room -= piece.toUtf8().size();
    if (room < 0)
      break;
    stem += piece;
    i += length - 1;
  }
  return stem + extension;
}

// "a.txt" followed by a zero-width space gives "txt". No dot, or a dot at the end, gives an empty
// extension, for which AttachOpenPolicy answers ask.
QString AttachExtension(const QString& path)
{
  QString name = QFileInfo(path).fileName();
  // What the file system keeps of the name decides, not what shows.
  name.removeIf(hidesOrReorders);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1);
}

int32_t AttachOpenPolicy(const QString& extension)
{
  if (extension.isEmpty())
    return kAttachPolicyAsk;
  return YSPrefStore::application()
      .getInt(QStringLiteral("OpenAttachment.") + extension)
      .value_or(kAttachPolicyAsk);
}

// With create, a Names entry that is no dictionary is replaced, while an EmbeddedFiles entry that
// is not null is kept and read as the tree. An engine error can leave the zeroed tree value, which
// is why the lookups here test DDNameTreeIsValid first.
DDNameTree GetEFNameTree(DDDoc doc, DUBool create)
{
  DDNameTree tree{};
  CallInEngineFrame([&] {
    DabDoc dabDoc = DDDocGetDabDoc(doc);
    DabObj root = DabDocGetRoot(dabDoc);
    DabObj names = DabDictGet(root, atom("Names"));
    if (create) {
      if (DabObjGetType(names) != DAB_T_DICT) {
        names = DabNewDict(dabDoc, 0, 1);
        DabDictPut(root, atom("Names"), names);
      }
      DabObj files = DabDictGet(names, atom("EmbeddedFiles"));
      if (DabObjGetType(files) == DAB_T_NULL) {
        tree = DDNameTreeNew(dabDoc);
        DabDictPut(names, atom("EmbeddedFiles"), DDNameTreeGetDabObj(tree));
        return;
      }
      tree = DDNameTreeFromDabObj(files);
      return;
    }
    tree = DDNameTreeFromDabObj(DabObjGetType(names) == DAB_T_DICT
                                    ? DabDictGet(names, atom("EmbeddedFiles"))
                                    : DabNewNull());
  });
  return tree;
}

// Counts from 0 on each call, so gaps are filled: with 000 and 002 taken the answer is 001. The
// number is padded to three digits but not limited to them; after 999 comes 1000.
QString GetAttachNextKey(DDNameTree tree)
{
  for (int n = 0;; ++n) {
    const QString key = QString::asprintf("Untitled Object %03d", n);
    const QByteArray bytes = key.toUtf8();
    bool present = false;
    CallInEngineFrame([&] {
      present = DDNameTreeIsValid(tree) &&
                DabObjGetType(DDNameTreeGet(tree, bytes.constData(), int32_t(bytes.size()))) !=
                    DAB_T_NULL;
    });
    if (!present)
      return key;
  }
}

// The file is opened before the policy is asked, so an unreadable file gives the error and no
// question. A refusal or a cancel returns the null object without an error message, a failure with
// one. Each return past the open has to close the file itself.
DabObj ImportAttachFile(DabDoc doc, DUPathName path)
{
  const QString filePath = NSStringFromASPath(nullptr, path);
  DUFile file = nullptr;
  if (!doc || !path || DUFileSysOpenFile(DUGetDefaultFileSys(), path, kOpenRead, &file) != 0 ||
      !file) {
    noteKey("attachment_error_importfile");
    return DabNewNull();
  }
  const QString extension = AttachExtension(filePath);
  if (AttachOpenPolicy(extension) == kAttachPolicyNever &&
      !AVAlertConfirmString(
          LocalizedString::Lookup(QStringLiteral("attachment_error_addfile_forbidden")))) {
    DUFileClose(file);
    return DabNewNull();
  }
  const QFileInfo info(filePath);
  const qint64 size = DUFileGetEOF(file);
  // This bound keeps the int32_t casts of size below exact.
  if (size < 0 || size > kLargestEmbeddable) {
    DUFileClose(file);
    noteKey("attachment_error_importfile");
    return DabNewNull();
  }
  DabObj fileSpec = DabNewNull();
  DUStm stream = nullptr;
  LargeFileProgress progress(size);
  bool cancelled = false;
  const bool ok = CallInEngineFrame([&] {
    DabObj attributes = DabNewDict(doc, 0, 4);
    DabDictPut(
        attributes, atom("Subtype"),
        DabNewName(doc, 0, DUAtomFromString(("application/" + extension).toUtf8().constData())));
    DabDictPut(attributes, atom("Filter"), DabNewName(doc, 0, atom("FlateDecode")));
    stream = DUFileStmRdOpen(file, 0);
    if (!stream)
      return;
    // The stream is closed right after this one call, so progress jumps straight to its end value
    // and a cancel is looked at only afterwards.
    DabObj embedded = DabNewStream(doc, 1, stream, 0, 1, attributes, DabNewNull(), -1);
    DUStmClose(stream);
    stream = nullptr;
    if (DabObjGetType(embedded) != DAB_T_STREAM)
      return;
    progress.at(int32_t(size / kBlock));
    // Nothing refers to the new stream yet: a cancel leaves no entry.
    if (progress.cancelled()) {
      cancelled = true;
      return;
    }
    DabObj params = DabNewDict(doc, 0, 4);
    DabDictPut(params, atom("Size"), DabNewInteger(doc, 0, int32_t(size)));
    DabDictPut(params, atom("ModDate"), byteString(doc, pdfDate(info.lastModified()).toLatin1()));
    DabDictPut(
        params, atom("CreationDate"),
        byteString(doc, pdfDate(info.birthTime().isValid() ? info.birthTime() : info.lastModified())
                            .toLatin1()));
    DabObj streamDict = DabStreamDict(embedded);
    DabDictPut(streamDict, atom("Params"), params);
    DabDictPut(streamDict, atom("DL"), DabNewInteger(doc, 0, int32_t(size)));

    DabObj ef = DabNewDict(doc, 1, 1);
    DabDictPut(ef, atom("F"), embedded);
    const QString name = info.fileName();
    DabObj spec = DabNewDict(doc, 0, 3);
    DabDictPut(spec, atom("Type"), DabNewName(doc, 0, atom("Filespec")));
    // UF carries the name as a text string, F as plain UTF-8 bytes, a form GetFileNameFromFSObj
    // can fall back to.
    DabDictPut(spec, atom("UF"), CosStringFromString(doc, name));
    DabDictPut(spec, atom("F"), byteString(doc, name.toUtf8()));
    DabDictPut(spec, atom("EF"), ef);
    // Set last, so that an error in the steps above leaves fileSpec null and is reported.
    fileSpec = spec;
  });
  if (stream)
    DUStmClose(stream);
  DUFileClose(file);
  if (cancelled)
    return DabNewNull();
  if (!ok || DabObjGetType(fileSpec) == DAB_T_NULL) {
    noteKey("attachment_error_importfile");
    return DabNewNull();
  }
  return fileSpec;
}

// A UF string settles the name, even an empty one. F is read as UTF-16 when it begins with FE FF
// or FF FE; other F bytes that are not valid UTF-8 give an empty name instead of a guess.
QString GetFileNameFromFSObj(DabObj fileSpec)
{
  QString name;
  CallInEngineFrame([&] {
    DabObj uf = DabDictGet(fileSpec, atom("UF"));
    if (DabObjGetType(uf) == DAB_T_STRING) {
      name = pdfText(uf);
      return;
    }
    DabObj f = DabDictGet(fileSpec, atom("F"));
    if (DabObjGetType(f) != DAB_T_STRING)
      return;
    int32_t length = 0;
    const char* bytes = DabStringValue(f, &length);
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    if (length >= 2 && ((u[0] == 0xFE && u[1] == 0xFF) || (u[0] == 0xFF && u[1] == 0xFE))) {
      name = pdfText(f);
      return;
    }
    // A NUL is part of the name: cut there, the name would lie about its
    // extension.
    const QByteArray raw(bytes, length);
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(raw);
    if (!decoder.hasError())
      name = text;
  });
  return name;
}

QString GetLocalTimeString(DabObj dateString)
{
  QString text;
  CallInEngineFrame([&] {
    int32_t length = 0;
    const char* bytes = DabStringValue(dateString, &length);
    // The raw text is put in first and stays when it does not parse as a PDF date.
    text = QString::fromUtf8(bytes, length);
    _t_DUTimeRec record{};
    if (ASTimeFromPDFTime(text, &record))
      text = DateTimeString(&record);
  });
  return text;
}

DabObj GetFSObjFromPDDoc(DDDoc doc, const char* key, int32_t length)
{
  DabObj found = DabNewNull();
  if (!doc || !key || length <= 0)
    return found;
  DDNameTree tree = GetEFNameTree(doc, 0);
  CallInEngineFrame([&] {
    if (DDNameTreeIsValid(tree))
      found = DDNameTreeLookup(tree, key, length);
  });
  return found;
}

DabObj GetFSObjFromPDDoc2(DDDoc doc, const QString& key)
{
  DabObj found = DabNewNull();
  CallInEngineFrame([&] {
    DUOwnedText text(ASTextFromString(key));
    int32_t length = 0;
    char* bytes = DUTextGetDDTextCopy(text.get(), &length);
    found = GetFSObjFromPDDoc(doc, bytes, length);
    DUfree(bytes);
  });
  return found;
}

// A negative page number means the key names the attachment in the document's tree; otherwise it
// is read from the annotation's FS entry. The page variable lives outside the frame so that the
// page is released even when reading the annotation raises an error.
DabObj GetFSObjByPos(DDDoc doc, const YSAttachPosInfo* pos)
{
  if (!doc || !pos)
    return DabNewNull();
  if (pos->pageNum < 0)
    return GetFSObjFromPDDoc(doc, pos->key.constData(), int32_t(pos->key.size()));
  DabObj found = DabNewNull();
  DDPage page = nullptr;
  CallInEngineFrame([&] {
    page = DDDocAcquirePage(doc, pos->pageNum);
    DDAnnot annot = DDPageGetAnnot(page, pos->annotIndex);
    found = DabDictGet(DDAnnotGetDabObj(annot), atom("FS"));
  });
  if (page)
    CallInEngineFrame([&] { DDPageRelease(page); });
  return found;
}

// Only F within EF is looked at. A missing stream gives 0 with no message and leaves the path
// untouched.
DUBool ExportAttachToFile(DabObj fileSpec, DUPathName path)
{
  DabObj stream = DabNewNull();
  const bool ok = CallInEngineFrame([&] {
    if (DabObjGetType(fileSpec) != DAB_T_DICT)
      return;
    DabObj ef = DabDictGet(fileSpec, atom("EF"));
    if (DabObjGetType(ef) == DAB_T_DICT)
      stream = DabDictGet(ef, atom("F"));
  });
  if (!ok || DabObjGetType(stream) != DAB_T_STREAM)
    return 0;
  return SaveStreamObjToFile(stream, path) == 1;
}

// The file counts as complete only when a read returns no more bytes. A short write, a cancel or
// an engine error leaves complete false, and the file is closed and then removed.
int32_t SaveStreamObjToFile(DabObj stream, DUPathName path)
{
  DUFile file = nullptr;
  if (!path || DUFileSysOpenFile(DUGetDefaultFileSys(), path, kOpenWriteCreate, &file) != 0 ||
      !file) {
    noteKey("error_file_already_open");
    return 0;
  }
  DUStm data = nullptr;
  bool complete = false;
  CallInEngineFrame([&] {
    DabObj length = DabDictGet(DabStreamDict(stream), atom("DL"));
    // DL only sizes the progress window. Without it the total is 0, so there is neither a window
    // nor a way to cancel, but the data is written the same.
    LargeFileProgress progress(DabObjGetType(length) == DAB_T_INTEGER ? DabIntegerValue(length)
                                                                      : 0);
    data = DabStreamOpenStm(stream, DAB_STM_DECODED);
    char block[kBlock];
    for (int32_t blocks = 1;; ++blocks) {
      const size_t got = DUStmRead(block, 1, kBlock, data);
      if (got == 0)
        break;
      if (DUFileWrite(file, block, int32_t(got)) != int32_t(got))
        return;
      if (blocks % kBlocksPerStep == 0) {
        progress.at(blocks);
        if (progress.cancelled())
          return;
      }
    }
    complete = true;
  });
  if (data)
    CallInEngineFrame([&] { DUStmClose(data); });
  DUFileClose(file);
  if (!complete) {
    // No half-written file is left behind.
    CallInEngineFrame([&] { DUFileSysRemoveFile(DUGetDefaultFileSys(), path); });
    return 0;
  }
  return 1;
}
