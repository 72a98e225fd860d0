#pragma once

// The check's words as this platform says them: Windows has no xrandr, so
// a gamma is given as it is ("gamma 0.80:0.80:0.80").

#include <string>

inline std::string platform_words(std::string words)
{
#ifdef _WIN32
    for (auto at = words.find("xrandr gamma"); at != std::string::npos; at = words.find("xrandr gamma"))
        words.erase(at, 7);
#endif
    return words;
}
