/*
 * Defines the logging category, with debug messages off by default.
 */
#include "Common/LifetimeLog.h"

Q_LOGGING_CATEGORY(lcLifetime, "tessarin.lifetime", QtInfoMsg)
