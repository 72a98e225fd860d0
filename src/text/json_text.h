#pragma once

// Text as the check's JSON document writes it: ASCII only, every other
// character as a \u escape, so that no code page can spoil it, whatever
// bytes the text holds.

#include <cstdio>

// Writes text as a JSON string, quotes included; the second writes null
// for a null text.
void write_json_string(std::FILE* out, const char* text);
void write_json_string_or_null(std::FILE* out, const char* text);

// Writes a key after the value before it, `, "key": `; or the key that
// opens an object, `{"key": `.
void write_json_key(std::FILE* out, const char* key);
void open_json_object(std::FILE* out, const char* key);
