/*
 * Defines the flag that the transfer tests between its steps, 0 until a break.
 */
#include "break_flag.h"

int16_t breakSeen = 0;
