#include "compact_binary.h"

namespace {

// Deeper than any CloudStore blob; a bound on the stack a damaged one
// can take.
constexpr int deepest = 16;

bool fail(CbReader& reader)
{
    reader.damaged = true;
    return false;
}

bool read_byte(CbReader& reader, unsigned& byte)
{
    if (reader.at >= reader.end)
        return fail(reader);
    byte = *reader.at++;
    return true;
}

bool read_varint(CbReader& reader, std::uint64_t& value)
{
    value = 0;
    for (int shift = 0; shift < 70; shift += 7) {
        unsigned byte;
        if (!read_byte(reader, byte))
            return false;
        value |= std::uint64_t{byte & 0x7fu} << shift;
        if (!(byte & 0x80))
            return true;
    }
    return fail(reader);  // a varint that does not end within ten bytes
}

bool skip_bytes(CbReader& reader, std::uint64_t count)
{
    if (count > std::uint64_t(reader.end - reader.at))
        return fail(reader);
    reader.at += count;
    return true;
}

bool skip_at(CbReader& reader, CbType type, int depth);

bool skip_struct(CbReader& reader, int depth)
{
    if (depth > deepest)
        return fail(reader);
    CbField field;
    while (read_field(reader, field))
        if (!skip_at(reader, field.type, depth + 1))
            return false;
    return !reader.damaged;
}

bool skip_at(CbReader& reader, CbType type, int depth)
{
    std::uint64_t count;
    unsigned element, value_type;
    switch (type) {
    case CbType::boolean:
    case CbType::uint8:
    case CbType::int8: return skip_bytes(reader, 1);
    case CbType::uint16:
    case CbType::uint32:
    case CbType::uint64:
    case CbType::int16:
    case CbType::int32:
    case CbType::int64: return read_varint(reader, count);
    case CbType::float32: return skip_bytes(reader, 4);
    case CbType::float64: return skip_bytes(reader, 8);
    case CbType::string: return read_varint(reader, count) && skip_bytes(reader, count);
    case CbType::wstring: return read_varint(reader, count) && count < (1ull << 62) && skip_bytes(reader, 2 * count);
    case CbType::structure: return skip_struct(reader, depth);
    case CbType::list:
    case CbType::set:
        if (depth > deepest || !read_byte(reader, element) || !read_varint(reader, count))
            return fail(reader);
        for (std::uint64_t i = 0; i < count; ++i)
            if (!skip_at(reader, CbType(element & 0x1f), depth + 1))
                return false;
        return true;
    case CbType::map:
        if (depth > deepest || !read_byte(reader, element) || !read_byte(reader, value_type) ||
            !read_varint(reader, count))
            return fail(reader);
        for (std::uint64_t i = 0; i < count; ++i)
            if (!skip_at(reader, CbType(element & 0x1f), depth + 1) ||
                !skip_at(reader, CbType(value_type & 0x1f), depth + 1))
                return false;
        return true;
    case CbType::stop:
    case CbType::stop_base: break;
    }
    return fail(reader);
}

}  // namespace

bool read_field(CbReader& reader, CbField& field)
{
    unsigned header;
    if (!read_byte(reader, header))
        return false;
    field.type = CbType(header & 0x1f);
    field.id = header >> 5;
    unsigned low, high;
    if (field.id == 6) {
        if (!read_byte(reader, field.id))
            return false;
    } else if (field.id == 7) {
        if (!read_byte(reader, low) || !read_byte(reader, high))
            return false;
        field.id = low | high << 8;
    }
    // A base class's end is no end of the struct.
    if (field.type == CbType::stop_base)
        return read_field(reader, field);
    return field.type != CbType::stop;
}

bool read_integer(CbReader& reader, CbType type, std::int64_t& value)
{
    unsigned byte;
    std::uint64_t raw;
    switch (type) {
    case CbType::boolean:
    case CbType::uint8:
    case CbType::int8:
        if (!read_byte(reader, byte))
            return false;
        value = type == CbType::int8 ? static_cast<std::int8_t>(byte) : std::int64_t{byte};
        return true;
    case CbType::uint16:
    case CbType::uint32:
    case CbType::uint64:
    case CbType::int16:
    case CbType::int32:
    case CbType::int64:
        if (!read_varint(reader, raw))
            return false;
        // Signed ones are zigzag-coded: 0, -1, 1, -2 as 0, 1, 2, 3.
        value = type >= CbType::int16 ? static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1)
                                      : static_cast<std::int64_t>(raw);
        return true;
    default: break;
    }
    return fail(reader);
}

bool skip_value(CbReader& reader, CbType type)
{
    return skip_at(reader, type, 0);
}

bool read_byte_list(CbReader& reader, const unsigned char*& bytes, std::size_t& length)
{
    unsigned element;
    std::uint64_t count;
    if (!read_byte(reader, element) || !read_varint(reader, count))
        return false;
    if ((CbType(element & 0x1f) != CbType::int8 && CbType(element & 0x1f) != CbType::uint8) ||
        count > std::uint64_t(reader.end - reader.at))
        return fail(reader);
    bytes = reader.at;
    length = std::size_t(count);
    reader.at += count;
    return true;
}

bool open_compact_binary(const unsigned char* bytes, std::size_t length, CbReader& reader)
{
    reader = {bytes, bytes + length};
    if (!bytes || length < 4 || bytes[0] != 'C' || bytes[1] != 'B' || bytes[2] != 1 || bytes[3] != 0)
        return false;
    reader.at += 4;
    return true;
}
