/*
 * Carries a behaviour's designer fields between JSON and C++. applyFields and dumpFields both call
 * bindFields, one with a binder that reads and one with a binder that writes, so a single list of
 * fields serves both directions. The reader looks a name up, lets a fieldjson function parse and
 * judge the value, and stores it once it has passed. Its first failure is kept and the fields
 * bound after it are skipped, while the names asked for are remembered so that leftovers in the
 * JSON can be warned about. The fieldjson functions report a problem as text, and empty text means
 * success.
 */
#include "platform/internal/FieldJson.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>

#include "platform/internal/FloatText.hpp"

namespace smile {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxShownValue = 48;  ///< longest value quoted in a message
constexpr int kMaxColorChannel = 255;
// Far beyond any budget, press or hit count a level uses, and far enough from the 32-bit ends
// that the counters grown from these values during play stay exact.
constexpr std::int32_t kMaxDesignerInteger = 1'000'000;

/// Keys and values from a file go into one-line messages.
std::string printable(std::string s) {
    // The cast matters where char is signed: bytes of UTF-8 text above 0x7f would be negative
    // there and count as below 0x20.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}

// "play" gives "play_hover". An empty name stays empty, so a button without a picture does not ask
// for an asset called "_hover". The reader fills in names with these two functions and the writer
// compares against them, so both must keep one rule.
std::string derivedHover(const std::string& normal) { return normal.empty() ? "" : normal + "_hover"; }
std::string derivedPressed(const std::string& normal) { return normal.empty() ? "" : normal + "_pressed"; }

// These words must match the ones JsonReader compares with, or a dumped style would not read back.
const char* alignName(TextAlign a) {
    switch (a) {
        case TextAlign::Left: return "left";
        case TextAlign::Right: return "right";
        case TextAlign::Center: break;
    }
    return "center";
}

const char* valignName(TextVerticalAlign a) {
    switch (a) {
        case TextVerticalAlign::Top: return "top";
        case TextVerticalAlign::Bottom: return "bottom";
        case TextVerticalAlign::Middle: break;
    }
    return "middle";
}

// Writes all four channels, alpha included, even when it is 255; readColor takes three or four.
json colorToJson(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

/// Reads the fields a behaviour binds from one JSON object. Stops at the first problem, so the
/// message is about the first bad field in binding order.
class JsonReader final : public FieldBinder {
public:
    // Keeps a reference to `fields`, which must outlive the reader. `prefix` ends inside an open
    // quote that fail() and the warnings close after the field name. `warnings` may be null.
    JsonReader(const json& fields, std::string prefix, std::vector<std::string>* warnings)
        : fields_(fields), prefix_(std::move(prefix)), warnings_(warnings) {}

    // Narrower than the 32-bit check in fieldjson::read: 1000000 is accepted, 1000001 is refused,
    // and the same holds below zero. On failure `v` keeps its old value.
    void field(std::string_view name, std::int32_t& v, Need need) override {
        const json* j = lookup(name, need);
        if (!j) return;
        std::int32_t value = 0;
        if (!check(name, fieldjson::read(*j, value))) return;
        if (value < -kMaxDesignerInteger) {
            fail(name, "must be at least " + std::to_string(-kMaxDesignerInteger) + ", got " + fieldjson::describe(*j));
            return;
        }
        if (value > kMaxDesignerInteger) {
            fail(name, "must be at most " + std::to_string(kMaxDesignerInteger) + ", got " + fieldjson::describe(*j));
            return;
        }
        v = value;
    }
    void field(std::string_view name, float& v, Need need) override { plain(name, v, need); }
    void field(std::string_view name, bool& v, Need need) override { plain(name, v, need); }
    void field(std::string_view name, Vec2& v, Need need) override { plain(name, v, need); }
    void field(std::string_view name, Vec3& v, Need need) override { plain(name, v, need); }
    void field(std::string_view name, std::string& v, Need need) override { plain(name, v, need); }

    void field(std::string_view name, Texture& v, Need need) override {
        // Set before the lookup, because the code below is skipped when the value is absent or an
        // earlier field has failed.
        v.field = std::string(name);
        // No temporary is needed here: readAssetName assigns its output after the name has passed.
        if (const json* j = lookup(name, need)) check(name, fieldjson::readAssetName(*j, v.asset));
    }

    // Takes a plain name or an object of names. The string "play" gives play, play_hover and
    // play_pressed. Both forms are read into locals first, so a bad part leaves the three images
    // as they were.
    void field(std::string_view name, ButtonStyle& v, Need need) override {
        v.field = std::string(name);
        const json* j = lookup(name, need);
        if (!j) return;
        if (j->is_string()) {
            std::string normal;
            if (!check(name, fieldjson::readAssetName(*j, normal))) return;
            v.normal = normal;
            v.hover = derivedHover(normal);
            v.pressed = derivedPressed(normal);
            return;
        }
        if (!j->is_object()) {
            fail(name, "expected an image name or {\"normal\", \"hover\", \"pressed\"}, got " +
                           fieldjson::describe(*j));
            return;
        }
        std::string normal, hover, pressed;
        const std::string base(name);
        if (!subAsset(base, *j, "normal", normal, Need::Required)) return;
        hover = pressed = normal;  // an object names its looks; a missing look keeps the normal one
        // subAsset leaves its output alone when the key is absent, so the value filled in above
        // survives: {"normal": "a", "pressed": "b"} gives a, a and b.
        if (!subAsset(base, *j, "hover", hover, Need::Optional)) return;
        if (!subAsset(base, *j, "pressed", pressed, Need::Optional)) return;
        warnUnknown(base, *j, {"normal", "hover", "pressed"});
        v.normal = normal;
        v.hover = hover;
        v.pressed = pressed;
    }

    // The keys are all optional, and one that is absent or null keeps the value the style already
    // has.
    void field(std::string_view name, LabelStyle& v, Need need) override {
        v.field = std::string(name);
        const json* j = lookup(name, need);
        if (!j) return;
        if (!j->is_object()) {
            fail(name, "expected {\"font\", \"size\", \"color\", \"align\"}, got " + fieldjson::describe(*j));
            return;
        }
        const std::string base(name);
        // Edits go to a copy that is assigned back at the very end, so a bad key cannot leave the
        // style half changed. The copy is taken after `field` was set and therefore carries it
        // along.
        LabelStyle s = v;
        if (!subAsset(base, *j, "font", s.font, Need::Optional)) return;
        if (auto it = j->find("size"); it != j->end() && !it->is_null()) {
            if (!check(base + ".size", fieldjson::read(*it, s.size))) return;
            // The test is on the float: 1e-60 is a valid number but becomes 0 as a float and is
            // refused, with the original text in the message.
            if (!(s.size > 0)) {
                fail(base + ".size", "must be above 0, got " + fieldjson::describe(*it));
                return;
            }
        }
        if (auto it = j->find("color"); it != j->end() && !it->is_null())
            if (!check(base + ".color", fieldjson::readColor(*it, s.color))) return;
        if (auto it = j->find("align"); it != j->end() && !it->is_null()) {
            std::string a;
            if (!check(base + ".align", fieldjson::read(*it, a))) return;
            // The match is exact, so "Left" is an error.
            if (a == "left") s.align = TextAlign::Left;
            else if (a == "center") s.align = TextAlign::Center;
            else if (a == "right") s.align = TextAlign::Right;
            else {
                fail(base + ".align", "expected \"left\", \"center\" or \"right\", got " + fieldjson::describe(*it));
                return;
            }
        }
        if (auto it = j->find("valign"); it != j->end() && !it->is_null()) {
            std::string a;
            if (!check(base + ".valign", fieldjson::read(*it, a))) return;
            if (a == "top") s.valign = TextVerticalAlign::Top;
            else if (a == "middle") s.valign = TextVerticalAlign::Middle;
            else if (a == "bottom") s.valign = TextVerticalAlign::Bottom;
            else {
                fail(base + ".valign", "expected \"top\", \"middle\" or \"bottom\", got " + fieldjson::describe(*it));
                return;
            }
        }
        if (auto it = j->find("screenSize"); it != j->end() && !it->is_null()) {
            if (!check(base + ".screenSize", fieldjson::read(*it, s.screenSize))) return;
            // JsonWriter leaves this key out when the value is not above 0, so a dump does not
            // trip over this check.
            if (!(s.screenSize > 0)) {
                fail(base + ".screenSize", "must be above 0, got " + fieldjson::describe(*it));
                return;
            }
        }
        // This list has to name the keys read above; one left out would be applied and still be
        // reported as unknown.
        warnUnknown(base, *j, {"font", "size", "color", "align", "valign", "screenSize"});
        v = s;
    }

    void field(std::string_view name, Template& v, Need need) override {
        v.field = std::string(name);
        const json* j = lookup(name, need);
        if (!j) return;
        // An empty string is an error here; null or leaving the field out is how a template stays
        // unset.
        if (!j->is_string() || j->get_ref<const std::string&>().empty()) {
            fail(name, "expected a template name, got " + fieldjson::describe(*j));
            return;
        }
        v.name = j->get<std::string>();
    }

    void field(std::string_view name, ObjectList& v, Need need) override {
        v.field = std::string(name);
        const json* j = lookup(name, need);
        if (!j) return;
        // The list is taken whole or not at all: one element that is not a string, or is empty,
        // refuses the array. An empty array is accepted and clears the names.
        std::vector<std::string> names;
        bool good = j->is_array();
        if (good) {
            for (const json& e : *j) {
                if (!e.is_string() || e.get_ref<const std::string&>().empty()) {
                    good = false;
                    break;
                }
                names.push_back(e.get<std::string>());
            }
        }
        if (!good) {
            fail(name, "expected an array of object names, got " + fieldjson::describe(*j));
            return;
        }
        v.names = std::move(names);
        // Ids belong to the names they were found for, so they go when the names are replaced.
        v.ids.clear();
    }

    /// After binding: fields in the file that the class does not bind.
    void warnUnboundFields() {
        // Call this after bindFields, since seen_ fills up as fields are bound; earlier, good
        // fields would be reported as unknown. After a failure it adds nothing.
        if (failed() || !fields_.is_object()) return;
        for (auto it = fields_.begin(); it != fields_.end(); ++it)
            if (!seen_.count(it.key())) warn(prefix_ + it.key() + "': unknown field, ignored");
    }

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    // Reads into a temporary, so `v` keeps its default when the value is bad.
    template <class T>
    void plain(std::string_view name, T& v, Need need) {
        const json* j = lookup(name, need);
        if (!j) return;
        T value{};
        if (check(name, fieldjson::read(*j, value))) v = value;
    }

    /// The field's value, or nullptr when it is absent (an error if required) or when an earlier
    /// field already failed.
    const json* lookup(std::string_view name, Need need) {
        std::string key(name);
        // Recorded before any return, so a field that is null in the file still counts as known.
        seen_.insert(key);
        // This is how the first problem stops the reading: bindFields still runs to its end, but
        // later fields look absent and raise no error of their own, even when required.
        if (failed() || !fields_.is_object()) return nullptr;
        auto it = fields_.find(key);
        if (it == fields_.end() || it->is_null()) {
            if (need == Need::Required) fail(name, "missing (required)");
            return nullptr;
        }
        // Points into fields_, so no value is copied.
        return &*it;
    }

    // Reads one asset name inside a style object. True means carry on, which includes an absent
    // optional key with `out` untouched; false means an error has been recorded. Messages name the
    // field as "base.key".
    bool subAsset(const std::string& base, const json& obj, const char* key, std::string& out, Need need) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            if (need == Need::Required) fail(base + "." + key, "missing (required)");
            return need == Need::Optional;
        }
        return check(base + "." + key, fieldjson::readAssetName(*it, out));
    }

    void warnUnknown(const std::string& base, const json& obj, std::initializer_list<std::string_view> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool isKnown = false;
            for (auto k : known) isKnown = isKnown || it.key() == k;
            if (!isKnown) warn(prefix_ + base + "." + it.key() + "': unknown field, ignored");
        }
    }

    // Turns the readers' answer, empty text for success, into a flag to go on with, recording the
    // problem on the way.
    bool check(std::string_view name, const std::string& problem) {
        if (problem.empty()) return true;
        fail(name, problem);
        return false;
    }
    void fail(std::string_view name, const std::string& problem) {
        // A later problem does not replace the first. The prefix "f: field 'Door." with the name
        // "speed" gives "f: field 'Door.speed': missing (required)".
        if (!failed()) error_ = printable(prefix_ + std::string(name) + "': " + problem);
    }
    void warn(std::string w) {
        if (warnings_) warnings_->push_back(printable(std::move(w)));
    }

    const json& fields_;
    std::string prefix_;  ///< "file: object 'X': field 'Class."
    std::vector<std::string>* warnings_;
    // Names the behaviour asked for, whether or not the JSON has them.
    std::set<std::string> seen_;
    std::string error_;
};

/// Writes every bound field as JSON, in the form JsonReader reads back.
class JsonWriter final : public FieldBinder {
public:
    // Need is ignored throughout the writer: a field is written whether it is required or
    // optional, even at its default.
    void field(std::string_view name, std::int32_t& v, Need) override { put(name, v); }
    // A value that is not finite becomes null, which the reader takes as absent.
    void field(std::string_view name, float& v, Need) override { put(name, floatToJson(v)); }
    void field(std::string_view name, bool& v, Need) override { put(name, v); }
    void field(std::string_view name, Vec2& v, Need) override {
        put(name, json::array({floatToJson(v.x), floatToJson(v.y)}));
    }
    void field(std::string_view name, Vec3& v, Need) override {
        put(name, json::array({floatToJson(v.x), floatToJson(v.y), floatToJson(v.z)}));
    }
    void field(std::string_view name, std::string& v, Need) override { put(name, v); }
    void field(std::string_view name, Texture& v, Need) override { put(name, v.asset); }
    void field(std::string_view name, ButtonStyle& v, Need) override {
        // The short form is used when reading it back would derive the same images. Normal "a"
        // with "a_hover" and "a_pressed" writes "a"; with "a" for all three it writes the object.
        if (v.hover == derivedHover(v.normal) && v.pressed == derivedPressed(v.normal))
            put(name, v.normal);
        else
            put(name, json{{"normal", v.normal}, {"hover", v.hover}, {"pressed", v.pressed}});
    }
    void field(std::string_view name, LabelStyle& v, Need) override {
        json style{{"font", v.font},
                   {"size", floatToJson(v.size)},
                   {"color", colorToJson(v.color)},
                   {"align", alignName(v.align)}};
        // Written only when set, so dumps of styles without them read as before.
        if (v.valign != TextVerticalAlign::Middle) style["valign"] = valignName(v.valign);
        // Zero is left out because the reader demands a value above 0 when the key is present.
        if (v.screenSize > 0) style["screenSize"] = floatToJson(v.screenSize);
        put(name, style);
    }
    // An unset template dumps as null, which reads back as absent.
    void field(std::string_view name, Template& v, Need) override {
        put(name, v.name.empty() ? json(nullptr) : json(v.name));
    }
    // Names alone are written; ids are not part of the file format.
    void field(std::string_view name, ObjectList& v, Need) override { put(name, v.names); }

    // Moves the result out, so call it once, after bindFields.
    json take() { return std::move(out_); }

private:
    void put(std::string_view name, json value) { out_[std::string(name)] = std::move(value); }
    json out_ = json::object();
};

// Refuses NaN as well as infinity, since a comparison with NaN is false. 1e39 is refused because
// the largest float is about 3.4e38.
bool isFloat(double d) { return std::fabs(d) <= static_cast<double>(FLT_MAX); }

}  // namespace

// Values are stored as they are bound, so after an error the fields before the bad one already
// hold their new values.
Status applyFields(Behaviour& b, const json& fields, const std::string& where,
                   std::vector<std::string>* warnings) {
    const std::string cls = b.className();
    if (!fields.is_object() && !fields.is_null())
        return Error{where + ": behaviour '" + cls + "': expected an object of fields, got " +
                     fieldjson::describe(fields)};
    // Null counts as an object without fields and still goes through the binding, so missing
    // required fields are reported. The object is static because the reader holds a reference to
    // it.
    static const json kNoFields = json::object();
    JsonReader reader(fields.is_null() ? kNoFields : fields, where + ": field '" + cls + ".", warnings);
    b.bindFields(reader);
    if (reader.failed()) return Error{reader.error()};
    // Reached when all bound fields were good. Warnings about keys inside a style are added during
    // the binding instead, so those can be there even when a later field fails.
    reader.warnUnboundFields();
    return Ok{};
}

json dumpFields(Behaviour& b) {
    JsonWriter writer;
    b.bindFields(writer);
    return writer.take();
}

json floatToJson(float v) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(v)) return json(nullptr);
    // The shortest decimal that reads back as this float, then as a double: dumps stay short.
    return json(std::strtod(shortestText(v).c_str(), nullptr));
}

namespace fieldjson {

std::string describe(const json& j) {
    // Indent -1 keeps the text on one line, and the replace handler substitutes invalid UTF-8,
    // where the default handler would throw in the middle of building a message.
    std::string s = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (s.size() <= kMaxShownValue) return s;
    // A byte of the form 10xxxxxx continues a character. If a two-byte character sits at bytes 47
    // and 48, the cut moves from 48 to 47 and the whole character is dropped.
    std::size_t cut = kMaxShownValue;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return s.substr(0, cut) + "...";
}

std::string read(const json& j, std::int32_t& out) {
    // A number with a fraction or exponent is refused even when its value is whole, such as 3.0.
    if (!j.is_number_integer()) return "expected an integer, got " + describe(j);
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // The library keeps non-negative literals as unsigned 64-bit. They are compared unsigned,
    // because 18446744073709551615 read as signed would turn into -1 and pass.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(kMax)) return "integer out of 32-bit range, got " + describe(j);
        out = static_cast<std::int32_t>(u);
        return {};
    }
    auto i = j.get<std::int64_t>();
    if (i < kMin || i > kMax) return "integer out of 32-bit range, got " + describe(j);
    out = static_cast<std::int32_t>(i);
    return {};
}

std::string read(const json& j, float& out) {
    if (!j.is_number()) return "expected a number, got " + describe(j);
    double d = j.get<double>();
    // Must come before the cast: converting a double beyond float range is undefined behaviour.
    if (!isFloat(d)) return "expected a finite number within float range, got " + describe(j);
    out = static_cast<float>(d);
    return {};
}

std::string read(const json& j, bool& out) {
    if (!j.is_boolean()) return "expected true or false, got " + describe(j);
    out = j.get<bool>();
    return {};
}

namespace {
template <std::size_t N>
bool readFloats(const json& j, float (&out)[N]) {
    // The length must match exactly. On failure `out` may be partly filled, which is why callers
    // pass a local array and copy it afterwards.
    if (!j.is_array() || j.size() != N) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (!read(j[i], out[i]).empty()) return false;
    return true;
}
}  // namespace

std::string read(const json& j, Vec2& out) {
    float v[2];
    if (!readFloats(j, v)) return "expected [x, y] of finite numbers, got " + describe(j);
    out = {v[0], v[1]};
    return {};
}

std::string read(const json& j, Vec3& out) {
    float v[3];
    if (!readFloats(j, v)) return "expected [x, y, z] of finite numbers, got " + describe(j);
    out = {v[0], v[1], v[2]};
    return {};
}

std::string read(const json& j, std::string& out) {
    if (!j.is_string()) return "expected a string, got " + describe(j);
    out = j.get<std::string>();
    return {};
}

std::string readColor(const json& j, Color& out) {
    // Built up front because two returns below share it, and it shows the whole value, not the one
    // bad channel.
    const std::string problem = "expected [r, g, b] or [r, g, b, a] of integers 0..255, got " + describe(j);
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return problem;
    // Three channels leave alpha at 255: [10, 20, 30] becomes 10, 20, 30, 255.
    int c[4] = {0, 0, 0, kMaxColorChannel};
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::int32_t v = 0;
        // The range test makes the casts to unsigned char below lossless.
        if (!read(j[i], v).empty() || v < 0 || v > kMaxColorChannel) return problem;
        c[i] = v;
    }
    out = {static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]),
           static_cast<unsigned char>(c[2]), static_cast<unsigned char>(c[3])};
    return {};
}

bool isAssetName(const std::string& s) {
    // Empty is not a name here, although readAssetName accepts it as "no picture".
    if (s.empty()) return false;
    for (char c : s) {
        // ASCII only, whatever the locale: these names become file names.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string readAssetName(const json& j, std::string& out) {
    if (!j.is_string()) return "expected an asset name, got " + describe(j);
    const auto& s = j.get_ref<const std::string&>();
    // Empty text has to be let through before isAssetName, which would refuse it.
    if (!s.empty() && !isAssetName(s))
        return "expected an asset name of letters, digits, '_' and '-', got " + describe(j);
    out = s;
    return {};
}

}  // namespace fieldjson

}  // namespace smile
