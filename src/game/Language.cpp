/*
 * Turns .po text into a table from English to translated text and keeps one such table in use for
 * the program. parseCatalogue builds its result apart from that table, so a failed parse leaves
 * the current language as it was; useCatalogue then installs a finished one and tr looks texts up
 * in it. Locale names, codes and settings numbers are all matched against kLanguages, whose order
 * gives the numbers. switchLanguage changes nothing itself but hands the code to the function
 * given to setLanguageSwitch.
 */
#include "game/Language.hpp"

#include <algorithm>
#include <cctype>

namespace smile {

namespace {

// Built at the first call, so it is ready whichever caller comes first; until useCatalogue runs it
// has no texts and tr returns its argument.
Catalogue& inUse() {
    static Catalogue catalogue;
    return catalogue;
}

Error errorAt(const std::string& fileName, int line, const std::string& what) {
    return Error{fileName + ":" + std::to_string(line) + ": " + what};
}

// The result is a view into the caller's characters. It also drops a trailing '\r', so files with
// Windows line ends parse alike.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

/// The text of a quoted string with its escapes undone, or nothing when it is not one.
std::optional<std::string> unquoted(std::string_view s) {
    // The size test comes first because a lone quote is both front and back.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return std::nullopt;
        if (c == '\\') {
            // A backslash just before the last quote escapes that quote, so the string is never
            // closed: in "a\" (4 characters) the backslash is at 2, and 2 + 2 reaches the size.
            if (i + 2 >= s.size()) return std::nullopt;
            switch (s[++i]) {
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                default: return std::nullopt;
            }
        }
        out += c;
    }
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Result<Catalogue> parseCatalogue(std::string_view text, const std::string& fileName, std::string code) {
    Catalogue out;
    out.code = std::move(code);
    enum class Part { None, Id, Str } part = Part::None;
    std::string id, str;
    int idLine = 0;
    bool haveStr = false;
    // Closes the entry being gathered and clears its state. It runs when the next msgid arrives
    // and once more after the last line.
    auto finish = [&]() -> Status {
        if (part == Part::None) return Ok{};
        if (!haveStr) return errorAt(fileName, idLine, "msgid without a msgstr");
        // The empty msgid is the file's header; an empty msgstr is a text not yet translated.
        if (!id.empty() && !str.empty()) {
            // Compared with stored entries only: an id whose earlier msgstr was empty may come
            // again.
            if (out.texts.count(id)) return errorAt(fileName, idLine, "msgid \"" + id + "\" given twice");
            out.texts.emplace(id, str);
        }
        part = Part::None;
        id.clear();
        str.clear();
        haveStr = false;
        return Ok{};
    };
    int lineNo = 0;
    std::size_t at = 0;
    // `<=` lets a last line without a newline through: for "ab\ncd" the lines start at 0 and 3,
    // then `at` becomes 6, past the size of 5, and the loop ends.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        at = end + 1;
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        const bool isId = line.starts_with("msgid ");
        const bool isStr = line.starts_with("msgstr ");
        std::string_view rest = line;
        // 6 and 7 are the lengths of the two prefixes with their space. Other keywords, such as
        // msgid_plural, keep their whole line here and fail as unquoted.
        if (isId || isStr) rest = trimmed(line.substr(isId ? 6 : 7));
        const std::optional<std::string> value = unquoted(rest);
        if (!value) return errorAt(fileName, lineNo, "expected msgid \"...\", msgstr \"...\" or a quoted line");
        if (isId) {
            // Must come before the new id is taken: finish reports the old idLine and clears id
            // and str.
            if (Status s = finish(); !s) return s.error();
            part = Part::Id;
            idLine = lineNo;
            id = *value;
        } else if (isStr) {
            // Also refuses a second msgstr in one entry, since part is Str by then.
            if (part != Part::Id) return errorAt(fileName, lineNo, "msgstr without a msgid before it");
            part = Part::Str;
            haveStr = true;
            str = *value;
        } else if (part == Part::Id) {
            // Pieces are joined with nothing between, so a space at the break has to stand inside
            // the quotes.
            id += *value;
        } else if (part == Part::Str) {
            str += *value;
        } else {
            return errorAt(fileName, lineNo, "a quoted line outside an entry");
        }
    }
    if (Status s = finish(); !s) return s.error();
    return out;
}

std::optional<std::string> spokenLanguage(std::string_view name) {
    // "ll_CC.charset@modifier": the language and the country decide.
    const std::size_t cut = name.find_first_of(".@");
    const std::string base = lower(name.substr(0, cut));
    if (base.empty() || base == "c" || base == "posix") return std::nullopt;
    const std::size_t sep = base.find_first_of("_-");
    // "pt_BR.UTF-8" is cut to "pt_br", then to "pt". The loop below could not find that, as the
    // list holds "pt-BR".
    const std::string language = base.substr(0, sep);
    // Portuguese is spoken in its Brazilian form, whatever the country.
    if (language == "pt") return std::string("pt-BR");
    for (std::string_view code : kLanguages)
        if (code == language) return std::string(code);
    return std::nullopt;
}

// An empty variable counts as unset: with "", "it_IT" and "de_DE" the second decides, and the
// result is none, not German.
std::optional<std::string> languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first variable set decides, even to a language not spoken: it is the one asked for.
    for (const char* v : {lcAll, lcMessages, lang})
        if (v && *v) return spokenLanguage(v);
    return std::nullopt;
}

// Compares exactly: "pt-BR" gives 5 but "pt" gives 0, so locale names go through spokenLanguage
// first.
std::int32_t languageSetting(std::string_view code) {
    for (std::size_t i = 0; i < std::size(kLanguages); ++i)
        if (kLanguages[i] == code) return static_cast<std::int32_t>(i) + 1;
    return 0;
}

std::optional<std::string> languageOfSetting(std::int32_t value) {
    if (value < 1 || value > static_cast<std::int32_t>(std::size(kLanguages))) return std::nullopt;
    return std::string(kLanguages[value - 1]);
}

namespace {

// In the order of kLanguages; the assertion below checks the count, not the order.
constexpr std::string_view kNativeNames[] = {"English", "Deutsch", "Français", "Español", "Português", "日本語"};
static_assert(std::size(kNativeNames) == std::size(kLanguages));

void (*languageSwitch)(const std::string&) = nullptr;

}  // namespace

std::string_view nativeName(std::string_view code) {
    const std::int32_t at = languageSetting(code);
    // An unknown code comes back as the caller's own view, valid no longer than the caller's
    // string.
    return at > 0 ? kNativeNames[at - 1] : code;
}

std::string_view nextLanguage(std::string_view code) {
    const std::int32_t at = languageSetting(code);  // 0 for none: the first
    // The setting is one past the index, so it already points at the next language: "en" gives 1,
    // "de"; "ja" gives 6, which wraps to 0, "en".
    return kLanguages[static_cast<std::size_t>(at) % std::size(kLanguages)];
}

void setLanguageSwitch(void (*switchTo)(const std::string& code)) { languageSwitch = switchTo; }

void switchLanguage(const std::string& code) {
    if (languageSwitch) languageSwitch(code);
}

void useCatalogue(Catalogue catalogue) { inUse() = std::move(catalogue); }

// The reference follows the catalogue in use: after useCatalogue it reads the new code.
const std::string& currentLanguage() { return inUse().code; }

std::string tr(std::string_view english) {
    const auto& texts = inUse().texts;
    if (auto it = texts.find(std::string(english)); it != texts.end()) return it->second;
    return std::string(english);
}

std::string fillIn(std::string text, std::string_view name, std::string_view value) {
    const std::string mark = "{" + std::string(name) + "}";
    // The search resumes after the inserted value, so a value that itself contains the mark is not
    // expanded again.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace smile
