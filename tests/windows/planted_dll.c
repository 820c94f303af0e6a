/* A DLL that, loaded into a process, leaves a file named after itself with
   ".loaded" appended: planted beside tilmora.exe under the names of the DLLs
   it uses, it tells which of them Windows took from the program's folder. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE dll, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t name[MAX_PATH + 8];
        DWORD length = GetModuleFileNameW(dll, name, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            lstrcatW(name, L".loaded");
            HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(file);
        }
    }
    return TRUE;
}
