// Images of the application's resources by name, for the tool bar's views.
#pragma once

class QImage;
class QString;

// <resources>/images/<name>.png; a null image when there is none.
QImage YSToolbarImage(const char* name);
