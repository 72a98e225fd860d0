// The profile reader against Little CMS: profiles it writes, and tables it
// cannot write (one-byte entries, odd counts) built by hand, are read and
// evaluated as Little CMS evaluates them; damaged bytes are told so, never
// read past their end (the sanitize build watches).

#include "icc_profile.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "calibration_curve.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// An sRGB profile by Little CMS with the three curves as its 'vcgt', and a
// description.
Bytes written_by_lcms(cmsToneCurve* const curves[3], double version = 4.3)
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(profile, version);
    EXPECT_TRUE(cmsWriteTag(profile, cmsSigVcgtTag, curves));
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(text, "en", "US", L"Desk caf\u00e9 \u2014 D65");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    return saved(profile);
}

// Checked: a fixture that writes past the bytes it made is a test's own
// fault, and must say so.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<unsigned char>(value >> (24 - 8 * i));
}

void put16(Bytes& bytes, std::size_t at, unsigned value)
{
    bytes.at(at) = static_cast<unsigned char>(value >> 8);
    bytes.at(at + 1) = static_cast<unsigned char>(value);
}

struct NamedTag {
    const char* name;
    Bytes bytes;
};

// A profile of a header and `tags`, as a hand would write it: the header
// Little CMS needs to open it, and nothing more.
Bytes profile_with_tags(std::initializer_list<NamedTag> tags)
{
    Bytes bytes(128 + 4 + 12 * tags.size());
    put32(bytes, 128, static_cast<std::uint32_t>(tags.size()));
    std::size_t entry = 132;
    for (const NamedTag& tag : tags) {
        std::memcpy(&bytes[entry], tag.name, 4);
        put32(bytes, entry + 4, static_cast<std::uint32_t>(bytes.size()));
        put32(bytes, entry + 8, static_cast<std::uint32_t>(tag.bytes.size()));
        bytes.insert(bytes.end(), tag.bytes.begin(), tag.bytes.end());
        entry += 12;
    }
    put32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    put32(bytes, 8, 0x02100000);                      // version 2.1
    std::memcpy(&bytes[12], "mntrRGB XYZ ", 12);      // class, colour space, PCS
    std::memcpy(&bytes[36], "acsp", 4);
    put32(bytes, 68, 0x0000f6d6), put32(bytes, 72, 0x00010000), put32(bytes, 76, 0x0000d32d);
    return bytes;
}

// A profile of one tag `name` holding `tag`.
Bytes profile_with(const char* name, const Bytes& tag)
{
    return profile_with_tags({{name, tag}});
}

Bytes profile_with_vcgt(const Bytes& tag)
{
    return profile_with("vcgt", tag);
}

// A 'vcgt' table: `entries` a channel of `entry_bytes`, from `level`.
Bytes vcgt_table(unsigned entries, unsigned entry_bytes, unsigned (*level)(int channel, unsigned i, unsigned n),
                 unsigned claimed_bytes = 0)
{
    Bytes tag(18);
    std::memcpy(&tag[0], "vcgt", 4);
    put16(tag, 12, 3);
    put16(tag, 14, entries);
    put16(tag, 16, claimed_bytes ? claimed_bytes : entry_bytes);
    for (int c = 0; c < 3; ++c)
        for (unsigned i = 0; i < entries; ++i) {
            const unsigned value = level(c, i, entries);
            if (entry_bytes == 2)
                tag.push_back(static_cast<unsigned char>(value >> 8));
            tag.push_back(static_cast<unsigned char>(value));
        }
    // The writers that say one byte for two pad the tag to 1,584 bytes.
    if (claimed_bytes)
        tag.resize(1584);
    return tag;
}

// Little CMS's own reading of the profile's 'vcgt', evaluated at `size`
// entries as a monitor's ramp has them.
std::vector<double> lcms_ramp(const Bytes& bytes, std::size_t size)
{
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    EXPECT_NE(profile, nullptr);
    std::vector<double> ramp;
    auto* curves = profile ? static_cast<cmsToneCurve**>(cmsReadTag(profile, cmsSigVcgtTag)) : nullptr;
    EXPECT_NE(curves, nullptr);
    for (int c = 0; c < 3 && curves; ++c)
        for (std::size_t i = 0; i < size; ++i)
            ramp.push_back(65535.0 * cmsEvalToneCurveFloat(curves[c], size > 1 ? float(i) / float(size - 1) : 1.0f));
    if (profile)
        cmsCloseProfile(profile);
    return ramp;
}

// The largest difference between the program's ramp and Little CMS's,
// which evaluates in single precision at an input rounded to 16 bits: its
// own error is up to about half a step.
double largest_difference(const Bytes& bytes, std::size_t size)
{
    const ProfileFacts facts = read_profile(bytes.data(), bytes.size());
    EXPECT_TRUE(facts.calibration.kind == CalibrationKind::table ||
                facts.calibration.kind == CalibrationKind::formula);
    std::vector<std::uint16_t> ours(3 * size);
    evaluate_calibration(facts.calibration, ours.data(), size);
    const auto theirs = lcms_ramp(bytes, size);
    double largest = theirs.size() == ours.size() ? 0 : 1e9;
    for (std::size_t i = 0; i < theirs.size() && i < ours.size(); ++i)
        largest = std::max(largest, std::abs(ours[i] - theirs[i]));
    return largest;
}

unsigned warm(int channel, unsigned i, unsigned n)
{
    return (i * (channel == 0 ? 65535u : channel == 1 ? 52000u : 40000u)) / (n - 1);
}
unsigned warm8(int channel, unsigned i, unsigned n)
{
    return warm(channel, i, n) >> 8;
}

TEST(IccProfile, ReadsTablesAndFormulasAsLittleCmsEvaluatesThem)
{
    cmsToneCurve* gamma_curves[3] = {cmsBuildGamma(nullptr, 0.9), cmsBuildGamma(nullptr, 1.1),
                                     cmsBuildGamma(nullptr, 1.3)};
    // Parametric type 5: (a x + b)^g + e, with what a formula holds.
    const double red[] = {1.8, 0.9, 0, 0, 0, 0.05, 0.05}, green[] = {1.0, 1.0, 0, 0, 0, 0, 0},
                 blue[] = {2.2, 0.8, 0, 0, 0, 0.1, 0.1};
    cmsToneCurve* formulas[3] = {cmsBuildParametricToneCurve(nullptr, 5, red),
                                 cmsBuildParametricToneCurve(nullptr, 5, green),
                                 cmsBuildParametricToneCurve(nullptr, 5, blue)};
    const struct {
        const char* name;
        Bytes bytes;
        CalibrationKind kind;
    } cases[] = {
        {"Little CMS's table", written_by_lcms(gamma_curves), CalibrationKind::table},
        {"Little CMS's formula", written_by_lcms(formulas), CalibrationKind::formula},
        {"one-byte entries", profile_with_vcgt(vcgt_table(256, 1, warm8)), CalibrationKind::table},
        {"17 two-byte entries", profile_with_vcgt(vcgt_table(17, 2, warm)), CalibrationKind::table},
        {"5 one-byte entries", profile_with_vcgt(vcgt_table(5, 1, warm8)), CalibrationKind::table},
        // 256 two-byte entries that say they are one byte, in a tag of
        // 1,584 bytes: read as two bytes, as Little CMS reads them.
        {"two-byte entries said to be one", profile_with_vcgt(vcgt_table(256, 2, warm, 1)),
         CalibrationKind::table},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_profile(c.bytes.data(), c.bytes.size()).calibration.kind, c.kind) << c.name;
        for (std::size_t size : {256u, 1024u, 4096u, 17u, 2u, 1u})
            EXPECT_LE(largest_difference(c.bytes, size), 1.5) << c.name << " at " << size << " entries";
    }
    for (int c = 0; c < 3; ++c) {
        cmsFreeToneCurve(gamma_curves[c]);
        cmsFreeToneCurve(formulas[c]);
    }
}

TEST(IccProfile, NamesAProfileByItsDescription)
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    const Bytes version4 = written_by_lcms(curves), version2 = written_by_lcms(curves, 2.1);
    cmsFreeToneCurve(linear);
    EXPECT_STREQ(read_profile(version4.data(), version4.size()).name, "Desk caf\xc3\xa9 \xe2\x80\x94 D65");
    // A character beyond the first plane, as a surrogate pair, and a lone
    // surrogate; then a record cut short, which names nothing.
    Bytes mluc(28);
    std::memcpy(&mluc[0], "mluc", 4);
    put32(mluc, 8, 1), put32(mluc, 12, 12), put32(mluc, 20, 10), put32(mluc, 24, 28);
    for (unsigned unit : {0x0041u, 0xd83du, 0xdda5u, 0xdc00u, 0x0042u})
        mluc.push_back(static_cast<unsigned char>(unit >> 8)), mluc.push_back(static_cast<unsigned char>(unit));
    const Bytes surrogates = profile_with("desc", mluc);
    EXPECT_STREQ(read_profile(surrogates.data(), surrogates.size()).name, "A\xf0\x9f\x96\xa5?B");
    put32(mluc, 20, 12);
    const Bytes cut = profile_with("desc", mluc);
    EXPECT_STREQ(read_profile(cut.data(), cut.size()).name, "");
    EXPECT_EQ(read_profile(cut.data(), cut.size()).calibration.kind, CalibrationKind::none);
    // Version 2's 'desc' holds ASCII: Little CMS writes what it cannot hold as '?'.
    const std::string name2 = read_profile(version2.data(), version2.size()).name;
    EXPECT_EQ(name2.substr(0, 8), "Desk caf") << name2;
    // Without a 'vcgt' the calibration is the identity.
    const Bytes plain = saved(cmsCreate_sRGBProfile());
    EXPECT_EQ(read_profile(plain.data(), plain.size()).calibration.kind, CalibrationKind::none);
}

// A 'desc' of ASCII text: `count` said, `text` held.
Bytes desc_tag(std::uint32_t count, const char* text)
{
    const std::string held = std::string("desc") + std::string(8, '\0') + text;
    Bytes tag(held.begin(), held.end());
    put32(tag, 8, count);
    return tag;
}

TEST(IccProfile, OnlyWhatItLoadsDecides)
{
    // One channel that all three follow, as ArgyllCMS loads it.
    Bytes single = vcgt_table(17, 2, warm);
    put16(single, 12, 1);
    single.resize(18 + 17 * 2);
    const Bytes one_channel = profile_with_vcgt(single);
    const ProfileFacts facts = read_profile(one_channel.data(), one_channel.size());
    ASSERT_EQ(facts.calibration.kind, CalibrationKind::table);
    const Bytes three_alike = profile_with_vcgt(vcgt_table(17, 2, [](int, unsigned i, unsigned n) { return warm(0, i, n); }));
    const ProfileFacts alike = read_profile(three_alike.data(), three_alike.size());
    std::vector<std::uint16_t> ramp(3 * 256), expected(3 * 256);
    evaluate_calibration(facts.calibration, ramp.data(), 256);
    evaluate_calibration(alike.calibration, expected.data(), 256);
    EXPECT_EQ(ramp, expected);
    // A description that cannot be read is no description; the
    // calibration beside it is read all the same.
    Bytes past_end = profile_with_tags({{"vcgt", vcgt_table(17, 2, warm)}, {"desc", desc_tag(4, "Desk")}});
    put32(past_end, 128 + 4 + 12 + 8, 0x7fffffff);
    const ProfileFacts described = read_profile(past_end.data(), past_end.size());
    EXPECT_EQ(described.calibration.kind, CalibrationKind::table);
    EXPECT_STREQ(described.name, "");
    // A count one past the text: nothing is read beyond the tag, which
    // ends the profile here.
    const Bytes over = profile_with("desc", desc_tag(5, "Desk"));
    auto* exact = new unsigned char[over.size()];
    std::copy(over.begin(), over.end(), exact);
    EXPECT_STREQ(read_profile(exact, over.size()).name, "");
    delete[] exact;
    const Bytes fits = profile_with("desc", desc_tag(4, "Desk"));
    EXPECT_STREQ(read_profile(fits.data(), fits.size()).name, "Desk");
}

TEST(IccProfile, TellsADamagedProfileAndNeverReadsPastItsEnd)
{
    const Bytes good = profile_with_vcgt(vcgt_table(17, 2, warm));
    const auto kind_of = [](const Bytes& bytes) {
        // Exactly the bytes there are, so that a read past them is seen.
        auto* copy = new unsigned char[bytes.size() ? bytes.size() : 1];
        std::copy(bytes.begin(), bytes.end(), copy);
        const ProfileFacts facts = read_profile(copy, bytes.size());
        if (facts.calibration.kind == CalibrationKind::table || facts.calibration.kind == CalibrationKind::formula) {
            std::vector<std::uint16_t> ramp(3 * 300);
            evaluate_calibration(facts.calibration, ramp.data(), 300);
        }
        delete[] copy;
        return facts.calibration.kind;
    };
    const auto changed = [&](void (*change)(Bytes&)) {
        Bytes bytes = good;
        change(bytes);
        return bytes;
    };
    const struct {
        const char* name;
        Bytes bytes;
        CalibrationKind kind;
    } cases[] = {
        {"whole", good, CalibrationKind::table},
        {"cut short", Bytes(good.begin(), good.end() - 1), CalibrationKind::damaged},
        {"cut in the header", Bytes(good.begin(), good.begin() + 100), CalibrationKind::damaged},
        {"no bytes", Bytes(), CalibrationKind::damaged},
        {"more tags than it holds", changed([](Bytes& b) { put32(b, 128, 0x10000000); }), CalibrationKind::damaged},
        {"a tag past its end", changed([](Bytes& b) { put32(b, 136, 0xfffffff0); }), CalibrationKind::damaged},
        {"a tag longer than the profile", changed([](Bytes& b) { put32(b, 140, 0xffffffff); }),
         CalibrationKind::damaged},
        {"more entries than the tag holds", changed([](Bytes& b) { put16(b, 144 + 14, 18); }), CalibrationKind::damaged},
        {"no entries", changed([](Bytes& b) { put16(b, 144 + 14, 0); }), CalibrationKind::damaged},
        {"three-byte entries", changed([](Bytes& b) { put16(b, 144 + 16, 3); }), CalibrationKind::damaged},
        {"four channels", changed([](Bytes& b) { put16(b, 144 + 12, 4); }), CalibrationKind::damaged},
        {"an unknown type", changed([](Bytes& b) { put32(b, 144 + 8, 2); }), CalibrationKind::damaged},
        {"not a profile", changed([](Bytes& b) { b[36] = 'x'; }), CalibrationKind::damaged},
        // The profile says how long it is: a tag past that is past its end,
        // whatever bytes follow.
        {"a tag past its declared size", changed([](Bytes& b) { put32(b, 0, static_cast<std::uint32_t>(b.size() - 1)); }),
         CalibrationKind::damaged},
        {"two vcgt tags", profile_with_tags({{"vcgt", vcgt_table(17, 2, warm)}, {"vcgt", vcgt_table(5, 1, warm8)}}),
         CalibrationKind::damaged},
        {"two channels", changed([](Bytes& b) { put16(b, 144 + 12, 2); }), CalibrationKind::damaged},
        {"fewer entries than the tag holds", changed([](Bytes& b) { put16(b, 144 + 14, 16); }), CalibrationKind::table},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kind_of(c.bytes), c.kind) << c.name;
    // A formula of gamma 0 and one cut within its numbers.
    Bytes formula(12 + 36);
    std::memcpy(&formula[0], "vcgt", 4);
    put32(formula, 8, 1);
    EXPECT_EQ(kind_of(profile_with_vcgt(formula)), CalibrationKind::damaged) << "gamma 0";
    for (int c = 0; c < 3; ++c)
        put32(formula, 12 + 12 * c, 0x00010000), put32(formula, 20 + 12 * c, 0x00010000);
    EXPECT_EQ(kind_of(profile_with_vcgt(formula)), CalibrationKind::formula);
    formula.resize(12 + 35);
    EXPECT_EQ(kind_of(profile_with_vcgt(formula)), CalibrationKind::damaged) << "formula cut";
    // Every cut, and a few hundred seeded mutations of a profile Little
    // CMS wrote: whatever they read as, nothing is read past the end.
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    const Bytes written = written_by_lcms(curves);
    cmsFreeToneCurve(linear);
    for (std::size_t length = 0; length < written.size(); ++length)
        EXPECT_EQ(kind_of(Bytes(written.begin(), written.begin() + long(length))), CalibrationKind::damaged);
    std::mt19937 random(20261231);
    for (int round = 0; round < 400; ++round) {
        Bytes bytes = random() % 2 ? written : good;
        for (int flips = 1 + int(random() % 4); flips > 0; --flips)
            bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        kind_of(bytes);
    }
}

}  // namespace
