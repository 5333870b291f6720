/*
 * Builds a search bar and turns clicks, edits and keys into calls of three hooks, without
 * searching anything itself. Edits and option changes call the changed hook, after which the owner
 * can read the query through the getters; results come back through setCount. Keys arrive by three
 * routes: shortcuts for F3, an event filter for the field, and keyPressEvent for what the other
 * children leave unhandled. Labels come from a JSON string table that is read once.
 */
#include "FindBar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace {

// Keys step only while the bar is shown: F3 wherever the focus is in its
// window, Return in the field.
void addShortcut(FindBar* bar, QKeySequence key, std::function<void()> run)
{
  // The bar owns the shortcut and is also the context of the connection, so run may hold a pointer
  // to the bar: it is not called once the bar is gone.
  auto* shortcut = new QShortcut(key, bar);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, bar, std::move(run));
}

} // namespace

QString FindLocalized(const char* key)
{
  // Filled on the first call and kept for the life of the process, so later calls do not touch the
  // disk. A file that is missing or does not parse leaves the table empty, and entries that are
  // not strings are skipped.
  static const QHash<QString, QString> texts = [] {
    QHash<QString, QString> table;
    QFile file(QCoreApplication::applicationDirPath() +
               QStringLiteral("/../share/tessarin/strings/en.json"));
    if (file.open(QIODevice::ReadOnly)) {
      const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
      for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isString())
          table.insert(it.key(), it.value().toString());
    }
    return table;
  }();
  const QString name = QString::fromLatin1(key);
  return texts.value(name, name);
}

FindBar::FindBar(Hooks hooks, QWidget* parent) : QWidget(parent), hooks_(std::move(hooks))
{
  setObjectName(QStringLiteral("FindBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("FindField"));
  field_->setPlaceholderText(FindLocalized("find_placeholder"));
  field_->setClearButtonEnabled(true);
  // The filter sees key presses before the field does, which lets eventFilter take Return and
  // Escape away from it.
  field_->installEventFilter(this);
  auto button = [&](const char* name, const char* key, Qt::ArrowType arrow) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(arrow);
    b->setToolTip(FindLocalized(key));
    b->setAutoRaise(true);
    return b;
  };
  QToolButton* previous = button("FindPrevious", "find_previous", Qt::UpArrow);
  QToolButton* next = button("FindNext", "find_next", Qt::DownArrow);
  case_ = new QCheckBox(FindLocalized("find_match_case"), this);
  case_->setObjectName(QStringLiteral("FindMatchCase"));
  whole_ = new QCheckBox(FindLocalized("find_whole_words"), this);
  whole_->setObjectName(QStringLiteral("FindWholeWords"));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("FindCount"));
  QToolButton* close = button("FindClose", "find_close", Qt::NoArrow);
  close->setText(QStringLiteral("\u2715"));
  // The count takes the room left over and only that: its text changes as
  // the search runs, and the field and the check boxes keep their places.
  field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * 28);
  count_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  count_->setMinimumWidth(count_->fontMetrics().averageCharWidth() * 24);
  layout->addWidget(field_);
  layout->addWidget(previous);
  layout->addWidget(next);
  layout->addWidget(case_);
  layout->addWidget(whole_);
  layout->addWidget(count_, 1);
  layout->addWidget(close);

  // Each hook is tested before use, since calling an empty std::function throws.
  auto changed = [this] {
    if (hooks_.changed)
      hooks_.changed();
  };
  connect(field_, &QLineEdit::textChanged, this, changed);
  connect(case_, &QCheckBox::toggled, this, changed);
  connect(whole_, &QCheckBox::toggled, this, changed);
  auto step = [this](bool forward) {
    if (hooks_.step)
      hooks_.step(forward);
  };
  // step is captured by value: it is a local of the constructor, and these connections outlive it.
  connect(previous, &QToolButton::clicked, this, [step] { step(false); });
  connect(next, &QToolButton::clicked, this, [step] { step(true); });
  connect(close, &QToolButton::clicked, this, [this] {
    if (hooks_.close)
      hooks_.close();
  });
  addShortcut(this, QKeySequence(Qt::Key_F3), [step] { step(true); });
  addShortcut(this, QKeySequence(Qt::SHIFT | Qt::Key_F3), [step] { step(false); });
}

QString FindBar::text() const
{
  return field_->text();
}

bool FindBar::matchCase() const
{
  return case_->isChecked();
}

bool FindBar::wholeWords() const
{
  return whole_->isChecked();
}

void FindBar::setQuery(const QString& text, bool matchCase, bool wholeWords)
{
  // The blockers last to the end of the function. Without them the three setters below could each
  // call the changed hook, some with the new query only half in place.
  const QSignalBlocker field(field_);
  const QSignalBlocker matching(case_);
  const QSignalBlocker whole(whole_);
  field_->setText(text);
  case_->setChecked(matchCase);
  whole_->setChecked(wholeWords);
}

void FindBar::focusField()
{
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

void FindBar::setCount(int current, int total, bool searching, int percent, int skipped)
{
  QString text;
  // With current 3 and total 12 the two arguments are "3" and 12; with current 0 the first becomes
  // "-". No matches is reported only once the search has ended and the field holds more than
  // spaces.
  if (total > 0)
    text = FindLocalized("find_count")
               .arg(current > 0 ? QString::number(current) : QStringLiteral("-"))
               .arg(total);
  else if (!searching && !field_->text().trimmed().isEmpty())
    text = FindLocalized("find_no_matches");
  // Progress goes after a count already found, so matches show while the search is still running.
  if (searching && percent < 100)
    text += QLatin1Char(' ') + FindLocalized("find_progress").arg(percent);
  if (skipped > 0)
    text += QLatin1Char(' ') + FindLocalized("find_skipped").arg(skipped);
  count_->setText(text);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
  // Returning true keeps the key from the field and from the bar's own keyPressEvent, so one press
  // steps or closes once. Shift with Return steps backward, and Key_Enter is the keypad's key.
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (hooks_.step)
        hooks_.step(!(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      if (hooks_.close)
        hooks_.close();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
  // Reached when the focus is on a child that ignores Escape, such as a check box. Without a close
  // hook the key goes on to the base class, so a parent may still use it.
  if (event->key() == Qt::Key_Escape && hooks_.close) {
    hooks_.close();
    return;
  }
  QWidget::keyPressEvent(event);
}
