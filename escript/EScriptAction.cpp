#include "EScriptAction.h"

#include "EScriptRuntime.h"

#include <QByteArray>

#include <cstring>

namespace {

// As much as the document's own scripts may hold together.
constexpr qsizetype kMaxScriptBytes = qsizetype(32) << 20;
constexpr int32_t kString = 5;
constexpr int32_t kStream = 8;
constexpr int32_t kDecoded = 2;

} // namespace

QByteArray EScriptActionScript(const EScriptActionImports& host, DDAction action)
{
  QByteArray script;
  // Engine calls raise C++ exceptions; a damaged action has no script.
  try {
    const DabObj js = host.dictGet(host.actionObject(action), host.atomFromString("JS"));
    const int32_t type = host.objType(js);
    if (type == kString) {
      int32_t length = 0;
      const char* bytes = host.stringValue(js, &length);
      if (bytes && length > 0)
        script = QByteArray(bytes, std::min<qsizetype>(length, kMaxScriptBytes));
    } else if (type == kStream) {
      DUStm stm = host.streamOpen(js, kDecoded);
      char buffer[16384];
      size_t got = 0;
      while (script.size() < kMaxScriptBytes &&
             (got = host.streamRead(buffer, 1, sizeof buffer, stm)) > 0)
        script.append(buffer, qsizetype(got));
      host.streamClose(stm);
      script.truncate(std::min(script.size(), kMaxScriptBytes));
    }
  } catch (...) {
    script.clear();
  }
  // Script text from a file is PDF text: UTF-16 with its mark, else bytes.
  if (script.startsWith("\xFE\xFF")) {
    QString text;
    for (qsizetype i = 2; i + 1 < script.size(); i += 2)
      text.append(QChar(char16_t(uint8_t(script[i]) << 8 | uint8_t(script[i + 1]))));
    script = text.toUtf8();
  }
  return script;
}

bool EScriptRunAction(DDDoc doc, const QByteArray& script)
{
  EScriptRuntime& rt = EScriptRuntime::shared();
  if (!doc || script.isEmpty() || rt.scriptsDisabled())
    return false;
  // A caller's event (a page opening) holds; otherwise the action is its
  // own event.
  const bool own = rt.innermostEvent(doc) == nullptr;
  ESEventRec event;
  std::memset(&event, 0, sizeof event);
  if (own) {
    event.size = sizeof event;
    event.type = rt.newText(QStringLiteral("Link"));
    event.name = rt.newText(QStringLiteral("Mouse Up"));
    event.target = doc;
    rt.beginEvent(doc, event);
  }
  ESValue result = 0;
  const bool ran = rt.run(rt.engineFor(doc), QString::fromUtf8(script), &result);
  if (own) {
    rt.endEvent(doc);
    rt.destroyText(event.type);
    rt.destroyText(event.name);
  }
  return ran;
}
