/*
 * Turns C strings into ASCII-only JSON text. Printable bytes pass through, and the rest go by way
 * of read_code_point to write_hex4 as escapes. The key writers add only the punctuation around a
 * string, so values and the closing brace are left to the caller.
 */
#include "json_text.h"

#include "utf8.h"

namespace {

void write_hex4(std::FILE* out, unsigned value)
{
    const char digits[] = "0123456789abcdef";
    char text[7] = {'\\', 'u', digits[value >> 12 & 15], digits[value >> 8 & 15],
                    digits[value >> 4 & 15], digits[value & 15], '\0'};
    std::fputs(text, out);
}

}  // namespace

void write_json_string(std::FILE* out, const char* text)
{
    std::fputs("\"", out);
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    while (*at) {
        if (*at >= 0x20 && *at < 0x7f) {
            if (*at == '"' || *at == '\\')
                std::fputc('\\', out);
            std::fputc(*at++, out);
            continue;
        }
        int length;
        // An invalid byte comes back as U+FFFD with length 1, so the walk goes on at the next
        // byte.
        const unsigned point = *at < 0x80 ? *at : read_code_point(at, length);
        at += *at < 0x80 ? 1 : length;
        if (point > 0xffff) {
            write_hex4(out, 0xd800 + ((point - 0x10000) >> 10));
            write_hex4(out, 0xdc00 + ((point - 0x10000) & 0x3ff));
        } else {
            write_hex4(out, point);
        }
    }
    std::fputs("\"", out);
}

void write_json_string_or_null(std::FILE* out, const char* text)
{
    if (text)
        write_json_string(out, text);
    else
        std::fputs("null", out);
}

void write_json_key(std::FILE* out, const char* key)
{
    std::fputs(", ", out);
    write_json_string(out, key);
    std::fputs(": ", out);
}

void open_json_object(std::FILE* out, const char* key)
{
    std::fputs("{", out);
    write_json_string(out, key);
    std::fputs(": ", out);
}
