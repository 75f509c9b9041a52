// The puzzle chooser: every puzzle as an icon with its title, four to a
// row, favourites first, over as many pages as needed; a long press stars
// or unstars a puzzle, a release on an icon starts a game of it.
#ifndef TESSIVANE_FRONTEND_CHOOSER_H
#define TESSIVANE_FRONTEND_CHOOSER_H

#include "frontend/frame.h"
#include "platform/inkview.h"

struct chooserState {
    screenLayout layout;
    int page, lastPage;
    ifont *font;
    int fontSize;
    int puzzleCount, buttonCount;
    uiButton *buttons;  // one per puzzle, then home, then menu
    int pageButtonCount;
    uiButton *pageButtons;
    int gap;      // between columns
    int columns;
    int rowsPerPage;
    int homeIndex, menuIndex;
};

extern chooserState ca;
extern bool chooserInitialized;
extern imenuex chooserMenuItems[];

void chooserInit();
void chooserLayout();
void chooserDraw();
void chooserDrawPage(int page);
void chooserDrawPageButtons(int page);
void chooserRefresh();
void chooserGotoPage(int page);
void chooserFree();

void chooserTap(int x, int y);
void chooserLongTap(int x, int y);
void chooserDrag(int x, int y);
void chooserRelease(int x, int y);
void chooserPrev();
void chooserNext();
void chooserMenuHandler(int id);
void chooserResetDialogHandler(int button);

// The about text, as the chooser menu's "About" shows it.
extern const char *const chooserAboutText;

#endif
