#include "BuildinSelection/ImageSelServer.h"

void RegisterImageSelServer() {}
