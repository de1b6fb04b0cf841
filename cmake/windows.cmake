# The About and Help windows and their services: sources added to zorvane_core, and their suites.
set(ZORVANE_WINDOWS_SOURCES
  src/forms/Controls.cpp
  src/windows/mdlAniRect.cpp
  src/windows/mdlShellEX.cpp
  src/windows/ModuleFileExists.cpp
  src/windows/frmAbout.cpp
  src/windows/frmHelp.cpp
)
set(ZORVANE_WINDOWS_SUITES
  test_mdlShellEX
  test_windows
)
