// The command line: the data file, the options for a running program, the toolkit's own.
#include "core/settings/CommandLine.h"

#include <gtest/gtest.h>

using namespace quorix;

TEST(CommandLine, OptionsAndTheDataFile) {
    struct Case {
        std::vector<std::string> Args;
        bool Help, Version, Toggle;
        std::optional<std::string> File;
        std::string Error;
    };
    const Case cases[] = {
        {{}, false, false, false, std::nullopt, ""},
        {{"a.dat", "b.dat"}, false, false, false, "a.dat", ""},
        {{"--show"}, false, false, false, std::nullopt, ""},
        {{"--toggle", "x/y.dat"}, false, false, true, "x/y.dat", ""},
        {{"y.dat", "--toggle"}, false, false, true, "y.dat", ""},
        {{"--help"}, true, false, false, std::nullopt, ""},
        {{"--version"}, false, true, false, std::nullopt, ""},
        {{"--frobnicate", "a.dat"}, false, false, false, "a.dat", "--frobnicate"},
        // After "--" a name that looks like an option is a file.
        {{"--", "--show"}, false, false, false, "--show", ""},
        // The toolkit's options and their values are no data file.
        {{"-platform", "offscreen", "m.dat"}, false, false, false, "m.dat", ""},
        {{"-reverse", "m.dat"}, false, false, false, "m.dat", ""},
        {{"-"}, false, false, false, "-", ""},
    };
    for (const Case& c : cases) {
        const CommandLine got = ParseCommandLine(c.Args);
        std::string all;
        for (const auto& a : c.Args)
            all += a + " ";
        EXPECT_EQ(got.Help, c.Help) << all;
        EXPECT_EQ(got.Version, c.Version) << all;
        EXPECT_EQ(got.Toggle, c.Toggle) << all;
        EXPECT_EQ(got.DataFile, c.File) << all;
        EXPECT_EQ(got.Error, c.Error) << all;
    }
}
