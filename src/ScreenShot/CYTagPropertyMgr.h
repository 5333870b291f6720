// The width and colour new capture tags take, by kind, and the font of
// text tags: one shared set for the running application, stored as
// preferences only when the user saves them as the default.
#pragma once

#include <QColor>

#include <cstdint>
#include <memory>

// Tag kinds, as the capture numbers them.
enum CYTagKind : int32_t {
  kCYTagRectangle = 1,
  kCYTagEllipse = 2,
  kCYTagArrow = 3,
  kCYTagPencil = 4,
  kCYTagText = 5,
};

class TagProperty {
public:
  TagProperty(int32_t width, const QColor& color) : nWidth(width), clr(color) {}
  int32_t nWidth;
  QColor clr;
};

class TagTextProperty {
public:
  TagTextProperty(int32_t size, const QColor& color, bool bold, bool italic, bool underline)
      : bBold(bold), bItalic(italic), bUnderline(underline), fontSize(size), clr(color)
  {}
  bool bBold;
  bool bItalic;
  bool bUnderline;
  int32_t fontSize;
  QColor clr;
};

class CYTagPropertyMgr {
public:
  // The one manager, made and loaded on first use.
  static CYTagPropertyMgr& shared();

  // The defaults, then whatever was saved.
  CYTagPropertyMgr();
  CYTagPropertyMgr(const CYTagPropertyMgr&) = delete;
  CYTagPropertyMgr& operator=(const CYTagPropertyMgr&) = delete;

  // Reads each stored value over the one in memory; a missing or
  // unreadable value leaves it.
  void load();
  void saveAsDefault();

  // Kinds 1 to 5; other kinds answer an invalid colour and change nothing.
  QColor tagColor(int32_t kind) const;
  void setTagColor(int32_t kind, const QColor& color);
  // Shape kinds 1 to 4; other kinds answer 0 and change nothing.
  int32_t tagWidth(int32_t kind) const;
  void setTagWidth(int32_t kind, int32_t width);

  std::unique_ptr<TagTextProperty> m_textInfo;
  std::unique_ptr<TagProperty> m_rectInfo;
  std::unique_ptr<TagProperty> m_ellipseInfo;
  std::unique_ptr<TagProperty> m_arrowheadInfo;
  std::unique_ptr<TagProperty> m_pencilInfo;

private:
  void init();
  TagProperty* shape(int32_t kind) const;
};
