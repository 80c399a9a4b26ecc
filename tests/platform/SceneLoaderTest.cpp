// Scene files: bad input gets one clear line naming file, object and field; prefabs merge; the
// field binders read back what they dump.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/internal/FieldJson.hpp"
#include "platform/engine/SceneLoader.hpp"

namespace smile {
namespace {

// Runs SceneLoader, applyFields and dumpFields on JSON written in the tests and on files in the
// loader fixture folder. The fixture registers two small behaviours, Probe and Marker, and builds
// loaders that know them. Broken scenes go through parse and are judged by their message; a sound
// scene goes through loadFile or loadByName and is judged by the SceneDef that comes out,
// including the order and merging of its objects. The last test leaves the loader out and sends
// one Probe from JSON to fields and back.
const std::string kLoaderFixtures = std::string(SMILE_FIXTURES_DIR) + "/loader";

/// Binds one field of every kind the binder knows.
class Probe : public Behaviour {
public:
    const char* className() const override { return "Probe"; }
    // The strings are both the JSON keys and the names that error messages give, as in
    // 'Probe.chances'. "chances" is the one field without Need::Optional, so an empty "Probe": {}
    // is refused for it. That is why the cases aimed at another field of Probe also set "chances":
    // 1; otherwise the missing field could be reported in place of the fault under test.
    void bindFields(FieldBinder& f) override {
        f.field("chances", chances);
        f.field("speed", speed, Need::Optional);
        f.field("armed", armed, Need::Optional);
        f.field("aim", aim, Need::Optional);
        f.field("home", home, Need::Optional);
        f.field("title", title, Need::Optional);
        f.field("gameWin", gameWin, Need::Optional);
        f.field("angry", angry, Need::Optional);
        f.field("next", next, Need::Optional);
        f.field("font01", font01, Need::Optional);
        f.field("effect", effect, Need::Optional);
        f.field("balls", balls, Need::Optional);
        f.field("hits", hits, Need::Optional);
        f.field("markers", markers, Need::Optional);
    }
    // A rule of the class itself, for a value the binder accepts: 0 is a sound integer for hits,
    // but this refuses it and the loader reports "field 'Probe.hits': must be at least 1, got 0".
    // The default of 1 passes, so a scene may leave the field out.
    std::optional<FieldProblem> checkFields() const override {
        if (hits < 1) return FieldProblem{"hits", "must be at least 1, got " + std::to_string(hits)};
        return std::nullopt;
    }

    std::int32_t chances = 0;
    float speed = 1;
    bool armed = false;
    Vec2 aim;
    Vec3 home;
    std::string title;
    Texture gameWin;
    Sprite angry;
    ButtonStyle next;
    LabelStyle font01;
    Template effect;
    ObjectList balls;
    std::int32_t hits = 1;
    // The default value carries the restriction: with ofClass set, each named object must have a
    // Marker behaviour, so ["m", "plain"] is refused over "plain". The balls list sets no class,
    // and plain objects may stand in it.
    ObjectList markers = [] {
        ObjectList l;
        l.ofClass = "Marker";
        return l;
    }();
};

// Binds no fields. It is there to be required by Probe's markers list, and to be removed from an
// object by the scene merge.
class Marker : public Behaviour {
public:
    const char* className() const override { return "Marker"; }
};

class SceneLoaderTest : public ::testing::Test {
protected:
    // Both classes must be registered before a scene is parsed, since a behaviour name the
    // registry lacks is refused as "unknown class", as 'Nope' is in the table of bad files.
    SceneLoaderTest() {
        registry.add<Probe>();
        registry.add<Marker>();
    }

    // The catalogue given to the loader lists "good" alone. It governs loadByName; parse and
    // loadFile work on texts and paths that are not listed.
    SceneLoader loader() const {
        return SceneLoader(kLoaderFixtures, [](std::string_view n) { return n == "good"; }, registry);
    }

    BehaviourRegistry registry;
};

// The text is a std::string because some cases are built while the test runs, such as 100000
// opening brackets or one byte more than 1 MiB.
struct BadFile {
    const char* what;
    std::string text;
    std::vector<std::string> expected;  ///< pieces the one-line message must hold
};

// The argument is pasted between the array brackets as it stands, so it may hold several objects
// parted by commas. The duplicate name and body count cases rely on that.
std::string withObject(const std::string& object) { return R"({"objects": [)" + object + "]}"; }

// Each row goes through parse under the file name "bad.json" and must fail with a message that
// holds every expected piece. A piece that spells out the message from "bad.json:" on also fixes
// how file, object and field are strung together, while short pieces leave the wording between
// them free.
TEST_F(SceneLoaderTest, BadFilesGiveOneLineNamingFileObjectAndField) {
    // Several rows sit on either side of a limit. For integers, 3000000000 does not fit 32 bits,
    // while 2147483647 does and is refused only for passing 1000000. For numbers, 1e999 overflows
    // a double, so the error can give just line and column; 1e300 fits a double but not a float,
    // so the error names the field. In the nesting row the 65th bracket is the first beyond a
    // depth of 64, hence column 65.
    const std::vector<BadFile> cases = {
        {"syntax error", "{\n  \"objects\": [\n    {\"name\": \"a\",}\n  ]\n}",
         {"bad.json: line 3, column", "syntax error"}},
        {"missing required field", withObject(R"({"name": "Player", "behaviours": {"Probe": {}}})"),
         {"object 'Player'", "field 'Probe.chances'", "missing"}},
        {"mistyped field", withObject(R"({"name": "Player", "behaviours": {"Probe": {"chances": "five"}}})"),
         {"bad.json: object 'Player': field 'Probe.chances': expected an integer, got \"five\""}},
        {"integer beyond 32 bits", withObject(R"({"name": "Player", "behaviours": {"Probe": {"chances": 3000000000}}})"),
         {"object 'Player'", "field 'Probe.chances'", "32-bit"}},
        {"integer beyond what a designer sets", withObject(R"({"name": "Player", "behaviours": {"Probe": {"chances": 2147483647}}})"),
         {"bad.json: object 'Player': field 'Probe.chances': must be at most 1000000, got 2147483647"}},
        {"integer below what a designer sets", withObject(R"({"name": "Player", "behaviours": {"Probe": {"chances": -1000001}}})"),
         {"field 'Probe.chances': must be at least -1000000, got -1000001"}},
        {"unknown class", withObject(R"({"name": "Player", "behaviours": {"Nope": {}}})"),
         {"object 'Player'", "behaviour 'Nope'", "unknown class"}},
        {"number beyond a double", "{\"objects\": [\n {\"name\": \"a\", \"position\": [0, 1e999, 0]}]}",
         {"bad.json: line 2, column", "1e999"}},
        {"finite double, infinite float", withObject(R"({"name": "Player", "behaviours": {"Probe": {"chances": 1, "speed": 1e300}}})"),
         {"object 'Player'", "field 'Probe.speed'", "finite"}},
        {"body density beyond float", withObject(R"({"name": "wall", "body": {"density": 1e39}})"),
         {"object 'wall'", "field 'body.density'"}},
        {"radius below slop", withObject(R"({"name": "ball", "body": {"radius": 0.001}})"),
         {"object 'ball'", "field 'body.radius'", "at least 0.005"}},
        {"box side below slop", withObject(R"({"name": "wall", "body": {"shape": "box", "size": [1, 0]}})"),
         {"object 'wall'", "field 'body.size'"}},
        {"negative density", withObject(R"({"name": "ball", "body": {"density": -1}})"),
         {"object 'ball'", "field 'body.density'", "at least 0"}},
        {"negative damping", withObject(R"({"name": "ball", "body": {"linearDamping": -0.5}})"),
         {"object 'ball'", "field 'body.linearDamping'"}},
        {"unknown body type", withObject(R"({"name": "ball", "body": {"type": "floaty"}})"),
         {"object 'ball'", "field 'body.type'", "\"floaty\""}},
        {"ray box without depth", withObject(R"({"name": "floor", "rayBox": {"size": [10, 10, 0]}})"),
         {"object 'floor'", "field 'rayBox.size'", "above 0"}},
        {"too many particles", withObject(R"({"name": "fx", "particles": {"count": 1000}})"),
         {"object 'fx'", "field 'particles.count'"}},
        {"camera of no size", R"({"camera": {"size": 0}})", {"bad.json", "field 'camera.size'", "above 0"}},
        {"asset name with a path", withObject(R"({"name": "gm", "behaviours": {"Probe": {"chances": 1, "gameWin": "../../etc/passwd"}}})"),
         {"object 'gm'", "field 'Probe.gameWin'", "asset name"}},
        {"bad label alignment", withObject(R"({"name": "gm", "behaviours": {"Probe": {"chances": 1, "font01": {"align": "middle"}}}})"),
         {"object 'gm'", "field 'Probe.font01.align'"}},
        {"bad vertical alignment", withObject(R"({"name": "gm", "behaviours": {"Probe": {"chances": 1, "font01": {"valign": "left"}}}})"),
         {"object 'gm'", "field 'Probe.font01.valign'"}},
        {"text of no height", withObject(R"({"name": "gm", "behaviours": {"Probe": {"chances": 1, "font01": {"screenSize": 0}}}})"),
         {"object 'gm'", "field 'Probe.font01.screenSize'", "above 0"}},
        {"unknown object in a list", R"({"objects": [{"name": "ball1"},
            {"name": "gm", "behaviours": {"Probe": {"chances": 1, "balls": ["ball1", "ghost"]}}}]})",
         {"object 'gm'", "field 'Probe.balls'", "no object named 'ghost'"}},
        {"value the class refuses", withObject(R"({"name": "gm", "behaviours": {"Probe": {"chances": 1, "hits": 0}}})"),
         {"bad.json: object 'gm': field 'Probe.hits': must be at least 1, got 0"}},
        {"list entry without the class it needs", R"({"objects": [{"name": "m", "behaviours": {"Marker": {}}}, {"name": "plain"},
            {"name": "gm", "behaviours": {"Probe": {"chances": 1, "markers": ["m", "plain"]}}}]})",
         {"bad.json: object 'gm': field 'Probe.markers': object 'plain' has no 'Marker' behaviour"}},
        {"unknown template", withObject(R"({"name": "gm", "behaviours": {"Probe": {"chances": 1, "effect": "boom"}}})"),
         {"object 'gm'", "field 'Probe.effect'", "no template named 'boom'"}},
        {"bad template", R"({"templates": {"boom": {"body": {"radius": 0}}}})",
         {"template 'boom'", "field 'body.radius'"}},
        {"template that spawns a template", R"({"templates": {"boom": {"behaviours": {"Probe": {"chances": 1, "effect": "boom"}}}}})",
         {"bad.json: template 'boom': field 'Probe.effect': a template may not spawn templates itself"}},
        {"more dynamic bodies than a frame can step", [] {
             std::string objects;
             // 257 bodies are one more than the 256 allowed. An empty "body" is enough, because a
             // body is dynamic unless its type says otherwise.
             for (int n = 0; n < 257; ++n) {
                 if (n) objects += ',';
                 // The raw string stops inside the name and the last piece opens with the closing
                 // quote, so n = 3 gives {"name": "ball3", "body": {}}. The number keeps the names
                 // apart; equal names would be refused as duplicates instead.
                 objects += R"({"name": "ball)";
                 objects += std::to_string(n);
                 objects += R"(", "body": {}})";
             }
             return withObject(objects);
         }(),
         {"bad.json: 257 dynamic bodies, at most 256"}},
        {"duplicate object names", withObject(R"({"name": "a"}, {"name": "a"})"), {"object 'a'", "duplicate name"}},
        {"bad prefab name", R"({"prefabs": ["../secret"]})", {"bad.json", "field 'prefabs'", "prefab name", "../secret"}},
        {"missing prefab", R"({"prefabs": ["nowhere"]})", {"bad.json", "prefab 'nowhere'", "no such file"}},
        {"prefab cycle", R"({"prefabs": ["cycle_a"]})", {"bad.json", "cycle_a -> cycle_b -> cycle_a"}},
        {"bad field in a prefab object", R"({"prefabs": ["base"], "objects": [{"name": "gm", "behaviours": {"Probe": {"chances": "x"}}}]})",
         {"object 'gm' (from prefab 'base')", "field 'Probe.chances'"}},
        {"deep nesting", std::string(100000, '['), {"bad.json: line 1, column 65", "nested deeper than 64"}},
        {"empty file", " \n", {"bad.json: empty file"}},
        {"file above 1 MiB", std::string(1024 * 1024 + 1, ' '), {"bad.json", "larger than 1 MiB"}},
        {"not an object", "[1, 2]", {"bad.json", "expected a JSON object"}},
    };
    const SceneLoader l = loader();
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        Result<SceneDef> r = l.parse(c.text, "bad.json", "bad");
        // An accepted text leaves no error to read, so the test has to stop here rather than go on
        // to the message.
        ASSERT_FALSE(r.ok());
        const std::string& m = r.error().message;
        EXPECT_EQ(m.find('\n'), std::string::npos) << m;
        // Pieces are looked for one by one, so their order in the message is not checked.
        for (const std::string& piece : c.expected) EXPECT_NE(m.find(piece), std::string::npos) << m;
    }
}

// The counterpart of the refused markers list: the same shape of scene, with only the entry that
// has a Marker. It shows that the class check does not turn down a proper list.
TEST_F(SceneLoaderTest, AListWhoseEntriesCarryTheirClassLoads) {
    Result<SceneDef> r = loader().parse(R"({"objects": [{"name": "m", "behaviours": {"Marker": {}}},
        {"name": "gm", "behaviours": {"Probe": {"chances": 1, "hits": 2, "markers": ["m"]}}}]})", "ok.json", "ok");
    ASSERT_TRUE(r.ok()) << r.error().message;
    // Without prefabs the objects keep the order of the text, so index 1 is "gm". Its prototype is
    // the Probe the registry made for that name, which makes the cast valid, and its fields are
    // already filled in. The value 2 differs from the default of 1, so it can only come from the
    // scene.
    EXPECT_EQ(static_cast<const Probe&>(*r->objects[1].behaviours[0].prototype).hits, 2);
}

// Two refusals are kept apart by their messages: a name that is not shaped like a scene name,
// which covers slashes, dots and the empty name, and a well-formed name that the catalogue does
// not list.
TEST_F(SceneLoaderTest, RefusesNamesOutsideTheCatalogueBeforeBuildingAPath) {
    const SceneLoader l = loader();
    const struct {
        const char* name;
        const char* expected;
    } refused[] = {
        {"../good", "not a scene name"},
        {"prefabs/base", "not a scene name"},
        {"", "not a scene name"},
        {"base", "not in the scene catalogue"},  // a file exists under that name, but it is not listed
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Result<SceneDef> r = l.loadByName(c.name);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find(c.expected), std::string::npos) << r.error().message;
    }

    // loadFile takes a path and does not ask the catalogue: "empty" is not listed, yet the error
    // is about the content of the file.
    Result<SceneDef> empty = l.loadFile(kLoaderFixtures + "/empty.json");
    ASSERT_FALSE(empty.ok());
    EXPECT_NE(empty.error().message.find("empty.json: empty file"), std::string::npos) << empty.error().message;

    Result<SceneDef> good = l.loadByName("good");
    ASSERT_TRUE(good.ok()) << good.error().message;
    EXPECT_EQ(good->name, "good");
    // The scene records its file as the last folder and the file name, not as the full path of the
    // fixtures.
    EXPECT_EQ(good->file, "loader/good.json");
}

// Loads one scene that uses nested prefabs, and follows the merge through objects, behaviours,
// camera, templates and warnings. The checks by index further down rest on the order of names
// established first.
TEST_F(SceneLoaderTest, PrefabObjectsComeFirstAndSceneObjectsMergeIntoThem) {
    Result<SceneDef> r = loader().loadFile(kLoaderFixtures + "/good.json");
    ASSERT_TRUE(r.ok()) << r.error().message;
    const SceneDef& def = *r;

    // Nested prefab first, then the prefab, then the scene's own objects.
    std::vector<std::string> names;
    // An object patched by the scene keeps the place its prefab gave it: "gm" is changed by the
    // scene and still stands second, ahead of the scene's own objects.
    for (const ObjectDef& o : def.objects) names.push_back(o.name);
    EXPECT_EQ(names, (std::vector<std::string>{"light", "gm", "wall", "Player", "ball1", "ball2"}));
    // "common" is listed again after "base" patched its light; a shared prefab merges once.
    EXPECT_EQ(def.objects[0].tag, "Lamp");

    // The scene's "gm" patches the prefab's per field and drops Marker with a null.
    const ObjectDef& gm = def.objects[1];
    EXPECT_EQ(gm.tag, "Manager");
    // Must hold before the element is read below. A count of one also shows that the null took the
    // whole Marker entry away instead of leaving an empty one.
    ASSERT_EQ(gm.behaviours.size(), 1u);
    EXPECT_EQ(gm.behaviours[0].className, "Probe");
    // The merged JSON is kept beside the behaviour, so the result of the merge can be read here
    // without going through Probe.
    EXPECT_EQ(gm.behaviours[0].fields->json["chances"], 7);
    EXPECT_EQ(gm.behaviours[0].fields->json["speed"], 2.5);
    EXPECT_EQ(gm.behaviours[0].fields->json["balls"], (nlohmann::json{"ball1", "ball2"}));

    // The camera merges too: size from the scene, the rest from the prefab.
    EXPECT_EQ(def.camera.orthographicSize, 5);
    EXPECT_EQ(def.camera.position, (Vec3{0, 0, -10}));
    EXPECT_EQ(def.camera.background.g, 20);

    const ObjectDef& wall = def.objects[2];
    // The parts of an object are optional, so each is asserted to be present before it is
    // dereferenced.
    ASSERT_TRUE(wall.body);
    EXPECT_EQ(wall.body->type, BodyDef::Type::Static);
    EXPECT_EQ(wall.body->shape, BodyDef::Shape::Box);
    EXPECT_FLOAT_EQ(wall.body->size.y, 0.5f);

    const ObjectDef& player = def.objects[3];
    EXPECT_TRUE(player.ignoreRaycast);
    // "gm" serves as the contrast: the flag belongs to the object that sets it and is off
    // elsewhere.
    EXPECT_FALSE(gm.ignoreRaycast);
    ASSERT_TRUE(player.sprite && player.body && player.rayBox);
    EXPECT_EQ(player.sprite->asset, "ball");
    EXPECT_EQ(player.sprite->order, 2);
    // 0.3 has no exact float form, so the comparison allows for rounding in the last places.
    EXPECT_FLOAT_EQ(player.body->radius, 0.3f);
    EXPECT_EQ(player.body->type, BodyDef::Type::Dynamic);
    EXPECT_FLOAT_EQ(player.rayBox->size.x, 20);

    // Templates merge by name.
    ASSERT_EQ(def.templates.count("boom"), 1u);
    const ObjectDef& boom = *def.templates.at("boom");
    EXPECT_EQ(boom.name, "boom");
    ASSERT_TRUE(boom.particles);
    EXPECT_EQ(boom.particles->count, 16);
    EXPECT_EQ(boom.particles->asset, "star");
    EXPECT_FLOAT_EQ(boom.particles->lifetime, 0.4f);

    // Unknown keys at every level are warnings, each naming where it was.
    auto warned = [&](const std::string& piece) {
        // Searches all warnings for the piece, so the checks below do not depend on the order in
        // which they were raised.
        for (const std::string& w : def.warnings)
            if (w.find(piece) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(warned("good.json: field 'music'"));
    EXPECT_TRUE(warned("object 'ball1': field 'glow'"));
    EXPECT_TRUE(warned("object 'gm' (from prefab 'base'): field 'Probe.colour'"));
    // The exact count catches a warning given twice, or one raised over a key that is known.
    // Unknown keys never stopped the load, since the result was asserted to be sound above.
    EXPECT_EQ(def.warnings.size(), 3u);
}

// Applies a JSON object to a Probe, dumps it, and applies the dump to a second Probe. The names
// "boom" and "ball1" belong to no scene here and are still accepted: applyFields alone does not
// look up the objects or templates they name.
TEST(FieldJson, DumpReadsBackToTheSameFields) {
    const auto fields = nlohmann::json::parse(R"({
        "chances": 4, "speed": 0.1, "armed": true, "aim": [1.5, -2], "home": [0, 1, 2],
        "title": "Level", "gameWin": "gameWin", "angry": "face_angry", "next": "next",
        "font01": {"font": "DejaVuSans", "size": 0.25, "color": [0, 10, 20], "align": "right",
                   "valign": "top", "screenSize": 0.05},
        "effect": "boom", "balls": ["ball1", "ball2"]})");
    Probe probe;
    Status applied = applyFields(probe, fields, "t.json: object 'x'", nullptr);
    ASSERT_TRUE(applied.ok()) << applied.error().message;
    // A button style given as a bare string is the short form: "next" is the normal look, and the
    // other looks are derived from it by adding "_hover" and "_pressed".
    EXPECT_EQ(probe.next.hover, "next_hover");
    EXPECT_EQ(probe.next.pressed, "next_pressed");
    EXPECT_EQ(probe.font01.align, TextAlign::Right);
    // The colour was given as three numbers, so alpha takes its opaque default.
    EXPECT_EQ(probe.font01.color.a, 255);

    const nlohmann::json dumped = dumpFields(probe);
    // The field is a float, and 0.1f widened to a double would print as 0.10000000149011612. The
    // dump has to give the short text that reads back to the same float, or saved files would fill
    // with such digits.
    EXPECT_EQ(dumped["speed"].dump(), "0.1");
    // All looks are the derived ones here, so the style is dumped in its short form again.
    EXPECT_EQ(dumped["next"], "next");
    EXPECT_EQ(dumped["font01"]["align"], "right");
    EXPECT_EQ(dumped["font01"]["valign"], "top");
    EXPECT_EQ(dumped["font01"]["screenSize"].dump(), "0.05");
    EXPECT_EQ(dumped["balls"], (nlohmann::json{"ball1", "ball2"}));
    EXPECT_EQ(dumped["gameWin"], "gameWin");

    // Starts from defaults, so equal dumps mean that the first dump held all that was needed to
    // rebuild the fields.
    Probe again;
    ASSERT_TRUE(applyFields(again, dumped, "t.json: object 'x'", nullptr).ok());
    EXPECT_EQ(dumpFields(again), dumped);

    // Absent fields keep their defaults but still carry their names for draw lists; looks that
    // are not the derived ones survive the round trip as an object.
    Probe sparse;
    const auto few = nlohmann::json::parse(R"({"chances": 1, "next": {"normal": "ok", "pressed": "ok_down"}})");
    ASSERT_TRUE(applyFields(sparse, few, "t.json: object 'x'", nullptr).ok());
    EXPECT_EQ(sparse.gameWin.field, "gameWin");
    EXPECT_EQ(sparse.font01.field, "font01");
    EXPECT_EQ(sparse.effect.field, "effect");
    EXPECT_EQ(sparse.balls.field, "balls");
    // In the object form a missing hover look falls back to the normal one, "ok", and is not
    // derived as "ok_hover".
    EXPECT_EQ(sparse.next.hover, "ok");
    Probe sparseAgain;
    ASSERT_TRUE(applyFields(sparseAgain, dumpFields(sparse), "t.json: object 'x'", nullptr).ok());
    // "ok_down" is not the derived "ok_pressed", so a dump in the short form would have lost it.
    EXPECT_EQ(sparseAgain.next.pressed, "ok_down");
    EXPECT_EQ(dumpFields(sparseAgain), dumpFields(sparse));
}

}  // namespace
}  // namespace smile
