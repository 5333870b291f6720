// What the destination commands that need no selected row do, without a
// window: New Destination on a document whose panel may never have been
// made. Every destination panel of the document hears of the change
// through the document's changes.
#pragma once

#include <folvane/notify.h>
#include <folvane/types.h>

#include <QString>
#include <QStringList>

#include <cstdint>

// The document may be edited and grants changing its destinations.
bool DestinationsEditable(DVDoc doc);
// The document's current view as a destination of the document; the null
// object without a view.
DDViewDest DestinationAtCurrentView(DVDoc doc);
// "untitled(n)" for the next n after index that neither the document nor
// the names taken hold; index is left at that n.
QString NextFreeDestinationName(DDDoc doc, const QString& untitled, int64_t& index,
                                const QStringList& taken = {});
// Stores the current view under name and announces it; false when the
// document kept its destinations.
bool NewDestinationAtView(DVDoc doc, const QString& name);
// New Destination on the document, named by the first free untitled name.
bool NewDestinationAtView(DVDoc doc);
