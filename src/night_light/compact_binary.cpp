#include "compact_binary.h"

namespace {

// Deeper than any CloudStore blob; a bound on the stack a damaged one
// can take.
constexpr int deepest = 16;

unsigned read_byte(CbReader& reader)
{
    if (reader.at < reader.end)
        return *reader.at++;
    reader.damaged = true;
    return 0;
}

std::uint32_t read_varint(CbReader& reader)
{
    std::uint64_t value = 0;
    for (int shift = 0; shift < 70; shift += 7) {
        const unsigned byte = read_byte(reader);
        value |= std::uint64_t{byte & 0x7fu} << shift;
        if (!(byte & 0x80))
            return value > 0xffffffffu ? 0xffffffffu : std::uint32_t(value);
    }
    reader.damaged = true;  // a varint that does not end within ten bytes
    return 0;
}

void skip_bytes(CbReader& reader, std::uint64_t count)
{
    if (count > std::uint64_t(reader.end - reader.at))
        reader.damaged = true;
    else
        reader.at += count;
}

}  // namespace

bool read_field(CbReader& reader, CbField& field)
{
    do {
        const unsigned header = read_byte(reader);
        field.type = header & 0x1f;
        field.id = header >> 5;
        if (field.id == 6) {
            field.id = read_byte(reader);
        } else if (field.id == 7) {
            const unsigned low = read_byte(reader);
            field.id = low | read_byte(reader) << 8;
        }
        // A base class's end is no end of the struct.
    } while (field.type == cb::stop_base && !reader.damaged);
    return field.type != cb::stop && !reader.damaged;
}

std::uint32_t read_value(CbReader& reader, unsigned type, int depth)
{
    std::uint32_t value = 0;
    if (depth > deepest)
        type = cb::stop;
    switch (type) {
    case cb::boolean:
    case cb::uint8: return read_byte(reader);
    case cb::int8: return std::uint32_t(static_cast<signed char>(read_byte(reader)));
    case 4:  // uint16, uint32, uint64
    case 5:
    case 6: return read_varint(reader);
    case 15:  // int16, int32, int64: zigzag-coded, 0, -1, 1, -2 as 0, 1, 2, 3
    case 16:
    case 17: value = read_varint(reader); return (value >> 1) ^ (0u - (value & 1));
    case 7: skip_bytes(reader, 4); return 0;  // float
    case 8: skip_bytes(reader, 8); return 0;  // double
    case 9:                                   // string, wstring
    case 18: value = read_varint(reader); skip_bytes(reader, std::uint64_t{value} << (type == 18)); return 0;
    case cb::structure: {
        CbField field;
        while (read_field(reader, field))
            read_value(reader, field.type, depth + 1);
        return 0;
    }
    case cb::list:
    case 12:    // set
    case 13: {  // map: a key and a value each
        const unsigned element = read_byte(reader) & 0x1f;
        const unsigned mapped = type == 13 ? read_byte(reader) & 0x1f : 0;
        const std::uint32_t count = read_varint(reader);
        const unsigned char* bytes = reader.at;
        // Every value takes a byte at least, so damage ends the loop at
        // the data's end.
        for (std::uint32_t i = 0; i < count && !reader.damaged; ++i) {
            read_value(reader, element, depth + 1);
            if (type == 13)
                read_value(reader, mapped, depth + 1);
        }
        CbReader inner;
        if ((element == cb::int8 || element == cb::uint8) && !reader.payload && !reader.damaged &&
            open_compact_binary(bytes, std::size_t(reader.at - bytes), inner)) {
            reader.payload = bytes;
            reader.payload_length = std::size_t(reader.at - bytes);
        }
        return 0;
    }
    default: reader.damaged = true; return 0;
    }
}

bool open_compact_binary(const unsigned char* bytes, std::size_t length, CbReader& reader)
{
    reader = {bytes, bytes + length};
    if (!bytes || length < 4 || bytes[0] != 'C' || bytes[1] != 'B' || bytes[2] != 1 || bytes[3] != 0)
        return false;
    reader.at += 4;
    return true;
}
