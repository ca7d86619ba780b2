#ifndef ZUNDREL_SCREEN_FIXED_SCREENS_H_
#define ZUNDREL_SCREEN_FIXED_SCREENS_H_

class Dos;

// Shown for an empty command tail; waits for the space bar. The screen
// stays as drawn.
void ShowUsageScreen(Dos& dos);
// Two pages, each waiting for the space bar; the caller clears the screen.
void ShowHelpScreen(Dos& dos);
// The box that reports a missing printer after a formatting run.
void ShowNoPrinterMessage(Dos& dos);
// Takes keys until the space bar comes; every other key is ignored.
void WaitForSpaceBar(Dos& dos);

#endif  // ZUNDREL_SCREEN_FIXED_SCREENS_H_
