// The proof as the browser's prover hands it to the page: everything the editor shows comes
// back, whatever the text holds, and text of any other kind is refused.

#include <gtest/gtest.h>

#include "app/EditorProofText.hpp"

namespace smile {
namespace {

TEST(EditorProofText, EveryFieldComesBackAndOtherTextIsRefused) {
    EditorProof proven;
    proven.proven = true;
    proven.summary = "proven in 2 of 3 shots, suggested budget 3";
    proven.rates = "person 85%, careful 2 px 100%";
    proven.suggestedBudget = 3;
    proven.aims = {{1010, 355}, {240, 80}};
    proven.from = {{-6, 0}, {2.5f, -3.25f}};
    proven.solution = "# proven\nframes 60\nmove 1010 355\npress\n\nrelease\nframes 240\n";
    EditorProof refused;
    refused.summary = "not a level: level.json: field 'body.radius'";
    EditorProof bare;  // nothing at all: no aims, no rates, no solution

    for (const EditorProof& p : {proven, refused, bare}) {
        const auto back = EditorProofText::decode(EditorProofText::encode(p));
        ASSERT_TRUE(back) << p.summary;
        EXPECT_EQ(back->proven, p.proven);
        EXPECT_EQ(back->summary, p.summary);
        EXPECT_EQ(back->rates, p.rates);
        EXPECT_EQ(back->suggestedBudget, p.suggestedBudget);
        EXPECT_EQ(back->solution, p.solution);
        ASSERT_EQ(back->aims.size(), p.aims.size());
        ASSERT_EQ(back->from.size(), p.from.size());
        for (std::size_t i = 0; i < p.aims.size(); ++i) {
            EXPECT_EQ(back->aims[i].x, p.aims[i].x);
            EXPECT_EQ(back->aims[i].y, p.aims[i].y);
        }
        for (std::size_t i = 0; i < p.from.size(); ++i) {
            EXPECT_FLOAT_EQ(back->from[i].x, p.from[i].x);
            EXPECT_FLOAT_EQ(back->from[i].y, p.from[i].y);
        }
    }

    // A message over lines stays one summary line; the solution after it is not disturbed.
    EditorProof split = proven;
    split.summary = "not proven:\nthe faces are shut in";
    const auto back = EditorProofText::decode(EditorProofText::encode(split));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->summary, "not proven: the faces are shut in");
    EXPECT_EQ(back->solution, proven.solution);

    const std::string whole = EditorProofText::encode(proven);
    for (const std::string bad : {std::string(), std::string("the prover stopped: out of memory"),
                                  whole.substr(0, whole.find("aim")), std::string("proven 1\nbudget 3\nsummary x\nrates\naim 1\nsolution\n")})
        EXPECT_FALSE(EditorProofText::decode(bad)) << bad;
}

}  // namespace
}  // namespace smile
