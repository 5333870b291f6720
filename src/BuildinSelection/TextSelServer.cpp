#include "BuildinSelection/TextSelServer.h"

void RegisterTextSelServer() {}
