// The least a Windows gamma tool must do: reach the screen's device context
// and let it go. It loads the same system DLLs as gamma-reset.exe.

#include <windows.h>

int main()
{
    HDC screen_dc = GetDC(nullptr);
    if (screen_dc)
        ReleaseDC(nullptr, screen_dc);
    return screen_dc ? 0 : 1;
}
