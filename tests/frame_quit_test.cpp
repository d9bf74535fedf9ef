// frame_quit_test.cpp - the ways out through Quit: exit status and message,
// before and after the graphics file was opened.
#include "frame/dr_start.h"
#include "data/kt_ca.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Runs Quit in a child with standard output joined to standard error, where
// the death test reads it.
void QuitWith(bool graphicsOpen, const char *format, const char *text)
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    if (graphicsOpen)
        pictable = (pictabletype *)calloc(NUMPICS, sizeof(pictabletype));
    if (!format)
        Quit(nullptr);
    Quit(format, text);
}

TEST(QuitDeathTest, StatusAndMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string longText(300, 'q');
    struct Case { bool graphicsOpen; const char *format, *text; int status; const char *output; };
    const Case cases[] = {
        // Before the graphics file is open every way out is an error exit.
        { false, nullptr, nullptr, 1, "^$" },
        { false, "%s", "early failure", 1, "^early failure\n$" },
        { true, nullptr, nullptr, 0, "^$" },
        // A text that formats to nothing is a normal exit too.
        { true, "%s", "", 0, "^$" },
        { true, "Can't open %s!", "maphead.av4", 1, "^Can't open maphead.av4!\n$" },
        // A message is cut at 255 characters.
        { true, "%s", longText.c_str(), 1, "^q{255}\n$" },
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.graphicsOpen << " " << (c.text ? c.text : "(null)"));
        EXPECT_EXIT(QuitWith(c.graphicsOpen, c.format, c.text),
                    testing::ExitedWithCode(c.status), c.output);
    }
}

} // namespace
