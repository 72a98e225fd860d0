/*
 * Feeds argument lists to read_command_line and compares the Request that comes back, then checks
 * how the version and usage texts begin and end. The cases in the table go through read(), which
 * builds the array in the shape main() receives it.
 */
#include "command_line.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

Request read(std::initializer_list<const char*> arguments)
{
    // The count passed on leaves out the closing null, as argc does, so an empty list gives a
    // count of 1.
    std::vector<const char*> argv{"gamma-reset"};
    argv.insert(argv.end(), arguments);
    argv.push_back(nullptr);
    return read_command_line(static_cast<int>(argv.size() - 1), argv.data());
}

TEST(CommandLine, OnlyAFirstHelpOrVersionAsksForOtherThanTheReset)
{
#ifdef _WIN32
    const Request slash_question = Request::help;
#else
    const Request slash_question = Request::reset;
#endif
    const struct {
        std::initializer_list<const char*> arguments;
        Request expected;
    } cases[] = {
        {{}, Request::reset},
        {{"--help"}, Request::help},
        {{"-h"}, Request::help},
        {{"--version"}, Request::version},
        {{"--version", "--help"}, Request::version},
        {{"/?"}, slash_question},
        // What callers may always have passed still resets.
        {{"-x", "--help"}, Request::reset},
        {{"--reset", "42"}, Request::reset},
        {{"--HELP"}, Request::reset},
        {{"--help=yes"}, Request::reset},
        {{""}, Request::reset},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments)
            shown += std::string("[") + argument + "]";
        EXPECT_EQ(read(c.arguments), c.expected) << shown;
    }
    // A count of 0 with a null array: not even a program name is there to skip.
    EXPECT_EQ(read_command_line(0, nullptr), Request::reset);
}

TEST(CommandLine, TextsEndInALineFeedAndCarryTheVersion)
{
    const std::string version = version_text();
    ASSERT_EQ(version.rfind("gamma-reset ", 0), 0u);
    // "gamma-reset " is 12 characters long, so the search starts at the version itself; the first
    // character that is neither digit nor dot has to be the closing line feed.
    EXPECT_EQ(version.find_first_not_of("0123456789.", 12), version.size() - 1) << version;
    EXPECT_EQ(version.back(), '\n');
    const std::string usage = usage_text();
    EXPECT_EQ(usage.rfind("Usage: gamma-reset", 0), 0u);
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_NE(usage.find("Exit status"), std::string::npos);
}

}  // namespace
