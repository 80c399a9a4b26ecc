/*
 * Carries integer settings from a text file into the store, then moves the file aside.
 * importSettingsFile checks the path, reads the text under a size bound, parses it into a map,
 * hands the map to the store in one call and renames the file last. A stage that stops early
 * leaves the file in place, so a later start goes through the same steps again.
 */
#include "platform/engine/SettingsImport.hpp"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/internal/StoreFiles.hpp"

namespace smile {

namespace {

constexpr char kSeparator = '=';
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kCommentStarts = "#;";

// The result is a view into `s` and lives no longer than its text. The '\r' among the blanks lets
// CRLF files parse, since splitting at '\n' leaves "volume=3\r".
std::string_view trim(std::string_view s) {
    auto first = s.find_first_not_of(kBlanks);
    // Without this return an all-blank line would reach substr(npos), which throws.
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

std::optional<std::int32_t> parseValue(std::string_view text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12px" parses as 12 and only the
    // end check refuses it. 2147483648 is refused through ec, as it does not fit; "-5" passes,
    // "+5" does not.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

struct Parsed {
    std::map<std::string, std::int32_t> values;
    int skipped = 0;
    int firstSkippedLine = 0;  ///< 1-based
};

Parsed parse(std::string_view text) {
    Parsed p;
    int number = 0;
    while (!text.empty()) {
        // Counted before blanks and comments are dropped, so the number matches the file: in
        // "a=1\n\nb" the skipped line is 3.
        ++number;
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The last line may lack a newline; emptying the view then ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || kCommentStarts.find(line.front()) != std::string_view::npos) continue;
        // The first separator splits the line, so "a=b=3" has the value "b=3" and is skipped.
        const auto sep = line.find(kSeparator);
        const std::string_view key = sep == std::string_view::npos ? std::string_view{} : trim(line.substr(0, sep));
        const auto value = sep == std::string_view::npos ? std::nullopt : parseValue(trim(line.substr(sep + 1)));
        if (key.empty() || !value) {
            if (p.skipped++ == 0) p.firstSkippedLine = number;
            continue;
        }
        p.values[std::string(key)] = *value;
    }
    return p;
}

/// The file's text, or why it is not taken.
std::optional<std::string> readSmallFile(const std::string& path, std::string& problem) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        problem = "cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is never pulled into memory; exactly 65536
    // bytes still passes.
    if (size > kMaxSettingsFileBytes) {
        problem = "is larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes, too large for settings";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit, so it is reported here instead of passing as an
    // empty file.
    if (!in && !in.eof()) {
        problem = "cannot be read";
        return std::nullopt;
    }
    return text;
}

/// A name beside `path` that nothing has: path.imported, then path.imported-2 ...
std::string freeImportedName(const std::string& path) {
    // The search matters because rename() replaces an existing file at its target, which would
    // lose an earlier imported one.
    std::string name = path + kImportedSuffix;
    for (int n = 2; storefiles::exists(name); ++n) name = path + kImportedSuffix + "-" + std::to_string(n);
    return name;
}

}  // namespace

void importSettingsFile(const std::string& path, SqliteStore& store, Log& log) {
    if (!storefiles::exists(path)) return;
    if (auto what = storefiles::notAFile(path)) {
        log.write("settings: " + path + " " + *what + "; it is left untouched");
        return;
    }
    std::string problem;
    auto text = readSmallFile(path, problem);
    if (!text) {
        log.write("settings: " + path + " " + problem + "; it is left untouched and its settings are not carried over");
        return;
    }
    const Parsed parsed = parse(*text);
    // One commit: a key each would take seconds for a large file, and a kill part-way would
    // leave part of it. A key the store holds keeps its value: the store's is the newer one.
    const std::size_t carried = store.addSettings(parsed.values);

    // The total counts distinct keys: "a=1", "a=2" and "b=3" make 2 values, and a skipped line is
    // counted apart.
    std::string line = "settings: carried " + std::to_string(carried) + " of " +
                       std::to_string(parsed.values.size()) + " values over from " + path;
    if (parsed.skipped > 0)
        line += " (line " + std::to_string(parsed.firstSkippedLine) + ": not key=integer; skipped " +
                std::to_string(parsed.skipped) + (parsed.skipped == 1 ? " line)" : " lines)");
    // Both checks must come before the rename: until the values are on disk, the file is their
    // only lasting copy.
    if (!store.persistent()) {
        log.write(line + "; the store is kept in memory, so the file stays for a later start");
        return;
    }
    if (!store.allSaved()) {
        log.write(line + "; they could not all be saved, so the file stays for a later start");
        return;
    }
    const std::string imported = freeImportedName(path);
    std::error_code ec;
    std::filesystem::rename(path, imported, ec);
    // The values are already saved here, so reading the file again only meets keys the store
    // holds, and those keep their values.
    if (ec) {
        log.write(line + "; it cannot be renamed (" + ec.message() + "), so it is read again at the next start");
        return;
    }
    (void)storefiles::syncFolder(storefiles::parentFolder(path));
    log.write(line + "; the file is now " + imported);
}

}  // namespace smile
