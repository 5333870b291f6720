/*
 * Holds the width and colour for each kind of shape and the font settings for text, in one object
 * shared by the application. Construction sets built-in values and then lays the stored
 * preferences over them. The setters change memory alone, so a new value lasts for the session
 * unless saveAsDefault writes it out. Loading and saving walk the same table of shapes and must
 * use the same keys.
 */
#include "ScreenShot/CYTagPropertyMgr.h"

#include "DVAPI/DVAppPrefs.h"

#include <QByteArray>

namespace {

constexpr const char* kSection = "ScreenShot";

struct ShapeEntry {
  int32_t kind;
  const char* name;
};
// Each kind listed here needs a case in shape(), because load and saveAsDefault use its answer
// without a null check. The names are part of the stored keys, so renaming one loses the values
// saved under it.
constexpr ShapeEntry kShapes[] = {{kCYTagRectangle, "Rectangle"},
                                  {kCYTagEllipse, "Ellipse"},
                                  {kCYTagArrow, "Arrowhead"},
                                  {kCYTagPencil, "Pencil"}};

// One key per value, so that no value of a kind overwrites another.
QByteArray key(const char* kind, const char* value)
{
  // Rectangle and Width give "Rectangle.Width". Callers pass constData() of the temporary, which
  // lives until the end of the calling statement.
  return QByteArray(kind) + '.' + value;
}

} // namespace

CYTagPropertyMgr& CYTagPropertyMgr::shared()
{
  static CYTagPropertyMgr manager;
  return manager;
}

CYTagPropertyMgr::CYTagPropertyMgr()
{
  init();
}

void CYTagPropertyMgr::init()
{
  // The property objects must exist before load(), which writes into them and falls back on the
  // values set here.
  m_textInfo = std::make_unique<TagTextProperty>(14, QColor(Qt::black), false, false, false);
  m_rectInfo = std::make_unique<TagProperty>(2, QColor(Qt::red));
  m_ellipseInfo = std::make_unique<TagProperty>(2, QColor(Qt::red));
  m_arrowheadInfo = std::make_unique<TagProperty>(2, QColor(Qt::blue));
  m_pencilInfo = std::make_unique<TagProperty>(2, QColor(Qt::black));
  load();
}

TagProperty* CYTagPropertyMgr::shape(int32_t kind) const
{
  switch (kind) {
  case kCYTagRectangle:
    return m_rectInfo.get();
  case kCYTagEllipse:
    return m_ellipseInfo.get();
  case kCYTagArrow:
    return m_arrowheadInfo.get();
  case kCYTagPencil:
    return m_pencilInfo.get();
  // Text ends up here too, as its properties have a type of their own; callers that accept it test
  // for it first.
  default:
    return nullptr;
  }
}

void CYTagPropertyMgr::load()
{
  for (const ShapeEntry& entry : kShapes) {
    TagProperty* p = shape(entry.kind);
    // The current value goes in as the fallback, so a preference that was never stored changes
    // nothing.
    p->nWidth = DVAppGetPrefInt(kSection, key(entry.name, "Width").constData(), p->nWidth);
    p->clr = DVAppGetPrefNSColor(kSection, key(entry.name, "Color").constData(), p->clr);
  }
  TagTextProperty& t = *m_textInfo;
  t.fontSize = DVAppGetPrefInt(kSection, "Text.FontSize", t.fontSize);
  t.clr = DVAppGetPrefNSColor(kSection, "Text.Color", t.clr);
  t.bBold = DVAppGetPrefBool(kSection, "Text.Bold", t.bBold);
  t.bItalic = DVAppGetPrefBool(kSection, "Text.Italic", t.bItalic);
  t.bUnderline = DVAppGetPrefBool(kSection, "Text.Underline", t.bUnderline);
}

void CYTagPropertyMgr::saveAsDefault()
{
  for (const ShapeEntry& entry : kShapes) {
    const TagProperty* p = shape(entry.kind);
    DVAppSetPrefInt(kSection, key(entry.name, "Width").constData(), p->nWidth);
    DVAppSetPrefNSColor(kSection, key(entry.name, "Color").constData(), p->clr);
  }
  const TagTextProperty& t = *m_textInfo;
  DVAppSetPrefInt(kSection, "Text.FontSize", t.fontSize);
  DVAppSetPrefNSColor(kSection, "Text.Color", t.clr);
  DVAppSetPrefBool(kSection, "Text.Bold", t.bBold);
  DVAppSetPrefBool(kSection, "Text.Italic", t.bItalic);
  DVAppSetPrefBool(kSection, "Text.Underline", t.bUnderline);
}

QColor CYTagPropertyMgr::tagColor(int32_t kind) const
{
  if (kind == kCYTagText)
    return m_textInfo->clr;
  const TagProperty* p = shape(kind);
  return p ? p->clr : QColor();
}

void CYTagPropertyMgr::setTagColor(int32_t kind, const QColor& color)
{
  if (kind == kCYTagText)
    m_textInfo->clr = color;
  else if (TagProperty* p = shape(kind))
    p->clr = color;
}

int32_t CYTagPropertyMgr::tagWidth(int32_t kind) const
{
  // Text has no line width and answers 0, like an unknown kind.
  const TagProperty* p = shape(kind);
  return p ? p->nWidth : 0;
}

void CYTagPropertyMgr::setTagWidth(int32_t kind, int32_t width)
{
  // The width is stored as given, without a range check; the arrow head tables clamp it for
  // themselves.
  if (TagProperty* p = shape(kind))
    p->nWidth = width;
}
