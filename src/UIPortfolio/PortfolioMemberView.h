// Makes the non-PDF member view the preview of the portfolio view factory,
// keeping every other view of the factory as it is.
#pragma once

void InstallPortfolioMemberView();
