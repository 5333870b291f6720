// The category of the traces that windows, controllers and buttons leave
// when they go ("… is being deallocated"): off unless asked for, e.g. with
// QT_LOGGING_RULES="tessarin.lifetime.debug=true".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLifetime)
