#include <windows.h>

#include "app/ModuleMain.h"
#include "forms/App.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Main();
    return forms::RunMessageLoop();
}
