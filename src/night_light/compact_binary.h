#pragma once

// Bond's Compact Binary, version 1, as Windows' CloudStore writes it: a
// struct is its fields, each a header byte (the type in the low five bits,
// the field's id in the high three, or in the one or two bytes after them
// for ids of 6 and more) and a value, up to a stop. Every read is checked
// against the bytes there are; a value that runs past them, a varint that
// does not end or nesting past a bound is damage, never a read past the
// end.

#include <cstddef>
#include <cstdint>

enum class CbType : unsigned {
    stop = 0,
    stop_base = 1,
    boolean = 2,
    uint8 = 3,
    uint16 = 4,
    uint32 = 5,
    uint64 = 6,
    float32 = 7,
    float64 = 8,
    string = 9,
    structure = 10,
    list = 11,
    set = 12,
    map = 13,
    int8 = 14,
    int16 = 15,
    int32 = 16,
    int64 = 17,
    wstring = 18,
};

struct CbReader {
    const unsigned char* at;
    const unsigned char* end;
    bool damaged = false;
};

struct CbField {
    unsigned id;
    CbType type;
};

// The next field's header; false at a stop or on damage.
bool read_field(CbReader& reader, CbField& field);

// A value of `type`: an integer (signed ones zigzag-decoded, a bool as 0
// or 1) into `value`; false on damage or for a type that is no integer.
bool read_integer(CbReader& reader, CbType type, std::int64_t& value);

// Passes over a value of `type`, a struct to its stop; false on damage.
bool skip_value(CbReader& reader, CbType type);

// The bytes of a list of int8 or uint8 at the reader: false on damage or
// for another element type.
bool read_byte_list(CbReader& reader, const unsigned char*& bytes, std::size_t& length);

// Whether the bytes begin with Compact Binary v1's header, "CB" 1 0, and
// a reader of what follows it.
bool open_compact_binary(const unsigned char* bytes, std::size_t length, CbReader& reader);
