// How the bundle's handlers draw their annotations in the page view: markup
// as the engine shows it, links from their appearance and with the border
// their /BS or /Border gives.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <vector>

// The border a link shows, in points; no colour means none is drawn.
struct LinkBorder {
  double width = 1; // absent /BS and /Border: [0 0 1]
  std::vector<double> dashes;
  bool coloured = true;
  double red = 0, green = 0, blue = 0;
};

LinkBorder ReadLinkBorder(DDAnnot link);

void AnnotDrawMarkup(DDAnnot annot, DVPageView view);
void AnnotDrawLink(DDAnnot link, DVPageView view);
