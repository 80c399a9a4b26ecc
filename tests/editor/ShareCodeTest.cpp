// Share codes: a level goes through its code and back unchanged; every kind of bad code is
// refused with its own words.

#include <gtest/gtest.h>

#include "editor/ShareCode.hpp"

namespace smile {
namespace {

// Lays one prop for each entry of the prop table in a row, one unit apart from x = -6.5, with
// portal pairs at y 2.5 instead of 0.5. The extra BlockLong carries true and 2 where the others
// carry false and 3, so the round trip has to keep both fields.
EditorDocument everyProp() {
    EditorDocument doc;
    doc.budget = 9;
    doc.background = 2;
    doc.player = {-7, -3.5f};
    float x = -6.5f;
    for (const PropInfo& p : propTable()) {
        doc.props.push_back({p.kind, {x, p.kind == PropKind::PortalPair ? 2.5f : 0.5f}, false, 3});
        x += 1;
    }
    doc.props.push_back({PropKind::BlockLong, {0, -3}, true, 2});
    return doc;
}

TEST(ShareCode, ALevelComesBackAsItWent) {
    for (const EditorDocument& doc : {EditorDocument::starter(), everyProp()}) {
        const std::string code = ShareCode::encode(doc);
        EXPECT_TRUE(code.starts_with("SS1-")) << code;
        EXPECT_LE(code.size(), ShareCode::kMostChars);
        // Spaces before the code and a newline after it must not count as part of it.
        auto back = ShareCode::decode("  " + code + "\n");  // as pasted
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_EQ(*back, doc);
    }
}

TEST(ShareCode, BadCodesAreRefusedWithTheirReason) {
    const std::string good = ShareCode::encode(everyProp());
    std::string flipped = good;
    // Index 10 lies past the four characters of "SS1-", so the prefix stays valid. Picking B when
    // the character is A guarantees a real change.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    EditorDocument noFace;
    noFace.props = {{PropKind::Star, {0, 0}}};
    EditorDocument underHud = EditorDocument::starter();
    underHud.props.push_back({PropKind::Bumper, {-7, 4}});
    // The second string need only occur somewhere in the message. The last two codes encode
    // without complaint, so it is decode that must refuse their content.
    const std::pair<std::string, std::string> cases[] = {
        {"", "not a level code"},
        {"hello", "not a level code"},
        {"SS-AAAA", "not a level code"},
        {"SS9-" + good.substr(4), "version 9"},
        {flipped, "damaged"},
        {good.substr(0, good.size() - 5), "damaged"},
        {good.substr(0, 8), "cut short"},
        {"SS1-" + std::string(600, 'A'), "too long"},
        {"SS1-AAAA*AAA", "not part of one"},
        {ShareCode::encode(noFace), "no face"},
        {ShareCode::encode(underHud), "under the HUD"},
    };
    for (const auto& [code, says] : cases) {
        auto r = ShareCode::decode(code);
        ASSERT_FALSE(r) << code;
        EXPECT_NE(r.error().message.find(says), std::string::npos) << code << ": " << r.error().message;
    }
}

}  // namespace
}  // namespace smile
