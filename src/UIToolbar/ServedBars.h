// The served entries of the document notices and the floating bars, which
// plug-ins use to add their own texts, buttons and bars.
#pragma once

// Installs them in the product table. Start-up calls it.
void OVServeNoticesAndFloatingBars();
