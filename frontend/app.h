// The application's frame: the one event handler, the record that routes
// pointer and key events to the active screen, the screen switches and the
// exit procedure.  The host calls of lib/host.h are defined here too.
#ifndef TESSIVANE_FRONTEND_APP_H
#define TESSIVANE_FRONTEND_APP_H

enum {
    SCREEN_CHOOSER = 0,
    SCREEN_GAME = 1,
    SCREEN_PARAMS = 3,
    SCREEN_EXITING = 4,
};

struct screenHandlers {
    int id;
    void (*tap)(int x, int y);
    void (*longTap)(int x, int y);
    void (*drag)(int x, int y);
    void (*release)(int x, int y);
    void (*prev)();
    void (*next)();
};

extern screenHandlers SCREEN;

// Always returns 0.
int mainEventHandler(int type, int par1, int par2);

void showChooser();
void showGame();
void showParams();
// Stores what the active screen keeps, writes the configuration file,
// releases every screen and the controller, and ends the application.
void exitApp();

#endif
