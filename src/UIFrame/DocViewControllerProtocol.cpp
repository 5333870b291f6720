#include "UIFrame/DocViewControllerProtocol.h"
