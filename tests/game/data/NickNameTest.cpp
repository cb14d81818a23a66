// Which nicknames may name saved files, and what the player is told about the others.
#include <gtest/gtest.h>

#include "game/data/NickName.h"

TEST(NickName, OrdinaryNamesPassAndPathChangersAreRefusedInKorean) {
    struct Case {
        std::string nick;
        const char* messagePart;  // empty: accepted
    };
    const Case cases[] = {
        {"지상탐험가", ""},
        {"가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라", ""},  // 32 syllables
        {"가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마", "32자 이하"},
        {"mole_01", ""},
        {"with space", ""},
        {"...", ""},
        {".", "\".\""},
        {"..", "\"..\""},
        {"a/b", "\"/\""},
        {"/", "\"/\""},
        {"a\\b", "\"/\""},
        {"line\nbreak", "제어 문자"},
        {std::string("zero\0byte", 9), "제어 문자"},
        {"del\x7f", "제어 문자"},
        {"c1\xc2\x85", "제어 문자"},
        {"\xc3\x28", "읽을 수 없는"},
        {"\xe2\x82", "읽을 수 없는"},
        {"\xc0\xaf", "읽을 수 없는"},  // an overlong "/"
    };
    for (const Case& c : cases) {
        const std::string problem = NickName::Problem(c.nick);
        if (*c.messagePart == '\0') {
            EXPECT_TRUE(problem.empty()) << NickName::Printable(c.nick) << ": " << problem;
        } else {
            EXPECT_NE(problem.find(c.messagePart), std::string::npos) << NickName::Printable(c.nick) << ": " << problem;
        }
    }
    EXPECT_EQ(NickName::Printable(std::string("a\tb\0", 4)), "a\\x09b\\x00");
    // Bytes that are not UTF-8 are escaped too, so an error never carries them raw; text stays.
    EXPECT_EQ(NickName::Printable("두\xc3\x28더\xe2\x82"), "두\\xC3(더\\xE2\\x82");
    EXPECT_EQ(std::string(NickNameError("\xff지").what()).find('\xff'), std::string::npos);
}
