/*
 * Translates drawn texts through per-thread state that a Speaking fills on construction and clears
 * on destruction; say() and noteProblem() record into it.
 */
#include "Words.hpp"

namespace artgen {

namespace {

constexpr std::string_view kJapanese = "ja";

struct ThreadWords {
    const smile::Catalogue* catalogue = nullptr;
    bool active = false;
    bool worded = false;
    std::vector<std::string> problems;
};

ThreadWords& words() {
    static thread_local ThreadWords w;
    return w;
}

bool japanese() {
    const ThreadWords& w = words();
    return w.catalogue && w.catalogue->code == kJapanese;
}

}  // namespace

Speaking::Speaking(const smile::Catalogue* catalogue) { words() = {catalogue, true, false, {}}; }

// Clears the state instead of restoring an earlier one, so a nested Speaking would end the outer
// one too.
Speaking::~Speaking() { words() = {}; }

bool Speaking::worded() const { return words().worded; }

// The list belongs to the thread's state, which the destructor empties: copy it to keep it.
const std::vector<std::string>& Speaking::problems() const { return words().problems; }

std::string say(std::string_view english) {
    ThreadWords& w = words();
    w.worded = w.worded || w.active;
    if (!w.catalogue) return std::string(english);
    if (auto it = w.catalogue->texts.find(std::string(english)); it != w.catalogue->texts.end()) return it->second;
    // A source-language catalogue may lack a text, since the English returned below is already
    // right.
    if (w.catalogue->code != smile::kSourceLanguage) noteProblem("no translation of \"" + std::string(english) + "\"");
    return std::string(english);
}

bool breaksAnywhere() { return japanese(); }

void noteProblem(std::string what) {
    ThreadWords& w = words();
    if (w.active) w.problems.push_back(std::move(what));
}

}  // namespace artgen
