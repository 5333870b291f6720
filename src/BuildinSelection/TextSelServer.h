// The "Text" selection server.
#pragma once

void RegisterTextSelServer();
