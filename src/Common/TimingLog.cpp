/*
 * Defines the category with info as its lowest enabled level, which silences debug lines.
 */
#include "Common/TimingLog.h"

Q_LOGGING_CATEGORY(lcTiming, "tessarin.timing", QtInfoMsg)
