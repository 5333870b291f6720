/* Umbrella header of the folvane engine interface (plain C). */
#ifndef FOLVANE_H
#define FOLVANE_H

#include "types.h"
#include "errors.h"
#include "du.h"
#include "hft.h"
#include <folvane/hft_entries.h>
#include "notify.h"
#include "prefs.h"
#include "dab.h"
#include "dd.h"
#include "dde.h"

#endif
