// The images shipped with the program, in <resources>/images: drawn as SVG,
// a PNG where one was made instead.
#pragma once

class QImage;
class QString;

// The image's file: <name>.svg, else <name>.png; empty when neither exists.
QString YSImageFile(const QString& name);
// The image at the size its file declares; null when there is none. Each
// file is drawn once per process; later calls share the image.
QImage YSLoadImage(const QString& name);
// Draws every shipped image on background threads while the caller builds
// its windows; a name asked for before its turn is drawn by the caller.
// Call with the application object made; the threads end with it.
void YSPrefetchImages();
