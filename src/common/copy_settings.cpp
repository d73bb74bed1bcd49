/*
 * Defines the run's settings, starting as a DOS copy with LF line ends and no listing.
 */
#include "copy_settings.h"

CopySettings copySettings;
