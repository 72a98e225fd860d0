// A build without profiles: no display has one.

#include "profile_file.h"

void read_profile_file(HDC, const WCHAR*, ProfileFile& profile)
{
    profile = {};
}
