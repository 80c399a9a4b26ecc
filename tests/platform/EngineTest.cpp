// The frame loop, delayed tasks, contact dispatch, the pointer ray and the GUI, with a probe
// behaviour that records every hook it sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Engine.hpp"
#include "platform/api/Gui.hpp"

namespace smile {
namespace {

// One list per thread, created on first use and kept until the thread ends. It therefore carries
// over from one test to the next, and a test that reads it has to clear it first.
std::vector<std::string>& events() {
    static thread_local std::vector<std::string> e;
    return e;
}

// Writes each hook as its kind, a space and the object's name, as in "update mover"; the two-sided
// hooks add "<" and the other object's name, as in "contact wall<mover". Tests match these by
// prefix, so the kind has to come first.
class Probe : public Behaviour {
public:
    const char* className() const override { return "Probe"; }
    void bindFields(FieldBinder& b) override {
        b.field("speed", speed, Need::Optional);
        b.field("vanishOnTrigger", vanishOnTrigger, Need::Optional);
    }
    // The start is recorded before the body is touched, and the body is asked for only when speed
    // is not zero, so a probe that stays still makes no use of one.
    void start() override {
        events().push_back("start " + object().name());
        if (speed != 0) object().body()->setVelocity({speed, 0});
    }
    void fixedUpdate() override { events().push_back("fixed " + object().name()); }
    void onContact(Object& other) override { events().push_back("contact " + object().name() + "<" + other.name()); }
    // The event is recorded before the object asks for its own removal. The hook goes on using
    // object() here, which relies on destroy() marking the object and leaving it in place until
    // the phase ends.
    void onTrigger(Object& other) override {
        events().push_back("trigger " + object().name() + "<" + other.name());
        if (vanishOnTrigger) scene().destroy(object());
    }
    void update() override { events().push_back("update " + object().name()); }
    void onGui(Gui&) override { events().push_back("gui " + object().name()); }

    // Read once, in start(), as the velocity along x. Setting it later changes the field but not
    // the motion of the body.
    float speed = 0;
    bool vanishOnTrigger = false;
};

/// Turns its body a quarter and sets it turning; notes the physics step it is told.
class Turner : public Behaviour {
public:
    const char* className() const override { return "Turner"; }
    void start() override {
        object().body()->setAngle(1.5f);
        object().body()->setAngularVelocity(2);
    }
    // Adds one entry a physics step, so the length of the list is the number of steps taken and
    // its values are the step lengths the hook was told.
    void fixedUpdate() override { steps.push_back(scene().fixedDeltaTime()); }
    std::vector<float> steps;
};

/// An engine on the fixtures folder with these behaviours, the scene file under it loaded.
std::unique_ptr<Engine> fixtureEngine(BehaviourRegistry& registry, const std::string& scene, Log* log = nullptr,
                                      int width = 0, int height = 0) {
    // The configuration takes the registry by address, so callers declare the registry before the
    // engine; locals and members are destroyed in reverse order, and the engine goes first.
    EngineConfig c;
    c.scenesDir = SMILE_FIXTURES_DIR;
    c.catalogue = [](std::string_view) { return false; };
    c.registry = &registry;
    c.log = log;
    // Zero means the caller has no wish, and the size EngineConfig starts with is kept.
    if (width) c.width = width;
    if (height) c.height = height;
    auto engine = std::make_unique<Engine>(c);
    Status s = engine->loadSceneFile(std::string(SMILE_FIXTURES_DIR) + "/platform/" + scene);
    // An EXPECT, because an ASSERT returns without a value and cannot be used in a function that
    // returns one. A failed load therefore still hands back an engine; callers that must not go on
    // check HasFailure() afterwards. The error text is read only when the check fails.
    EXPECT_TRUE(s.ok()) << s.error().message;
    return engine;
}

// Loads probes.json afresh for each test on a square screen of 1000 by 1000, the size the pixel
// arithmetic of the pointer ray test depends on.
struct EngineFixture : ::testing::Test {
    EngineFixture() {
        // Has to come before the engine is made: loading the scene already runs the start hooks,
        // and clearing later would lose them.
        events().clear();
        registry.add<Probe>();
        engine = fixtureEngine(registry, "probes.json", nullptr, 1000, 1000);
    }
    // The default of 0.02 s is exactly one physics step, so a plain frame() runs the fixed hooks
    // once at time scale 1.
    void frame(float dt = 0.02f) { engine->frame(dt, input); }
    // rfind with position 0 can match at the very beginning only, which makes it a prefix test.
    // "fixed " with its space counts that hook for every object, "fixed mover" for names that
    // begin with mover.
    int count(const std::string& prefix) {
        return static_cast<int>(std::count_if(events().begin(), events().end(),
                                              [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }

    // Declared before the engine, which was given its address, so that it is destroyed after it.
    BehaviourRegistry registry;
    std::unique_ptr<Engine> engine;
    InputState input;
};

TEST(BodyTurnTest, BodiesTurnAtTheirAngularVelocityAndHooksKnowTheStep) {
    BehaviourRegistry registry;
    registry.add<Turner>();
    std::unique_ptr<Engine> engine = fixtureEngine(registry, "turning.json");
    Object* bar = nullptr;
    Object* wheel = nullptr;
    // Whatever is not called "bar" is taken as the wheel, so this works for a scene of these two
    // objects; with a third, the last one listed would win.
    for (const auto& o : engine->scene()->objects()) (o->name() == "bar" ? bar : wheel) = o.get();
    ASSERT_TRUE(bar && wheel);
    EXPECT_FLOAT_EQ(bar->body()->angle(), 1.5f);
    EXPECT_FLOAT_EQ(bar->body()->angularVelocity(), 2);
    EXPECT_FLOAT_EQ(wheel->body()->angle(), 0) << "bodies start unturned";
    wheel->body()->setAngularVelocity(-1);

    InputState input;
    // At 0.02 s a frame this is 0.5 s: the bar goes from 1.5 by 2 * 0.5 to 2.5, the wheel from 0
    // by -1 * 0.5 to -0.5. The tolerance below allows for rounding over 25 additions.
    for (int i = 0; i < 25; ++i) engine->frame(0.02f, input);  // half a second
    EXPECT_NEAR(bar->body()->angle(), 2.5f, 1e-4);
    EXPECT_NEAR(wheel->body()->angle(), -0.5f, 1e-4);
    EXPECT_EQ(bar->position(), (Vec3{0, 0, 0})) << "a turn moves no centre";
    const Turner& turner = *bar->behaviour<Turner>();
    // One step a frame. The size is asserted first because front() and back() must not be called
    // on an empty list.
    ASSERT_EQ(turner.steps.size(), 25u);
    EXPECT_EQ(turner.steps.front(), 0.02f);
    EXPECT_EQ(turner.steps.back(), 0.02f);
}

TEST_F(EngineFixture, CreationHooksRunBeforeTheFirstFrameThenPhasesRunInOrder) {
    // No frame has run yet, so these three came from loading the scene.
    ASSERT_EQ(count("start "), 3);
    events().clear();
    frame(0.02f);
    // One physics step (every fixed hook), then every update hook, then every GUI pass.
    std::vector<std::string> kinds;
    for (const auto& e : events()) {
        std::string k = e.substr(0, e.find(' '));
        // Neighbouring events of one kind are folded into one entry, so the three probes give a
        // single "fixed". Phases that interleave would show up as a repeated kind, such as fixed,
        // update, fixed, and fail the comparison.
        if (kinds.empty() || kinds.back() != k) kinds.push_back(k);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"fixed", "update", "gui"}));
}

TEST_F(EngineFixture, PhysicsStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    events().clear();
    frame(0.05f);  // two whole steps, 0.01 s carried over
    EXPECT_EQ(count("fixed mover"), 2);
    // The 0.01 s left over from the last frame and this 0.01 s make one whole step of 0.02 s,
    // hence the third fixed hook.
    frame(0.01f);
    EXPECT_EQ(count("fixed mover"), 3);
    engine->scene()->setTimeScale(0);
    events().clear();
    for (int i = 0; i < 10; ++i) frame(0.05f);
    EXPECT_EQ(count("fixed "), 0);
    EXPECT_EQ(count("update mover"), 10);  // every-frame hooks and GUI passes go on
    EXPECT_EQ(count("gui mover"), 10);
}

TEST_F(EngineFixture, DelayedTasksWaitGameTimeAndStandStillAtTimeScaleZero) {
    Scene& s = *engine->scene();
    // Picked by its place in the fixture's object list, so reordering probes.json changes which
    // object owns the task.
    Object& owner = *s.objects()[3];
    int ran = 0;
    s.startTask(owner, 0.1f, [&] { ++ran; });
    // Four frames bring the wait to 0.08 s of 0.1 s. The 50 frozen frames below would add a full
    // second if they counted, and the single frame after them supplies the missing 0.02 s.
    for (int i = 0; i < 4; ++i) frame(0.02f);
    EXPECT_EQ(ran, 0);
    s.setTimeScale(0);
    for (int i = 0; i < 50; ++i) frame(0.02f);
    EXPECT_EQ(ran, 0) << "a wait must not advance while the game is frozen";
    s.setTimeScale(1);
    frame(0.02f);
    EXPECT_EQ(ran, 1);
    for (int i = 0; i < 10; ++i) frame(0.02f);
    EXPECT_EQ(ran, 1) << "a task runs once";
}

TEST_F(EngineFixture, TasksDieWithTheirObject) {
    Scene& s = *engine->scene();
    Object& owner = *s.objects()[5];
    int ran = 0;
    s.startTask(owner, 0.02f, [&] { ++ran; });
    // The object is destroyed before any frame runs, and the five frames then cover 0.1 s, well
    // past the 0.02 s the task was to wait.
    s.destroy(owner);
    for (int i = 0; i < 5; ++i) frame(0.02f);
    EXPECT_EQ(ran, 0);
}

TEST_F(EngineFixture, TriggerAndContactHooksReachBothSidesAndRemovalWaitsForThePhaseEnd) {
    // The mover flies right through the pickup (a sensor) into the wall.
    for (int i = 0; i < 40 && count("contact ") == 0; ++i) frame(0.02f);
    // The loop above ends with the first frame that has a contact, or after 40 frames (0.8 s). By
    // then the mover has passed the sensor, so the trigger events are complete.
    EXPECT_EQ(count("trigger pickup<mover"), 1);
    // Zero or one, since the order of the two sides is left open: if the pickup is told first it
    // asks for its removal, and the mover may then not be told at all.
    EXPECT_LE(count("trigger mover<pickup"), 1) << "a vanished pickup is never dispatched again";
    EXPECT_EQ(count("contact wall<mover"), 1);
    EXPECT_EQ(count("contact mover<wall"), 1);
    Scene& s = *engine->scene();
    // The removal asked for inside the trigger hook has taken effect by the end of the frame, so
    // the object is no longer listed.
    EXPECT_EQ(std::count_if(s.objects().begin(), s.objects().end(), [](auto& o) { return o->name() == "pickup"; }), 0);
}

TEST_F(EngineFixture, DelayedRemovalKeepsTheEarliestRequest) {
    Scene& s = *engine->scene();
    Object* wall = s.objects()[4].get();
    // Copied while the object lives, because the raw pointer dangles once the scene has removed
    // it; the last check may use the id only.
    const ObjectId id = wall->id();
    s.destroy(*wall, 0.1f);
    frame(0.06f);
    s.destroy(*wall, 0.1f);  // later request: must not postpone the first
    // Game time is now 0.11 s. The first request fell due at 0.1 s, the second would at 0.16 s, so
    // the object is gone only if the earlier one was kept.
    frame(0.05f);
    EXPECT_EQ(s.find(id), nullptr);
}

TEST_F(EngineFixture, DueTasksRunByDueTimeThenInTheOrderStarted) {
    Scene& s = *engine->scene();
    Object& owner = *s.objects()[3];
    std::vector<std::string> ran;
    // Two pairs share a due time, b with e and a with c, and the starting order differs from the
    // order of due times. Sorting by time alone would leave the pairs undecided.
    const struct {
        const char* name;
        float seconds;
    } tasks[] = {{"a", 0.06f}, {"b", 0.02f}, {"c", 0.06f}, {"d", 0.04f}, {"e", 0.02f}};
    // The name is copied into the closure because t is gone by the time the task runs. The other
    // captures are references to things that outlive the frames below.
    for (const auto& t : tasks) s.startTask(owner, t.seconds, [&ran, &s, &owner, name = t.name] {
        ran.push_back(name);
        // Started by a task, due at once: it waits for the next frame's task phase.
        if (std::string(name) == "b") s.startTask(owner, 0, [&ran] { ran.push_back("b+"); });
    });
    // One long frame makes all five tasks due together, so their order comes from sorting and not
    // from the frames they fall in. The exact comparison also shows that "b+" has not run yet.
    frame(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"b", "e", "d", "a", "c"}));
    frame(0.02f);
    EXPECT_EQ(ran.back(), "b+");
    EXPECT_EQ(s.pendingTasks(), 0u);
}

TEST_F(EngineFixture, PointerRayHitsTheNearestBoxAndSkipsIgnoredOnes) {
    Scene& s = *engine->scene();
    // Camera half height 5 on a square screen: pixel 800 is world x = 3.
    auto hitNear = s.raycastFromScreen(800, 500);
    ASSERT_TRUE(hitNear);
    // With 5 units to each half of 1000 pixels, a unit is 100 pixels, and (800 - 500) / 100 gives
    // x = 3. The point reported lies on the face of the box the ray meets first.
    EXPECT_FLOAT_EQ(hitNear->point.z, -0.5f);
    EXPECT_EQ(s.find(hitNear->object)->name(), "near");
    auto hitGhost = s.raycastFromScreen(200, 500);  // world x = -3: the ignored box
    ASSERT_TRUE(hitGhost);
    // The ray goes on through the ignored box and reports what lies behind it, at z = 2.
    EXPECT_EQ(s.find(hitGhost->object)->name(), "surface");
    EXPECT_FLOAT_EQ(hitGhost->point.z, 2.0f);
    EXPECT_NEAR(hitGhost->point.x, -3.0f, 1e-5f);
}

// ---- GUI -------------------------------------------------------------------------------

struct GuiFixture : ::testing::Test {
    // For "a" this gives the field name "a" and the pictures "a", "a_hover" and "a_pressed", so a
    // draw entry's asset tells which state the button was drawn in.
    ButtonStyle style(const char* name) { return {name, name, std::string(name) + "_hover", std::string(name) + "_pressed"}; }
    /// One frame of `passes` GUI passes with two overlapping buttons; returns clicks per button.
    std::pair<int, int> frame(int passes = 1) {
        int a = 0, b = 0;
        // The buttons cover 0 to 60 and 40 to 100 on both axes: 10 lies in a alone, 90 in b alone,
        // 50 in both. Clicks are summed over the passes, so one reported in two passes would
        // return 2.
        for (int p = 0; p < passes; ++p) {
            gui.beginPass(100, 100, input);
            a += gui.button(style("a"), {0, 0, 60, 60});
            b += gui.button(style("b"), {40, 40, 60, 60});
        }
        gui.endFrame();
        // Press and release are events of a single frame and are dropped here. The pointer
        // position and primaryHeld persist, so a test that moves or lets go has to set them
        // itself.
        input.primaryPressed = input.primaryReleased = false;
        return {a, b};
    }
    // The same Gui serves all frames of a test, which is how a press in one frame can be matched
    // with a release in a later one.
    Gui gui;
    InputState input;
};

TEST_F(GuiFixture, PressAndReleaseInOneFrameClickOnceEvenWithTwoPasses) {
    input.pointerX = input.pointerY = 10;
    input.primaryPressed = input.primaryReleased = true;
    EXPECT_EQ(frame(2), std::make_pair(1, 0));
    // The pointer has not moved, but the press and release were cleared by the first call, so the
    // click is not repeated.
    EXPECT_EQ(frame(2), std::make_pair(0, 0));
}

TEST_F(GuiFixture, OverlapGoesToTheButtonHandledFirst) {
    input.pointerX = input.pointerY = 50;  // inside both
    input.primaryPressed = input.primaryReleased = true;
    EXPECT_EQ(frame(), std::make_pair(1, 0));
}

TEST_F(GuiFixture, ReleaseMustFallOnThePressedButton) {
    input.pointerX = input.pointerY = 10;
    input.primaryPressed = true;
    input.primaryHeld = true;
    EXPECT_EQ(frame(), std::make_pair(0, 0));
    // Entry 0 belongs to button a, which is drawn first in the pass.
    EXPECT_EQ(gui.drawList()[0].asset, "a_pressed");
    input.pointerX = input.pointerY = 90;  // released over b: nothing clicks
    input.primaryHeld = false;
    input.primaryReleased = true;
    EXPECT_EQ(frame(), std::make_pair(0, 0));
    // Press and release both fall on b at 90, so this clicks, which also shows that the earlier
    // press on a no longer counts.
    input.primaryPressed = input.primaryReleased = true;  // a fresh click on b works
    EXPECT_EQ(frame(), std::make_pair(0, 1));
}

// Large text grows labels on a small screen only, within their rectangles: the rectangle stays,
// the height share grows up to a cap (a label laid out taller keeps its own), and the text is
// shrunk to the rectangle's width.
TEST_F(GuiFixture, LargeTextGrowsLabelsOnSmallScreensWithinTheirRectangles) {
    struct Case {
        bool on;
        int w, h;
        float size, screenSize;  // the style's
        float wantSize, wantScreenSize;
        bool fitted;
    };
    // The size share expected of a label that starts at 0.3 and stays below the cap. The last row
    // reuses it as a ratio: grown / 0.3 is the growth factor, so its expected screen share is 0.05
    // times that factor, while its size stays 0.5.
    const float grown = 0.3f * Gui::kLargeTextScale;
    const Case cases[] = {
        {false, 640, 360, 0.3f, 0, 0.3f, 0, false},                        // off
        {true, 1280, 720, 0.3f, 0, 0.3f, 0, false},                        // a large screen
        {true, 640, 360, 0.3f, 0, grown, 0, true},                         // grown
        {true, 640, 360, 0.7f, 0, Gui::kMostLabelShare, 0, true},          // capped
        {true, 640, 360, 0.9f, 0, 0.9f, 0, true},                          // already taller
        {true, 640, Gui::kSmallScreenHeight, 0.3f, 0, grown, 0, true},     // the largest small screen
        {true, 640, 360, 0.5f, 0.05f, 0.5f, 0.05f * 360 * grown / 0.3f / 360, true},  // by screen height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " " << c.w << "x" << c.h << " size " << c.size);
        // Set for every row, on or off, because the one Gui is reused and would otherwise keep the
        // setting of the row before.
        gui.setLargeText(c.on);
        LabelStyle style{"font"};
        style.size = c.size;
        style.screenSize = c.screenSize;
        const Rect r{10, 20, 200, 60};  // with screenSize 0.05 at 360 high: 18 px, 0.3 of it
        gui.beginPass(c.w, c.h, input);
        gui.label(style, r, "300");
        gui.endFrame();
        const DrawEntry& d = gui.drawList().front();
        EXPECT_EQ(d.rect, r);
        EXPECT_FLOAT_EQ(d.label.size, c.wantSize);
        EXPECT_NEAR(d.label.screenSize, c.wantScreenSize, 1e-6);
        // Fitting does not depend on the label having grown: the row that starts at 0.9 keeps its
        // size and is still shrunk to the width.
        EXPECT_EQ(d.label.shrinkToFit, c.fitted);
        EXPECT_EQ(d.name, "font");
    }
}

TEST_F(GuiFixture, AnEntryWrittenOverTheLastPassesHoldsOnlyWhatThisPassDrew) {
    // Sets fields that a plain {"font"} style leaves alone, so that anything left behind in a
    // reused entry shows up in the comparisons below.
    const LabelStyle big{"font01", "DejaVuSans", 0.8f, {1, 2, 3, 4}, TextAlign::Left, TextVerticalAlign::Top, 0.1f};
    gui.beginPass(640, 480, input);
    gui.label(big, {1, 2, 3, 4}, "300");
    gui.picture({"gameWin", "panel_win"}, {0, 0, 640, 480});
    gui.endFrame();
    gui.beginPass(640, 480, input);
    // The two calls come in the opposite order to the pass before: entry 0 was the label "300" and
    // becomes a picture, entry 1 was the picture panel_win and becomes a label. A field that is
    // not reset would keep the text "300" or the asset "panel_win".
    gui.picture({"score", "hud_score"}, {5, 6, 7, 8});
    gui.label({"font"}, {1, 2, 3, 4}, "4");
    gui.endFrame();
    ASSERT_EQ(gui.drawList().size(), 2u);
    const DrawEntry& picture = gui.drawList()[0];
    EXPECT_EQ(picture.kind, DrawKind::Picture);
    EXPECT_EQ(picture.name, "score");
    EXPECT_EQ(picture.asset, "hud_score");
    EXPECT_EQ(picture.text, "");
    EXPECT_TRUE(picture.label == LabelStyle{}) << "a picture carries no label style";
    const DrawEntry& label = gui.drawList()[1];
    EXPECT_EQ(label.kind, DrawKind::Label);
    EXPECT_EQ(label.text, "4");
    EXPECT_EQ(label.asset, "");
    EXPECT_TRUE(label.label == LabelStyle{"font"}) << "nothing of the last pass's style is left";
}

TEST_F(GuiFixture, ALabelDrawnInTheSamePlaceTakesWhateverStyleAndTextItIsGivenNow) {
    const LabelStyle plain{"font"};
    LabelStyle shadow{"font01", "DejaVuSans", 0.7f, {0, 0, 0, 255}, TextAlign::Right, TextVerticalAlign::Bottom, 0};
    struct Pass {
        const LabelStyle* style;
        const char* text;
    };
    // A second name for shadow, so the change of colour further down is seen through it as well.
    const LabelStyle& changedInPlace = shadow;
    // The second pass repeats the first exactly, the third changes the style but not the text, and
    // the last two change both. Each has to give an entry that matches its own arguments.
    for (const Pass& p : {Pass{&plain, "10"}, Pass{&plain, "10"}, Pass{&shadow, "10"}, Pass{&plain, "2"},
                          Pass{&shadow, "20"}}) {
        gui.beginPass(640, 480, input);
        gui.label(*p.style, {1, 2, 3, 4}, p.text);
        gui.endFrame();
        ASSERT_EQ(gui.drawList().size(), 1u);
        const DrawEntry& d = gui.drawList()[0];
        EXPECT_TRUE(d.label == *p.style) << p.text;
        EXPECT_EQ(d.name, p.style->field);
        EXPECT_EQ(d.text, p.text);
    }
    // A style changed where it lives is drawn as it is now.
    shadow.color = {9, 9, 9, 255};
    gui.beginPass(640, 480, input);
    // The same style object, rectangle and text "20" as in the last pass; only the colour differs.
    // Telling styles apart by address would draw the old colour here.
    gui.label(changedInPlace, {1, 2, 3, 4}, "20");
    gui.endFrame();
    EXPECT_TRUE(gui.drawList()[0].label == shadow);
}

TEST_F(GuiFixture, DrawListRecordsEveryCallWithItsFieldName) {
    gui.beginPass(640, 480, input);
    gui.picture({"gameWin", "panel_win"}, {0, 0, 640, 480});
    gui.label({"font"}, {1, 2, 3, 4}, "300");
    gui.endFrame();
    ASSERT_EQ(gui.drawList().size(), 2u);
    EXPECT_EQ(gui.drawList()[0].name, "gameWin");
    EXPECT_EQ(gui.drawList()[0].kind, DrawKind::Picture);
    EXPECT_EQ(gui.drawList()[1].text, "300");
    EXPECT_EQ(gui.drawList()[1].rect.h, 4);
}

/// Copies its template `perFrame` times every frame, as a runaway chain of effects would.
class Spawner : public Behaviour {
public:
    const char* className() const override { return "Spawner"; }
    void bindFields(FieldBinder& b) override {
        b.field("copy", copy);
        b.field("perFrame", perFrame);
    }
    void update() override {
        // A refused copy comes back as null and adds nothing to made, yet the loop goes on asking,
        // so one update can run into the limit many times.
        for (int n = 0; n < perFrame; ++n) made += scene().instantiate(copy, object().position()) != nullptr;
    }

    Template copy;
    std::int32_t perFrame = 0;
    // Copies actually made since the start; never reset between frames.
    int made = 0;
};

TEST(EngineCopies, CopiesStopAtTheFrameAndSceneBoundsWithOneLogLine) {
    BehaviourRegistry registry;
    registry.add<Spawner>();
    Log log;
    std::vector<std::string> lines;
    // The sink refers to lines, and the engine is given the log. Both are declared before the
    // engine and so outlive it.
    log.setSink([&](std::string_view l) { lines.emplace_back(l); });
    const auto owned = fixtureEngine(registry, "spawner.json", &log);
    // Stops the test if the load inside fixtureEngine failed, as that is reported without ending
    // the test.
    ASSERT_FALSE(::testing::Test::HasFailure());
    Engine& engine = *owned;
    Spawner* spawner = nullptr;
    for (const auto& o : engine.scene()->objects())
        if (!spawner) spawner = o->behaviour<Spawner>();
    ASSERT_NE(spawner, nullptr);

    InputState input;
    engine.frame(0.02f, input);
    // Equality needs a fixture whose perFrame is at least this bound; the requests beyond it are
    // refused, and together they leave the single log line checked next.
    EXPECT_EQ(spawner->made, Scene::kMaxCopiesPerFrame);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("template 'spark' not copied"), std::string::npos) << lines[0];

    // Frame after frame, until the scene holds as many objects as it may.
    for (int f = 0; f < 100; ++f) engine.frame(0.02f, input);
    EXPECT_EQ(engine.scene()->objects().size(), Scene::kMaxLiveObjects);
    EXPECT_EQ(lines.size(), 1u) << "the bound is logged once a scene";
}

/// Removes its own object in its update hook.
class Quitter : public Behaviour {
public:
    const char* className() const override { return "Quitter"; }
    // The object is removed from within its own running hook, which works because it stays alive
    // until the phase is over.
    void update() override { scene().destroy(object()); }
};

TEST(EnginePhases, AnObjectRemovedByItsOwnHookFinishesThePhaseAndACopyWaitsForTheNext) {
    // This test does not use EngineFixture, so it clears the shared list itself.
    events().clear();
    BehaviourRegistry registry;
    registry.add<Probe>();
    registry.add<Quitter>();
    registry.add<Spawner>();
    const auto owned = fixtureEngine(registry, "phases.json");
    ASSERT_FALSE(::testing::Test::HasFailure());
    Engine& engine = *owned;
    InputState input;
    // Returns the update and start events since the last call and empties the list, so each call
    // covers one stretch. Fixed and GUI events are dropped.
    auto updates = [] {
        std::vector<std::string> u;
        for (const auto& e : events())
            if (e.rfind("update ", 0) == 0 || e.rfind("start ", 0) == 0) u.push_back(e);
        events().clear();
        return u;
    };
    // Called for its clearing alone: it throws away the start events of the load.
    updates();
    engine.frame(0.02f, input);
    // The quitter's second behaviour still runs; the copy made in the phase starts but waits.
    EXPECT_EQ(updates(), (std::vector<std::string>{"update quitter", "start child", "update spawner", "update stayer"}));
    engine.frame(0.02f, input);
    // The quitter is gone. "update child" is the copy made in the frame before, while the copy
    // started in this frame waits in its turn.
    EXPECT_EQ(updates(), (std::vector<std::string>{"start child", "update spawner", "update stayer", "update child"}));
}

/// Removes the `perFrame` oldest copies every frame, as effects that fade one after another.
class Culler : public Behaviour {
public:
    const char* className() const override { return "Culler"; }
    void bindFields(FieldBinder& b) override { b.field("perFrame", perFrame); }
    // Walks the list from the front, where the oldest copies are. Destroying while iterating
    // depends on the list keeping its entries until the phase ends; destroyed() skips those
    // already marked but still listed.
    void update() override {
        int left = perFrame;
        for (const auto& o : scene().objects())
            if (left > 0 && o->name() == "mote" && !o->destroyed()) {
                culled.push_back(o->id());
                scene().destroy(*o);
                --left;
            }
    }
    std::int32_t perFrame = 0;
    // Grows over the whole run. The test notes its length before a frame and takes what was added
    // after it.
    std::vector<ObjectId> culled;
};

TEST(EnginePhases, RemovingFewOrManyObjectsInOnePhaseTakesExactlyThoseAndKeepsTheOrder) {
    // Around the count at which the sweep stops matching removed objects by address.
    for (const int perFrame : {1, 8, 9, 40}) {
        SCOPED_TRACE("removed a frame: " + std::to_string(perFrame));
        BehaviourRegistry registry;
        registry.add<Spawner>();
        registry.add<Culler>();
        const auto owned = fixtureEngine(registry, "culling.json");
        ASSERT_FALSE(::testing::Test::HasFailure());
        Engine& engine = *owned;
        Scene& scene = *engine.scene();
        // Relies on the culler's object being the first in culling.json.
        Culler* culler = scene.objects()[0]->behaviour<Culler>();
        ASSERT_NE(culler, nullptr);
        // Replaces the value bound from the file before the first frame runs.
        culler->perFrame = perFrame;
        InputState input;
        std::vector<ObjectId> live;  // the copies, oldest first
        // With 40 removed a frame, the first frame finds no copies and ends with 50, the second
        // leaves 10 and ends with 60, the third leaves 20 and ends with 70.
        for (int f = 0; f < 6; ++f) {
            const std::size_t culledBefore = culler->culled.size();
            engine.frame(0.02f, input);
            // This frame's removals were the oldest copies; this frame's copies came after.
            const std::vector<ObjectId> culledNow(culler->culled.begin() + culledBefore, culler->culled.end());
            // Asserted before the comparison below, which reads as many ids from live as were
            // culled and would run past its end if there were more.
            ASSERT_EQ(culledNow.size(), std::min<std::size_t>(perFrame, live.size()));
            EXPECT_TRUE(std::equal(culledNow.begin(), culledNow.end(), live.begin()));
            live.erase(live.begin(), live.begin() + culledNow.size());
            std::vector<ObjectId> seen;
            for (const auto& o : scene.objects())
                if (o->name() == "mote") seen.push_back(o->id());
            // The fixture's spawner adds 50 copies a frame. The size has to be right before
            // std::equal runs, since it reads live.size() entries of seen without checking.
            ASSERT_EQ(seen.size(), live.size() + 50);
            EXPECT_TRUE(std::equal(live.begin(), live.end(), seen.begin())) << "survivors keep their order";
            live = seen;
            for (ObjectId id : culledNow) EXPECT_EQ(scene.find(id), nullptr) << "removed " << id;
            for (ObjectId id : live) EXPECT_NE(scene.find(id), nullptr) << "kept " << id;
        }
        // Two objects besides the copies remain, so the sweep has not taken anything else.
        EXPECT_EQ(scene.objects().size(), live.size() + 2);
    }
}

TEST(EnginePhases, EveryCopyOfATemplateStartsFromTheFieldsInTheFile) {
    BehaviourRegistry registry;
    registry.add<Probe>();
    registry.add<Quitter>();
    registry.add<Spawner>();
    const auto owned = fixtureEngine(registry, "phases.json");
    ASSERT_FALSE(::testing::Test::HasFailure());
    Engine& engine = *owned;
    Scene& s = *engine.scene();
    // Passes a null object through, so the assertions below catch both a refused copy and one
    // without a Probe.
    auto probeOf = [](Object* o) { return o ? o->behaviour<Probe>() : nullptr; };
    Probe* first = probeOf(s.instantiate({"copy", "child"}, {1, 2, 0}));
    ASSERT_NE(first, nullptr);
    // The class default is false, so true shows that the copy took its value from the file.
    EXPECT_TRUE(first->vanishOnTrigger);
    first->vanishOnTrigger = false;  // a copy's own state changes ...
    first->speed = 4;
    Probe* second = probeOf(s.instantiate({"copy", "child"}, {3, 4, 0}));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->vanishOnTrigger) << "... and the next copy never sees it";
    EXPECT_EQ(second->speed, 0);
    // Compares addresses: the object the behaviour belongs to is the very one the scene finds
    // under that id.
    EXPECT_EQ(&second->object(), s.find(second->object().id()));
}

}  // namespace
}  // namespace smile
