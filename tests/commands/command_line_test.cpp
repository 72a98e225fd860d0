#include "command_line.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

Request read(std::initializer_list<const char*> arguments)
{
    std::vector<const char*> argv{"gamma-reset"};
    argv.insert(argv.end(), arguments);
    argv.push_back(nullptr);
    return read_command_line(static_cast<int>(argv.size() - 1), argv.data());
}

TEST(CommandLine, OnlyAFirstHelpVersionOrCheckAsksForOtherThanTheReset)
{
    // On Windows the usual ways of asking for help, in any letter case;
    // elsewhere options are what they are spelled.
#ifdef _WIN32
    const Request windows_help = Request::help, windows_version = Request::version,
                  windows_check = Request::check;
#else
    const Request windows_help = Request::reset, windows_version = Request::reset,
                  windows_check = Request::reset;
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
        {{"--check"}, Request::check},
        {{"--check", "--help"}, Request::check},
        {{"/?"}, windows_help},
        {{"-?"}, windows_help},
        {{"/h"}, windows_help},
        {{"/H"}, windows_help},
        {{"/help"}, windows_help},
        {{"/Help"}, windows_help},
        {{"--HELP"}, windows_help},
        {{"-H"}, windows_help},
        {{"--Version"}, windows_version},
        {{"--CHECK"}, windows_check},
        // What callers may always have passed still resets.
        {{"-x", "--help"}, Request::reset},
        {{"--reset", "42"}, Request::reset},
        {{"--help=yes"}, Request::reset},
        {{"/helpme"}, Request::reset},
        {{"/"}, Request::reset},
        {{"--che"}, Request::reset},
        {{""}, Request::reset},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments)
            shown += std::string("[") + argument + "]";
        EXPECT_EQ(read(c.arguments), c.expected) << shown;
    }
    EXPECT_EQ(read_command_line(0, nullptr), Request::reset);
}

TEST(CommandLine, TextsEndInALineFeedAndCarryTheVersion)
{
    const std::string version = version_text();
    ASSERT_EQ(version.rfind("gamma-reset ", 0), 0u);
    EXPECT_EQ(version.find_first_not_of("0123456789.", 12), version.size() - 1) << version;
    EXPECT_EQ(version.back(), '\n');
    const std::string usage = usage_text();
    EXPECT_EQ(usage.rfind("Usage: gamma-reset", 0), 0u);
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_NE(usage.find("Exit status"), std::string::npos);
    EXPECT_NE(usage.find("--check"), std::string::npos);
}

}  // namespace
