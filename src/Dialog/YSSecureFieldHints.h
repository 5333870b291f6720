// Password fields keep their text out of input methods' memories.
#pragma once

class QWidget;

// Hidden, sensitive, no predictions.
void YSMarkSecureField(QWidget* field);
