// Fakes around a document view: pages for its page-view pane and a panel
// host that records what the body asks of it.
#pragma once

#include "Document/YSPageSource.h"
#include "Document/YSPageViewDoc.h"
#include "UIDocView/PanelHostProtocol.h"

#include <folvane/du.h>

#include <QStringList>
#include <QWidget>

#include <memory>

namespace frame_test {

// Letter-size pages.
class FakePageSource final : public YSPageSource {
public:
  explicit FakePageSource(int64_t count) : count_(count) {}
  int64_t numPages() override { return count_; }
  void readPageBox(int64_t, _t_DUFixedRect* cropBox, int16_t* rotate, float* userUnit) override
  {
    *cropBox = _t_DUFixedRect{FloatToDUFixed(0), FloatToDUFixed(792), FloatToDUFixed(612),
                              FloatToDUFixed(0)};
    *rotate = 0;
    *userUnit = 1;
  }
  // Has to agree with readPageBox: with no rotation and a user unit of 1, width and height are
  // those of the box.
  void pageVisibleSize(int64_t, float* width, float* height) override
  {
    *width = 612;
    *height = 792;
  }

private:
  int64_t count_;
};

class FakePages final : public YSPageViewDoc {
public:
  explicit FakePages(int64_t count = 3) : count_(count) {}
  // The object's own address serves as the handle. It is distinct and never null, but there is no
  // document behind it, so it must not be passed to calls that read one.
  DVDoc dvDoc() const override { return reinterpret_cast<DVDoc>(const_cast<FakePages*>(this)); }
  DDDoc pdDoc() const override { return nullptr; }
  std::unique_ptr<YSPageSource> makePageSource() override
  {
    // Each call makes a new source, which the caller owns and which keeps its own copy of the
    // count.
    return std::make_unique<FakePageSource>(count_);
  }

private:
  int64_t count_;
};

// A host whose panel area is open (wider than its bar) until a button is
// turned off.
class FakePanelHost final : public PanelHostProtocol {
public:
  explicit FakePanelHost(QStringList* log) : log_(log) {}

  bool isPanelVisibleWithName(const QString& name) const override { return name == current; }
  void showPanelWithName(const QString& name) override
  {
    log_->append(QStringLiteral("show ") + name);
    // Only these two names change the current panel; others are logged and leave it as it was.
    if (name == QStringLiteral("Bookmark") || name == QStringLiteral("Thumbnail"))
      current = name;
  }
  void activatePanel(bool on) override { log_->append(on ? "activate" : "deactivate"); }
  void deselectPanelButton() override
  {
    // Logged before the name is cleared, so that the entry tells which panel was turned off.
    log_->append(QStringLiteral("deselect ") + current);
    current.clear();
  }
  QString getCurrentPanel() const override { return current; }
  void setNoticeButtonHidden(bool hidden) override { noticeButtonHidden = hidden; }
  bool isNoticeButtonHidden() const override { return noticeButtonHidden; }
  bool setPanelButtonImage(const QString& name, const QString& image) override
  {
    log_->append(name + QStringLiteral(" image ") + image);
    return true;
  }

  QString current = QStringLiteral("Thumbnail");
  bool noticeButtonHidden = true;

protected:
  QWidget* loadView() override
  {
    auto* view = new QWidget;
    view->setMinimumWidth(300);
    return view;
  }

private:
  // Borrowed from the test, which must keep the list alive as long as the host.
  QStringList* log_;
};

} // namespace frame_test
