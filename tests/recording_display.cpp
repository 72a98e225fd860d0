/*
 * Stands in for the platform's display calls: each appends its name to the global log and answers
 * from the flags a test sets. Nothing here clears that state between tests.
 */
#include "recording_display.h"

#include <cstring>

#include "display.h"

struct ScreenContext {};

RecordingDisplay recording;

namespace {

ScreenContext screen;

ssize_t append_to_log(void*, const char* data, size_t size)
{
    recording.log.append(data, size);
    return static_cast<ssize_t>(size);
}

}  // namespace

std::FILE* open_log_stream()
{
    std::FILE* stream = fopencookie(nullptr, "w", {nullptr, append_to_log, nullptr, nullptr});
    // Without buffering, text reaches the log before the next display call adds its own entry,
    // which keeps their order true.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

HDC GetDC(HWND window)
{
    recording.log += window ? "[GetDC window]" : "[GetDC]";
    return recording.has_screen ? &screen : nullptr;
}

BOOL SetDeviceGammaRamp(HDC dc, void* ramp)
{
    recording.log += "[SetDeviceGammaRamp]";
    recording.received_dc = dc;
    // Copies a whole GammaRamp even when the answer is a refusal.
    std::memcpy(&recording.received, ramp, sizeof recording.received);
    return recording.takes_ramp;
}

int ReleaseDC(HWND, HDC dc)
{
    recording.log += dc == &screen ? "[ReleaseDC]" : "[ReleaseDC of a stranger]";
    return 1;
}

const char* display_failure_reason()
{
    return recording.has_screen ? "the driver said no" : "no screen here";
}
