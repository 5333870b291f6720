// Images of the application's resources by name.
#pragma once

class QImage;
class QString;

// <resources>/images/<name>.png; a null image when there is none.
QImage YSImageNamed(const QString& name);
QImage YSImageNamed(const char* name);
