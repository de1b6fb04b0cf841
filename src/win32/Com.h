// COM, loaded and entered on first use: only the shell calls of the About and Help windows and
// the reading of jump lists need it, and loading it at every start would cost the resident
// program memory and start-up time.
#pragma once

#include <windows.h>
#include <objidl.h>

namespace win32 {

// Enters a single-threaded apartment for this thread (OLE1 DDE off) once; later calls do
// nothing. Call before a shell call that may use COM.
void EnsureComApartment();
// Leaves it again, if it was entered.
void EndComApartment();

// From ole32, loaded on first use; STG_E_UNIMPLEMENTEDFUNCTION without it. Bytes in memory
// (CreateILockBytesOnHGlobal, freed with the object) and a compound file read from them
// (StgOpenStorageOnILockBytes), so that a file is read through a handle already held.
HRESULT MemoryBytes(ILockBytes** bytes);
HRESULT OpenStorageOn(ILockBytes* bytes, DWORD mode, IStorage** storage);

}  // namespace win32
