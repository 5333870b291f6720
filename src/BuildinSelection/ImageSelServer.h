// The "Image" selection server.
#pragma once

void RegisterImageSelServer();
