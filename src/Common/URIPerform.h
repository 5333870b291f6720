// Opening a web link that the user clicked in page text or on a link
// annotation: mail addresses open at once; http, https, file and ftp
// addresses, as URI actions allow, only after the user agreed; others not.
#pragma once

class QString;

// True when the link was handed to the desktop; false when the user
// declined.
bool URIPerform(const QString& uri);
