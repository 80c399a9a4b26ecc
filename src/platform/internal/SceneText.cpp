/*
 * Reads a file's bytes and parses text as JSON in two separate calls, so text from elsewhere can
 * be parsed too. Each problem goes to failWith with the caller's label in front, and the code
 * after such a call relies on it not returning. Parser exceptions are reworded on the way, with a
 * line and column where one can be found.
 */
#include "platform/internal/SceneText.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace smile::loading {

namespace fs = std::filesystem;

namespace {

// The largest scene is a few kilobytes; parsed JSON takes some twenty times its text, so a file
// of many megabytes is refused before it is read.
constexpr std::uintmax_t kMaxSceneFileBytes = 1024u * 1024u;
constexpr int kMaxNesting = 64;

std::string lineColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void checkText(std::string_view text, const std::string& label) {
    // Checked here as well as in readFileText, since the text may not have come from there.
    if (text.size() > kMaxSceneFileBytes) failWith(label + ": file is larger than 1 MiB");
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) failWith(label + ": empty file");
    // Bracket depth outside strings. Unbalanced text is left to the parser to report.
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // The flag lasts one character: \" stays inside the string, while in \\" the quote
            // ends it.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 64 open brackets pass; the 65th is refused, at its own position.
            if (++depth > kMaxNesting)
                failWith(label + ": " + lineColumn(text, i) + ": nested deeper than " + std::to_string(kMaxNesting) +
                         " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

}  // namespace

OJson parseDocument(std::string_view text, const std::string& label) {
    checkText(text, label);
    try {
        return OJson::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // "parse error at line 3, column 5: syntax error while parsing ..."
        std::string what = plainWhat(e.what());
        const std::string at = "parse error at ";
        if (what.rfind(at, 0) == 0) what.erase(0, at.size());
        failWith(label + ": " + what);
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for a double (1e999) carries no position; find its text instead.
        std::string what = plainWhat(e.what());
        // The offending number is taken from between the first and last apostrophe of the message.
        // With none, or nothing between them, the message is passed on without a position.
        auto open = what.find('\''), close = what.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            std::string token = what.substr(open + 1, close - open - 1);
            auto at = text.find(token);
            if (at != std::string_view::npos)
                failWith(label + ": " + lineColumn(text, at) + ": number out of range: " + token);
        }
        failWith(label + ": " + what);
    }
}

std::string readFileText(const std::string& path, const std::string& label) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    // Tested before ec, which a missing file may set too, so that it gets its own message.
    if (status.type() == fs::file_type::not_found) failWith(label + ": no such file");
    if (ec) failWith(label + ": cannot open file: " + ec.message());
    if (!fs::is_regular_file(status)) failWith(label + ": not a regular file");
    auto size = fs::file_size(path, ec);
    if (ec) failWith(label + ": cannot read file: " + ec.message());
    if (size > kMaxSceneFileBytes)
        failWith(label + ": file is larger than 1 MiB (" + std::to_string(size) + " bytes)");
    if (size == 0) failWith(label + ": empty file");
    std::ifstream in(path, std::ios::binary);
    if (!in) failWith(label + ": cannot open file");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // Keeps only the bytes that arrived, in case the file shrank after its size was taken.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace smile::loading
