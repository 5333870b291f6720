// The comment tooltip that the annotation handlers show over an annotation
// under the mouse: author, text, review state and reply count. The viewer
// layer holds no widget; the tooltip view installs itself.
#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>

class YSCommentTooltip {
public:
  virtual ~YSCommentTooltip() = default;

  // pos is in global screen coordinates.
  virtual void show(const QString& author, const QString& text, const QString& state,
                    int32_t replyCount, QPoint pos) = 0;
  virtual void hide() = 0;
};

// Not owned; null uninstalls. Answers the previous one.
YSCommentTooltip* YSInstallCommentTooltip(YSCommentTooltip* tooltip);
YSCommentTooltip* YSCurrentCommentTooltip();
