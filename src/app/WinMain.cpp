#include <windows.h>

#include "app/ModuleMain.h"
#include "forms/App.h"
#include "win32/Com.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Main();
    int code = forms::RunMessageLoop();
    // The apartment a shell call entered; the exit command ends the process outright.
    win32::EndComApartment();
    return code;
}
