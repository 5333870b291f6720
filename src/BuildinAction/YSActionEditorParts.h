// What the editors of action lists share: the pop-up of action types a user
// may add, and the outline whose single column fits its widest row.
#pragma once

#include <folvane/dd.h>

#include <QStringList>

class QComboBox;
class QTreeView;
class QWidget;
class YSActionOutlineModel;

// One item per registered viewer handler, in registration order: GoTo as
// "go to a page view" with the empty type name, GoToR and GoToE left out,
// any other type with its handler's name. types gets one name per item.
void YuFillActionTypes(QComboBox* popup, QStringList* types);

// An outline of action items with the row delegate: no header, single
// selection, 20 points of indentation, a column that is sized by hand.
QTreeView* YuNewActionOutline(YSActionOutlineModel* model, QWidget* parent);
// The column as wide as the widest row shown (its indent and its text),
// never narrower than the view less 5 points.
void YuFitActionColumn(QTreeView* outline);

// An action that holds nothing, as the editors start their chains with.
DDAction YuNullAction();
// Whether action is a usable action, asked inside an engine frame.
bool YuActionIsValid(DDAction action);
