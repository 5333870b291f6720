// The find bar at the foot of a document window: the field, Previous and
// Next, match case, whole words, the count and a close button. It only
// reports what the user asks for; the controller searches.
#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

class FindBar : public QWidget {
public:
  struct Hooks {
    std::function<void()> changed; // the text or an option changed
    std::function<void(bool forward)> step;
    std::function<void()> close;
  };

  explicit FindBar(Hooks hooks, QWidget* parent = nullptr);

  QString text() const;
  bool matchCase() const;
  bool wholeWords() const;
  // Shows another document's query without reporting a change.
  void setQuery(const QString& text, bool matchCase, bool wholeWords);
  // The field takes the focus with its text selected.
  void focusField();
  // current 0: no match chosen yet; skipped: pages that could not be read.
  void setCount(int current, int total, bool searching, int percent, int skipped);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  Hooks hooks_;
  QLineEdit* field_;
  QCheckBox* case_;
  QCheckBox* whole_;
  QLabel* count_;
};

// The texts of the application's string table; a missing key shows as
// itself.
QString FindLocalized(const char* key);
