// Images and cursors read from the program's resources.
#pragma once

#include <cstdint>
#include <memory>

class QCursor;
class QImage;

// "<resources>/<name>.<type>" beside the program, a bare name standing for
// "images/<name>"; an image drawn as "<name>.svg" serves where the type is
// missing. A null image when there is none.
QImage LoadImage(const char* name, const char* type);
// A cursor from the named cursor image ("<name>@2x.png", "<name>.png", or
// "<name>.svg" drawn for the screen's pixel ratio) with its hot spot in the
// image's own units, or null when there is no such image.
std::unique_ptr<QCursor> LoadCursor(const char* name, int x, int y);
// Sets the standard cursor of a hit zone of a rectangle.
void SetCursor(int32_t zone);
