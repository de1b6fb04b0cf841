#include <windows.h>
#include <objbase.h>

#include "app/ModuleMain.h"
#include "forms/App.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Main();
    int code = forms::RunMessageLoop();
    CoUninitialize();  // the apartment Main entered; the exit command ends the process outright
    return code;
}
