// A stand-in of the reader's InkView library, used only to link the reader's
// application in a cross build: every function of platform/inkview.h, doing
// nothing.  It is never copied to the reader, whose own libinkview.so is
// found when the application starts.
#include "platform/inkview.h"

extern "C" {

void InkViewMain(iv_handler) {}
void CloseApp(void) {}

int ScreenWidth(void) { return 0; }
int ScreenHeight(void) { return 0; }
void SetPanelType(int) {}
int PanelHeight(void) { return 0; }
void DrawPanel(const ibitmap *, const char *, const char *, int) {}

void ClearScreen(void) {}
void FillArea(int, int, int, int, int) {}
void DrawLine(int, int, int, int, int) {}
void DrawRect(int, int, int, int, int) {}
void InvertArea(int, int, int, int) {}

void SetClip(int, int, int, int) {}
irect GetClipRect(void) { return irect{0, 0, 0, 0, 0}; }
void SetClipRect(const irect *) {}

void StretchBitmap(int, int, int, int, const ibitmap *, int) {}
void DrawBitmap(int, int, const ibitmap *) {}
ibitmap *BitmapFromScreen(int, int, int, int) { return nullptr; }

ifont *OpenFont(const char *, int, int) { return nullptr; }
void SetFont(const ifont *, int) {}
void CloseFont(ifont *) {}

void DrawString(int, int, const char *) {}
void DrawTextRect(int, int, int, int, const char *, int) {}
int StringWidth(const char *) { return 0; }
int TextRectHeight(int, const char *, int) { return 0; }

void FullUpdate(void) {}
void PartialUpdate(int, int, int, int) {}
void SoftUpdate(void) {}

void OpenMenu(const imenu *, int, int, int, iv_menuhandler) {}
void OpenMenuEx(const imenuex *, int, int, int, iv_menuhandler) {}
void Dialog(int, const char *, const char *, const char *, const char *, iv_dialoghandler) {}
void Message(int, const char *, const char *, int) {}
void ShowPureHourglassForce(void) {}
void HideHourglass(void) {}

void SetWeakTimer(const char *, iv_timerproc, int) {}
void ClearTimer(iv_timerproc) {}

}  // extern "C"
