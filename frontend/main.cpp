// Tessivane on the reader: the platform's event loop drives everything
// through the one event handler.
#include "frontend/app.h"
#include "platform/inkview.h"

int main() {
    InkViewMain(mainEventHandler);
    return 0;
}
