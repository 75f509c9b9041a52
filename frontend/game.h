// The game screen: one puzzle with its title bar (back, refresh, game menu,
// presets), the puzzle area, the bottom bar of keys, swap toggle, undo and
// redo, and the status bar; how pointer events become the engine's input
// codes; selecting, resuming and suspending a game.
#ifndef TESSIVANE_FRONTEND_GAME_H
#define TESSIVANE_FRONTEND_GAME_H

#include "engine/controller.h"
#include "frontend/frame.h"
#include "platform/inkview.h"

struct gameScreen {
    const puzzle_ops *puzzle;
    screenLayout layout;
    int width, height;      // the puzzle area
    int originX, originY;   // its top-left corner on the screen
    int buttonCount;
    uiButton *buttons;      // keys, swap (when shown), undo, redo, back, refresh, menu, presets
    int swapIndex, undoIndex, redoIndex, backIndex, refreshIndex, menuIndex, presetsIndex;
    unsigned char twoRows;
    unsigned char wantsStatus;
    unsigned char altButton;  // the puzzle uses the second button
    unsigned char showSwap;
    unsigned char swapOn;
    int pointer;              // 0, or the input code of the held or pending button
    int pressX, pressY;
    unsigned char endAnnounced;
    irect clip;               // as it was at initialisation
    unsigned char drawn;      // something was drawn since the last update
    int lastSec, lastUsec;    // the timer's last tick
    int timerInterval;
    unsigned char timerRunning;
    int colourCount;
    float *colours;
    ifont *font;
    int fontSize;
};

// Made by gameInit; also the host and drawing handle of the controller.
extern gameScreen *game;
extern controller *gameController;
extern bool gameInitialized;
// The controller's preset menu, as the presets menu lists it.
extern preset_list *presets;
extern imenuex *gameMenuItems;
extern imenu *presetMenuItems;
extern int lastGameMenuId, lastPresetMenuId;

void gameInit();
void gameLayout();
void gameDraw();
void gameFree();

void gameTap(int x, int y);
void gameLongTap(int x, int y);
void gameDrag(int x, int y);
void gameRelease(int x, int y);
void gamePrev();
void gameNext();

void flushUpdate();
void refreshButtons();
void gameMenuHandler(int id);
void typeMenuHandler(int id);

void gameNewGame();
void gameSelectPuzzle(const puzzle_ops *puzzle);
bool gameResume();
void gameSuspend();

// The timer callback; armed only while the timer-running flag is set.
void tproc();

#endif
