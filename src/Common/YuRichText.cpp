#include "Common/YuRichText.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

// Rich text of a note is small; anything larger is not worth reading.
constexpr int32_t kMaxRichTextBytes = 4 * 1024 * 1024;
constexpr int kEntityExpansionLimit = 4096;

class CXmlParser {
public:
  // True when the whole text is well-formed XML without a DTD. The body's
  // text is kept.
  bool LoadFromScript(const char* bytes, int32_t count);
  QString GetFlatText() const { return text_; }

private:
  QString text_;
};

bool CXmlParser::LoadFromScript(const char* bytes, int32_t count)
{
  text_.clear();
  if (!bytes || count <= 0 || count > kMaxRichTextBytes)
    return false;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString source = decoder.decode(QByteArrayView(bytes, count));
  if (decoder.hasError())
    return false;

  QXmlStreamReader reader(source);
  reader.setEntityExpansionLimit(kEntityExpansionLimit);
  QString body;
  int depthInBody = 0; // element depth inside the body element, 0 outside
  bool found = false;  // a body element or a "body" attribute came first
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::DTD:
      return false;
    case QXmlStreamReader::StartElement:
      if (depthInBody > 0) {
        ++depthInBody;
      } else if (!found) {
        if (reader.name() == u"body") {
          found = true;
          depthInBody = 1;
        } else if (reader.attributes().hasAttribute(QStringLiteral("body"))) {
          // The search stops at an attribute of that name: no text.
          found = true;
        }
      }
      break;
    case QXmlStreamReader::EndElement:
      if (depthInBody > 0)
        --depthInBody;
      break;
    case QXmlStreamReader::Characters:
      if (depthInBody > 0)
        body += reader.text();
      break;
    default:
      break;
    }
  }
  if (reader.hasError())
    return false;
  text_ = body;
  return true;
}

} // namespace

QString xmlGetFlatText(const char* bytes, int32_t count)
{
  CXmlParser parser;
  if (!parser.LoadFromScript(bytes, count))
    return QStringLiteral("");
  const QString text = parser.GetFlatText();
  return text.isNull() ? QStringLiteral("") : text;
}
