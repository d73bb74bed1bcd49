#pragma once

// The current default drive from DOS: 0 for A:.
int currentDrive();
