#pragma once

// The press-Enter prompt after every request to insert a disk.
void waitForEnter();
