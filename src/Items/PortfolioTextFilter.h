// The one-line rule of portfolio text inputs: line breaks never stay, and
// names are cut to what a name may hold.
#pragma once

#include <QString>

class QLineEdit;

// Names of members and folders hold at most this many UTF-16 code units.
constexpr int kPortfolioMaxNameLength = 255;

// text without "\r" and "\n", cut to maxLength when that is not negative.
QString PortfolioOneLine(const QString& text, int maxLength = -1);
// Applies the rule to field as it is typed or pasted into; the field's text
// is replaced only when the rule took something away.
void PortfolioFilterLineEdit(QLineEdit* field, int maxLength = -1);
