#pragma once

// The DOS version as major + minor / 100 (DOS 3.30 gives 3.3).
double dosVersion();
