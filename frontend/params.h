// The parameter screen: the current puzzle's settings form, one row per
// item (a choice menu, a check box, or a number with - and + buttons), and
// the OK bar that applies it and starts a new game.
#ifndef TESSIVANE_FRONTEND_PARAMS_H
#define TESSIVANE_FRONTEND_PARAMS_H

#include "engine/controller.h"
#include "frontend/frame.h"
#include "platform/inkview.h"

struct paramRow {
    int y;
    int type;  // OPT_TEXT, OPT_CHOICE or OPT_TOGGLE
    // OPT_CHOICE
    int choiceCount;
    char **choiceNames;
    imenu *choiceMenu;
    int chosenId;
    // OPT_TOGGLE
    uiButton box;
    // OPT_TEXT
    uiButton minus;
    uiButton plus;
};

struct paramState {
    screenLayout layout;
    int buttonCount;
    uiButton *buttons;  // the back button alone
    int rowCount;
    paramRow *rows;
    option_item *form;
    int backIndex;
    ifont *font;
    int fontSize;
    controller *ctrl;
    char *title;
};

extern paramState pa;
extern bool paramInitialized;

void paramInit();
void paramFree();
void paramBuild(controller *c);
void paramDraw();
void paramFreeRows();
bool paramChoiceHit(int x, int y, const paramRow *row);
void paramDrawChoice(const paramRow *row);
void paramDrawOk(bool pressed);
void paramSetNumber(paramRow *row, int value);

void paramTap(int x, int y);
void paramLongTap(int x, int y);
void paramDrag(int x, int y);
void paramRelease(int x, int y);
void paramPrev();
void paramNext();
void choiceMenuHandler(int id);

#endif
