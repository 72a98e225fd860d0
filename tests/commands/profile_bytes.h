#pragma once

// Small ICC profiles for the commands' tests, as a hand writes them: a
// header, a 'desc' tag naming it and, where asked, a 'vcgt' formula.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline void put_be32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// A profile named `name`; with `maximum` > 0 its calibration is the formula
// maximum * x^gamma on every channel (s15.16 numbers, 65536 = 1).
inline std::vector<unsigned char> profile_bytes(const std::string& name, std::uint32_t gamma = 0,
                                                std::uint32_t maximum = 0)
{
    const bool calibrated = maximum > 0;
    const std::uint32_t tags = calibrated ? 2 : 1;
    const std::size_t desc_at = 132 + 12 * tags, desc_size = 12 + name.size() + 1;
    const std::size_t vcgt_at = (desc_at + desc_size + 3) & ~std::size_t{3}, vcgt_size = 12 + 36;
    std::vector<unsigned char> bytes(calibrated ? vcgt_at + vcgt_size : desc_at + desc_size);
    put_be32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(&bytes[36], "acsp", 4);
    put_be32(bytes, 128, tags);
    std::memcpy(&bytes[132], "desc", 4);
    put_be32(bytes, 136, static_cast<std::uint32_t>(desc_at));
    put_be32(bytes, 140, static_cast<std::uint32_t>(desc_size));
    std::memcpy(&bytes[desc_at], "desc", 4);
    put_be32(bytes, desc_at + 8, static_cast<std::uint32_t>(name.size() + 1));
    std::memcpy(&bytes[desc_at + 12], name.c_str(), name.size());
    if (calibrated) {
        std::memcpy(&bytes[144], "vcgt", 4);
        put_be32(bytes, 148, static_cast<std::uint32_t>(vcgt_at));
        put_be32(bytes, 152, static_cast<std::uint32_t>(vcgt_size));
        std::memcpy(&bytes[vcgt_at], "vcgt", 4);
        put_be32(bytes, vcgt_at + 8, 1);
        for (int c = 0; c < 3; ++c) {
            put_be32(bytes, vcgt_at + 12 + 12 * std::size_t(c), gamma);
            put_be32(bytes, vcgt_at + 20 + 12 * std::size_t(c), maximum);
        }
    }
    return bytes;
}

// The same profile with an 'MHC2' tag (its contents are never read) in
// place of its calibration.
inline std::vector<unsigned char> profile_with_mhc2(const std::string& name)
{
    std::vector<unsigned char> bytes = profile_bytes(name, 0x10000, 0x10000);
    std::memcpy(&bytes[144], "MHC2", 4);
    return bytes;
}
