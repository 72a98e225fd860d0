#include "icc_profile.h"

namespace {

constexpr std::size_t header_size = 128;

// A big-endian number at `at` of the profile; the caller has checked that
// its bytes are there.
std::uint32_t read32(const unsigned char* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

unsigned read16(const unsigned char* at)
{
    return unsigned{at[0]} << 8 | at[1];
}

constexpr std::uint32_t signature(const char (&text)[5])
{
    return std::uint32_t(static_cast<unsigned char>(text[0])) << 24 |
           std::uint32_t(static_cast<unsigned char>(text[1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(text[2])) << 8 | static_cast<unsigned char>(text[3]);
}

// A tag's bytes: where it starts and how many it has.
struct Tag {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// An s15.16 number.
double fixed(const unsigned char* at)
{
    return static_cast<std::int32_t>(read32(at)) / 65536.0;
}

CalibrationCurve read_vcgt(const Tag& tag)
{
    CalibrationCurve damaged;
    damaged.kind = CalibrationKind::damaged;
    if (tag.size < 12 || read32(tag.data) != signature("vcgt"))
        return damaged;
    CalibrationCurve calibration;
    const std::uint32_t type = read32(tag.data + 8);
    if (type == 0) {
        if (tag.size < 18)
            return damaged;
        calibration.channels = read16(tag.data + 12);
        calibration.entries = read16(tag.data + 14);
        calibration.entry_bytes = read16(tag.data + 16);
        // Some profiles hold 256 two-byte entries but say one; Little CMS
        // reads a tag of exactly that size as two-byte entries, and so
        // does this.
        if (calibration.entries == 256 && calibration.entry_bytes == 1 && tag.size == 1584)
            calibration.entry_bytes = 2;
        // A longer tag is fine; a shorter one cannot hold the table.
        if ((calibration.channels != 3 && calibration.channels != 1) || calibration.entries == 0 ||
            (calibration.entry_bytes != 1 && calibration.entry_bytes != 2) ||
            18 + calibration.channels * std::size_t{calibration.entries} * calibration.entry_bytes > tag.size)
            return damaged;
        calibration.kind = CalibrationKind::table;
        calibration.table = tag.data + 18;
        return calibration;
    }
    if (type != 1 || tag.size < 12 + 9 * 4)
        return damaged;
    calibration.kind = CalibrationKind::formula;
    for (int c = 0; c < 3; ++c) {
        calibration.gamma[c] = fixed(tag.data + 12 + 12 * c);
        calibration.minimum[c] = fixed(tag.data + 16 + 12 * c);
        calibration.maximum[c] = fixed(tag.data + 20 + 12 * c);
        if (!(calibration.gamma[c] > 0))
            return damaged;
    }
    return calibration;
}

// Appends a character as UTF-8, while it fits with the ending.
void append_utf8(char* name, std::size_t& used, std::size_t room, unsigned point)
{
    char bytes[4];
    std::size_t count = 0;
    if (point < 0x80) {
        bytes[count++] = static_cast<char>(point);
    } else if (point < 0x800) {
        bytes[count++] = static_cast<char>(0xc0 | point >> 6);
        bytes[count++] = static_cast<char>(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        bytes[count++] = static_cast<char>(0xe0 | point >> 12);
        bytes[count++] = static_cast<char>(0x80 | (point >> 6 & 0x3f));
        bytes[count++] = static_cast<char>(0x80 | (point & 0x3f));
    } else {
        bytes[count++] = static_cast<char>(0xf0 | point >> 18);
        bytes[count++] = static_cast<char>(0x80 | (point >> 12 & 0x3f));
        bytes[count++] = static_cast<char>(0x80 | (point >> 6 & 0x3f));
        bytes[count++] = static_cast<char>(0x80 | (point & 0x3f));
    }
    if (used + count >= room)
        return;
    for (std::size_t i = 0; i < count; ++i)
        name[used++] = bytes[i];
    name[used] = '\0';
}

// The description: ASCII in a 'desc' type (version 2 profiles), or the
// first record of a 'mluc' type (version 4), UTF-16 big-endian.
void read_name(const Tag& tag, char* name, std::size_t room)
{
    std::size_t used = 0;
    name[0] = '\0';
    if (tag.size < 12)
        return;
    const std::uint32_t type = read32(tag.data);
    if (type == signature("desc")) {
        const std::uint32_t count = read32(tag.data + 8);
        if (count > tag.size - 12)
            return;
        for (std::uint32_t i = 0; i < count && tag.data[12 + i]; ++i)
            append_utf8(name, used, room, tag.data[12 + i] < 0x80 ? tag.data[12 + i] : '?');
        return;
    }
    if (type != signature("mluc") || tag.size < 28 || read32(tag.data + 8) == 0 || read32(tag.data + 12) < 12)
        return;
    const std::uint32_t length = read32(tag.data + 20), offset = read32(tag.data + 24);
    if (offset > tag.size || length > tag.size - offset)
        return;
    const unsigned char* text = tag.data + offset;
    for (std::uint32_t i = 0; i + 1 < length; i += 2) {
        unsigned point = read16(text + i);
        if (point == 0)
            break;
        if (point >= 0xd800 && point < 0xdc00 && i + 3 < length && (read16(text + i + 2) & 0xfc00) == 0xdc00) {
            point = 0x10000 + ((point - 0xd800) << 10) + (read16(text + i + 2) - 0xdc00);
            i += 2;
        } else if (point >= 0xd800 && point < 0xe000) {
            point = '?';
        }
        append_utf8(name, used, room, point);
    }
}

}  // namespace

std::uint32_t declared_length(const unsigned char* bytes, std::size_t length)
{
    return bytes && length >= 4 ? read32(bytes) : 0;
}

ProfileFacts read_profile(const unsigned char* bytes, std::size_t length)
{
    ProfileFacts facts;
    facts.calibration.kind = CalibrationKind::damaged;
    if (!bytes || length < header_size + 4)
        return facts;
    // The profile says how long it is; bytes after that are not its own.
    const std::size_t size = declared_length(bytes, length);
    if (size > length || size < header_size + 4 || read32(bytes + 36) != signature("acsp"))
        return facts;
    const std::uint32_t count = read32(bytes + header_size);
    if (count > (size - header_size - 4) / 12)
        return facts;
    // Only the tags the program reads decide: a 'vcgt' past the profile's
    // end, or two of them (which the ICC forbids, and loaders read
    // differently), make it damaged; another tag past its end is not read.
    Tag vcgt, description;
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + header_size + 4 + 12 * std::size_t{i};
        const std::uint32_t offset = read32(entry + 4), tag_size = read32(entry + 8);
        const bool inside = offset <= size && tag_size <= size - offset;
        const std::uint32_t tag = read32(entry);
        if (tag == signature("vcgt")) {
            if (!inside || vcgt.data)
                return facts;
            vcgt = {bytes + offset, tag_size};
        } else if (tag == signature("desc") && inside) {
            description = {bytes + offset, tag_size};
        } else if (tag == signature("MHC2") && inside) {
            facts.mhc2 = true;
        }
    }
    facts.calibration = vcgt.data ? read_vcgt(vcgt) : CalibrationCurve{};
    if (description.data)
        read_name(description, facts.name, sizeof facts.name);
    return facts;
}
