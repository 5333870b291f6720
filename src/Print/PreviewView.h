// The print dialog's preview view: keeps the expensive drawing (pages,
// shading, separators) in a cached picture made by Invalidate, and on each
// paint draws that picture and then the cheap parts over it.
#pragma once

#include <folvane/types.h>

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

class CYPreviewWnd;
class PreviewHost;
struct PrintDCInfo_s;
struct PrintInfo;
struct tagPOINT;

class PreviewView : public QWidget {
  Q_OBJECT

public:
  explicit PreviewView(QWidget* parent = nullptr);
  ~PreviewView() override;

  // Every call below does nothing while the view is hidden.
  void Set(DDDoc doc, PrintInfo* data, PreviewHost* host);
  void SetStartPage();
  void SetPageNo(int32_t page);
  int32_t GetPageNo() const;
  void UpdatePrintInfo(const PrintDCInfo_s* info);
  void OnButtonClick(int32_t button);
  void OnMouseDown(const tagPOINT& point);
  void ResetInvert();
  // Draws the cached picture again and schedules a paint.
  void Invalidate();

  CYPreviewWnd* wnd() const { return m_wnd.get(); }
  const QImage& cachedImage() const { return m_previewImage; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The cached picture is made again at the new size.
  void resizeEvent(QResizeEvent* event) override;

private:
  void prepareDrawRect();
  void realDrawRect(QPainter& context, bool cached);
  bool active() const;

  std::unique_ptr<CYPreviewWnd> m_wnd;
  QImage m_previewImage;
};
