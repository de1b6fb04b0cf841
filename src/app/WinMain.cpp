#include <windows.h>

#include "app/App.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    App app;
    if (!app.Start()) return 0;
    return app.Run();
}
