// The images shipped with the program, in <resources>/images: drawn as SVG,
// a PNG where one was made instead.
#pragma once

class QImage;
class QString;

// The image's file: <name>.svg, else <name>.png; empty when neither exists.
QString YSImageFile(const QString& name);
// The image at the size its file declares; null when there is none.
QImage YSLoadImage(const QString& name);
