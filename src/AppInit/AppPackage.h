// Binds the portfolio model to the features it cannot reach itself.
#pragma once

void AppInstallPackageProcs();
