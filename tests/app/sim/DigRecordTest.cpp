/*
 * Writes dig records as CSV and reads them back, checking that the fields set survive, that files
 * with fewer columns still load and that broken files are refused by name. The header carries the
 * ore kinds in lower case between the depth and the earnings, so the number of columns depends on
 * the kinds, and the reader takes the kinds from there. Errors are std::runtime_error with the
 * file, the line and, for a bad value, the column.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/sim/DigRecord.h"

TEST(DigRecord, TheCsvReadsBackAsWritten) {
    drill::DigRecord a;
    a.dig = 1;
    a.depth = 17;
    a.pieces = {3, 0, 2};
    a.earned = 60;
    a.money = 60;
    a.levels = {0, 0, 0};
    a.gameSeconds = 13.25;
    drill::DigRecord b = a;
    b.dig = 2;
    // Larger than 32 bits can hold, so a narrower type anywhere on the way would show; the next
    // line does the same for a negative amount.
    b.earned = 1234567890123;
    b.money = -5;
    b.levels = {1, 8, 2};
    // Set after b was copied from a, so tutorial is true in a alone and finished in b alone. Two
    // flags swapped between their columns would be caught.
    a.tutorial = true;
    b.finished = true;
    b.blastPieces = 3;
    b.cheapestNext = 450;
    std::stringstream csv;
    csv << drill::digCsvHeader({"Coal", "Copper", "Steel"}) << '\n'
        << drill::digCsvLine(a) << '\n'
        << drill::digCsvLine(b) << '\n';
    EXPECT_EQ(csv.str().substr(0, csv.str().find('\n')),
              "dig,depth,coal,copper,steel,earned,money,lifetime_level,mining_level,"
              "explosion_radius_level,game_seconds,tutorial,finished,blast_pieces,cheapest_next");

    std::vector<std::string> kinds;
    const auto back = drill::readDigCsv(csv, "digs.csv", &kinds);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(kinds, (std::vector<std::string>{"coal", "copper", "steel"}));
    for (std::size_t i = 0; i < 2; ++i) {
        const drill::DigRecord& w = i ? b : a;
        EXPECT_EQ(back[i].dig, w.dig);
        EXPECT_EQ(back[i].pieces, w.pieces);
        EXPECT_EQ(back[i].earned, w.earned);
        EXPECT_EQ(back[i].money, w.money);
        EXPECT_EQ(back[i].levels, w.levels);
        // 13.25 has an exact binary form, and the comparison still allows the usual few units in
        // the last place.
        EXPECT_DOUBLE_EQ(back[i].gameSeconds, w.gameSeconds);
        EXPECT_EQ(back[i].tutorial, w.tutorial);
        EXPECT_EQ(back[i].finished, w.finished);
        EXPECT_EQ(back[i].blastPieces, w.blastPieces);
        EXPECT_EQ(back[i].cheapestNext, w.cheapestNext);
    }
}

TEST(DigRecord, ACsvFromBeforeThePacingColumnsStillReads) {
    // Nine columns, ending at game_seconds. The four that are absent must leave the record's
    // defaults, false and 0 for the two checked below, and must not be counted as an error.
    std::istringstream in(
        "dig,depth,coal,earned,money,lifetime_level,mining_level,explosion_radius_level,"
        "game_seconds\n1,2,3,4,5,6,7,8,1.5\n");
    const auto back = drill::readDigCsv(in, "digs.csv");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].pieces, std::vector<std::int32_t>{3});
    EXPECT_EQ(back[0].levels, (std::array<int, 3>{6, 7, 8}));
    EXPECT_FALSE(back[0].finished);
    EXPECT_EQ(back[0].cheapestNext, 0);
}

TEST(DigRecord, ABrokenCsvNamesTheFileLineAndColumn) {
    // With one ore kind the header has 13 columns: dig, depth, the kind, earned, money, three
    // levels, game_seconds and four pacing columns. The header text has no line break, so the
    // cases add it.
    const std::string header = drill::digCsvHeader({"Coal"});
    const std::pair<std::string, std::string> cases[] = {
        {"", "digs.csv: empty file"},
        {"a,b,c\n", "digs.csv:1: not a digs.csv header"},
        {header + "\n1,2,3\n", "digs.csv:2: expected 13 columns, got 3"},
        {header + "\n1,2,3,4,5,6,7,x,1.5,0,0,0,9\n",
         "digs.csv:2: explosion_radius_level: expected a "
         "number, got 'x'"},
        {header + "\n1,2,3,4,5,6,7,8,1.5,0,0,0,9\n1,2,3,4,5,6,7,8,nan,0,0,0,9\n",
         "digs.csv:3: game_seconds: expected a number, got 'nan'"},
        {header + "\n1,2,3,4,5,6,7,8,1.5,0,2,0,9\n",
         "digs.csv:2: finished: expected 0 or 1, got '2'"},
    };
    for (const auto& [text, message] : cases) {
        std::istringstream in(text);
        try {
            drill::readDigCsv(in, "digs.csv");
            ADD_FAILURE() << "read: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}
