#include <gtest/gtest.h>

#include "gui/logic/update_answer.h"

using namespace tess::gui;

TEST(UpdateAnswer, OnlyANumberFromAGoodAnswerCounts) {
    struct Case {
        bool transfer_ok;
        int status;
        std::string body;
        bool ok;
        float latest;
        bool newer;
    } cases[] = {
        {true, 200, "6.8", true, 6.8f, false},
        {true, 200, "6.9", true, 6.9f, true},
        {true, 200, "7.0\r\n", true, 7.0f, true},
        {true, 200, "6.80000001", true, 6.8f, false},  // the same 32-bit float
        {true, 200, " 7 \n", true, 7.0f, true},
        {true, 404, "<html>Not Found</html>", false, 0, false},
        {true, 200, "<html><body>Sign in to the network</body></html>", false, 0, false},
        {true, 200, "", false, 0, false},
        {true, 200, "6.9 beta", false, 0, false},
        {true, 200, "1.2.3", false, 0, false},
        {true, 200, ".", false, 0, false},
        {true, 200, "-7", false, 0, false},
        {true, 200, "1e40", false, 0, false},
        {true, 302, "7.0", false, 0, false},
        {false, 0, "", false, 0, false},
        {false, 200, "7.0", false, 0, false},
        {true, 200, std::string(64 * 1024 + 1, '7'), false, 0, false},
    };
    for (const Case& c : cases) {
        UpdateAnswer a = JudgeUpdateReply(c.transfer_ok, c.status, c.body);
        EXPECT_EQ(a.ok, c.ok) << c.status << " " << c.body.substr(0, 40);
        if (c.ok) {
            EXPECT_EQ(a.latest, c.latest) << c.body;
        }
        EXPECT_EQ(a.newer(), c.newer) << c.body.substr(0, 40);
    }
}

TEST(UpdateAnswer, VersionLabelsHaveOneDecimal) {
    EXPECT_EQ(VersionLabel(kOwnVersion), "v 6.8");
    EXPECT_EQ(VersionLabel(0.0f), "v 0.0");
    EXPECT_EQ(VersionLabel(7.0f), "v 7.0");
    EXPECT_EQ(VersionLabel(10.25f), "v 10.2");
}
