# The About and Help windows and their services: sources added to zorvane_core, and their suites.
# (Filled in by the auxiliary-windows work.)
set(ZORVANE_WINDOWS_SOURCES)
set(ZORVANE_WINDOWS_SUITES)
