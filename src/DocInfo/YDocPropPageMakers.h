// Installs the makers of the properties dialog's own pages.
#pragma once

void YDocPropInstallPageMakers();
