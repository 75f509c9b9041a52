// The configuration store and its file: everything the application keeps
// between runs (the game in progress, each puzzle's last parameters, the
// favourites and the screen to reopen) as key/value texts without white
// space.  The file is read once at start and written once at exit.
#ifndef TESSIVANE_FRONTEND_CONFIG_H
#define TESSIVANE_FRONTEND_CONFIG_H

#include "engine/controller.h"
#include "engine/puzzle.h"

// One entry of the store; the list is newest first and each key occurs once.
struct configEntry {
    char *key;
    char *value;
    configEntry *next;
};

// The bytes of a saved game while it is written or read.  The third word is
// the capacity while a game is written, the read position while one is read.
struct saveBuffer {
    unsigned char *data;
    int length;
    int mark;
};

// The path of the configuration file; configOpen sets it under the storage
// root.  Tests may point it elsewhere before configLoad or configSave.
extern const char *configFileName;
extern saveBuffer game_save;
extern bool stateInitialized;

// Keys longer than this are never written by the application; a file line
// with a longer key is dropped.
enum { CONFIG_MAX_KEY = 255 };

const char *configGet(const char *key);
void configRemove(const char *key);
void configSet(const char *key, const char *value);
void configClear();
int configCount();
// The newest entry; follow `next` for the rest.
const configEntry *configFirst();

// Reads the file into the store; anything but a readable plain file adds
// nothing.
void configLoad();
// Writes the store to the file and empties it.  The text goes to a new file
// beside it that then replaces it, so a write cut short keeps the previous
// file; false (and the store unchanged) when the file could not be written.
bool configSave();
void configOpen();
void configClose();

// Saved game as lower-case hexadecimal under "savegame".
void saveGameStore(const controller *c);
const char *saveGameRestore(controller *c);
const char *saveGameIdentify(char **name);
void saveBufferWrite(void *buffer, const void *bytes, int n);
bool saveBufferRead(void *buffer, void *destination, int n);

// The puzzle's parameters under "params_<title>".  A stored text that the
// puzzle refuses in full is ignored and the current parameters stay.
void paramsRestore(controller *c, const puzzle_ops *puzzle);
void paramsStore(const controller *c, const puzzle_ops *puzzle);

void favouriteAdd(const char *title);
void favouriteRemove(const char *title);
bool favouriteCheck(const char *title);

// The chooser's part of the exit procedure: reopen the chooser next time.
void chooserSuspend();

#endif
