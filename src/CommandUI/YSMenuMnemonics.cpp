#include "CommandUI/YSMenuMnemonics.h"

#include <QAction>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStringList>

namespace {

// Positions in title worth marking, best first: the first letters of
// words, then the other letters and digits, each character once.
QList<qsizetype> candidates(const QString& title)
{
  QList<qsizetype> first, rest;
  QSet<QChar> seen;
  for (qsizetype i = 0; i < title.size(); ++i) {
    const QChar c = title.at(i).toLower();
    if (!title.at(i).isLetterOrNumber() || seen.contains(c))
      continue;
    seen.insert(c);
    const bool wordStart = i == 0 || !title.at(i - 1).isLetterOrNumber();
    (wordStart ? first : rest).append(i);
  }
  return first + rest;
}

// Gives item its letter, moving earlier items to other letters of theirs
// when that frees one (a maximum matching, tried in preference order).
bool place(int item, const QList<QList<qsizetype>>& choices, const QStringList& titles,
           QHash<QChar, int>& owner, QList<qsizetype>& chosen, QSet<QChar>& visited)
{
  for (qsizetype at : choices.at(item)) {
    const QChar c = titles.at(item).at(at).toLower();
    if (visited.contains(c))
      continue;
    visited.insert(c);
    const auto held = owner.constFind(c);
    if (held == owner.cend() || place(*held, choices, titles, owner, chosen, visited)) {
      owner.insert(c, item);
      chosen[item] = at;
      return true;
    }
  }
  return false;
}

void assign(const QList<QAction*>& all)
{
  QList<QAction*> actions;
  QStringList titles, rests;
  for (QAction* action : all) {
    if (action->isSeparator())
      continue;
    const QString text = action->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    actions.append(action);
    titles.append(YSWithoutMnemonic(tab < 0 ? text : text.left(tab)));
    rests.append(tab < 0 ? QString() : text.mid(tab));
  }
  QList<QList<qsizetype>> choices;
  for (const QString& title : titles)
    choices.append(candidates(title));
  QHash<QChar, int> owner;
  QList<qsizetype> chosen(actions.size(), -1);
  // Submenus first: an item that opens a menu keeps its letter when a
  // long menu runs out of them.
  QList<int> order;
  for (int pass = 0; pass < 2; ++pass)
    for (int item = 0; item < actions.size(); ++item)
      if ((actions.at(item)->menu() != nullptr) == (pass == 0))
        order.append(item);
  for (int item : order) {
    QSet<QChar> visited;
    place(item, choices, titles, owner, chosen, visited);
  }
  for (int item = 0; item < actions.size(); ++item) {
    const QString& title = titles.at(item);
    QString marked;
    for (qsizetype i = 0; i < title.size(); ++i) {
      if (i == chosen.at(item))
        marked += QLatin1Char('&');
      marked += title.at(i);
      // A literal ampersand is written doubled.
      if (title.at(i) == QLatin1Char('&'))
        marked += QLatin1Char('&');
    }
    if (marked + rests.at(item) != actions.at(item)->text())
      actions.at(item)->setText(marked + rests.at(item));
  }
}

} // namespace

QString YSWithoutMnemonic(const QString& text)
{
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('&')) {
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
        ++i;
      else
        continue;
    }
    plain += text.at(i);
  }
  return plain;
}

void YSAssignMnemonics(QMenu* menu)
{
  if (!menu)
    return;
  assign(menu->actions());
  for (QAction* item : menu->actions())
    if (item->menu())
      YSAssignMnemonics(item->menu());
}

void YSAssignMnemonics(QMenuBar* bar)
{
  if (!bar)
    return;
  assign(bar->actions());
  for (QAction* top : bar->actions())
    YSAssignMnemonics(top->menu());
}
