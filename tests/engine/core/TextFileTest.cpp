/*
 * Checks reading a text file under a size cap, where a refusal arrives as an exception whose
 * message is compared word for word, and quoting text as a short one-line excerpt.
 */
#include "engine/core/TextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(TextFile, OnlyARegularFileWithinTheCapIsReadAndEveryOtherGivesOneReason) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("drill-text-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "small.txt") << "wait 1\n";
    std::ofstream(dir / "big.txt") << std::string(2000, 'x');
    ::mkfifo((dir / "pipe").c_str(), 0600);  // nobody writes: reading it would wait for ever
    struct Case {
        fs::path path;
        const char* reason;  // empty: read
    };
    const Case cases[] = {
        {dir / "small.txt", ""},
        {dir / "big.txt", "larger than 1000 bytes"},
        {dir / "pipe", "not a regular file"},
        {"/dev/zero", "not a regular file"},  // endless: memory grew by gigabytes
        {dir, "not a regular file"},
        {dir / "missing.txt", "cannot open the file (No such file or directory)"},
    };
    for (const Case& c : cases) {
        try {
            const std::string text = engine::readTextFile(c.path.string(), 1000);
            // Reached only if the read returned, so a case that expects a reason fails here.
            EXPECT_STREQ(c.reason, "") << c.path;
            EXPECT_EQ(text, "wait 1\n");
        } catch (const engine::TextFileError& e) {
            EXPECT_STREQ(e.what(), c.reason) << c.path;
        }
    }
    fs::remove_all(dir);
}

TEST(TextFile, AnExcerptIsShortQuotedAndOnOneLine) {
    EXPECT_EQ(engine::quotedExcerpt("press"), "'press'");
    // The expected text is a raw string: its \n is a backslash and a letter, not a line break.
    EXPECT_EQ(engine::quotedExcerpt("a\nb\t'c'\\\x01"), R"('a\nb\t\'c\'\\\x01')");
    // The limit of 5 counts the characters kept, not the dots or quotes.
    EXPECT_EQ(engine::quotedExcerpt(std::string(100'000'000, 'w'), 5), "'wwwww...'");
    EXPECT_EQ(engine::quotedExcerpt(""), "''");
}

}  // namespace
