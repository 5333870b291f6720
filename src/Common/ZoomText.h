// The zoom percentage as the zoom controls show it.
#pragma once

class QString;

// 1.0 is "100%"; two decimals below 10 %, one below 100 %, trailing zeros
// dropped, "." whatever the locale: 0.0833 "8.33%", 0.125 "12.5%".
QString FormatZoom(float factor);
