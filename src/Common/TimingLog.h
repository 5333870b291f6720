// The category of timing lines (a slow paint's duration): off unless asked
// for, e.g. with QT_LOGGING_RULES="tessarin.timing.debug=true".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTiming)
