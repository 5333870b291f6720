// Help > About Tessarin: the product's name, version and licence.
#pragma once

class QWidget;

void ShowAboutBox(QWidget* parent);
