#pragma once

// Bond's Compact Binary, version 1, as Windows' CloudStore writes it: a
// struct is its fields, each a header byte (the type in the low five bits,
// the field's id in the high three, or in the one or two bytes after them
// for ids of 6 and more) and a value, up to a stop. Every read is checked
// against the bytes there are; a value that runs past them, a varint that
// does not end or nesting past a bound marks the reader damaged, never
// reads past the end.

#include <cstddef>
#include <cstdint>

namespace cb {
enum Type : unsigned { stop = 0, stop_base = 1, boolean = 2, uint8 = 3, structure = 10, list = 11, int8 = 14 };
}

struct CbReader {
    const unsigned char* at;
    const unsigned char* end;
    bool damaged = false;
    // The first list of bytes met that is itself a Compact Binary struct,
    // where one was read past: CloudStore wraps its payload so.
    const unsigned char* payload = nullptr;
    std::size_t payload_length = 0;
};

struct CbField {
    unsigned id;
    unsigned type;
};

// The next field's header; false at the struct's stop or on damage.
bool read_field(CbReader& reader, CbField& field);

// Reads a value of `type`: an integer's value (a signed one's zigzag
// undone; a bool 0 or 1; one that does not fit 32 bits 0xffffffff), 0 for
// any other type, which it passes over, a struct to its stop.
std::uint32_t read_value(CbReader& reader, unsigned type, int depth = 0);

// Whether the bytes begin with Compact Binary v1's header, "CB" 1 0, and
// a reader of what follows it.
bool open_compact_binary(const unsigned char* bytes, std::size_t length, CbReader& reader);
