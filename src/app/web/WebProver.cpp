/*
 * Runs an editor proof away from the page's own thread, with code for both ends. The page's end
 * reads the level, hands it to a prover through `Module` and gets a number back; the run object
 * then asks for progress and result by that number and never blocks. The worker's end proves the
 * file and posts its progress as it goes. Text that does not decode as a proof is taken as the
 * prover's error message.
 */
#include "app/web/WebProver.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/EditorProofText.hpp"
#include "app/EditorProver.hpp"
#include "app/LanguageSetup.hpp"
#include "game/Language.hpp"
#include "game/Language.hpp"

namespace smile {

namespace {

// The prover has the worker's one thread to itself.
constexpr int kProverThreads = 1;

class PageProofRun : public ProofRun {
public:
    explicit PageProofRun(int id) : id_(id) {}
    // Also runs after cancel(), so the page can be told to end the same id twice.
    ~PageProofRun() override { EM_ASM({ Module.smileProveEnd($0); }, id_); }

    float progress() const override {
        return static_cast<float>(EM_ASM_DOUBLE({ return Module.smileProveProgress($0); }, id_));
    }
    // The flag makes result() answer by itself from now on, without asking the page about a run
    // that has ended.
    void cancel() override {
        EM_ASM({ Module.smileProveEnd($0); }, id_);
        cancelled_ = true;
    }
    // A page cannot wait for its worker: headless runs are native, so `wait` goes unused here.
    std::optional<EditorProof> result(bool) override {
        if (cancelled_) {
            EditorProof p;
            p.summary = tr("proof cancelled");
            return p;
        }
        // -1 stands for "not finished", which keeps it apart from a finished but empty text of
        // length 0.
        const int length = EM_ASM_INT({
            const r = Module.smileProveResult($0);
            return r === null ? -1 : lengthBytesUTF8(r);
        }, id_);
        if (length < 0) return std::nullopt;
        // stringToUTF8 writes a closing zero, so the buffer is one byte longer than the text and
        // is cut back afterwards.
        std::string got(static_cast<std::size_t>(length) + 1, '\0');
        EM_ASM({ stringToUTF8(Module.smileProveResult($0), $1, $2); }, id_, got.data(), length + 1);
        got.resize(static_cast<std::size_t>(length));
        if (auto proof = EditorProofText::decode(got)) return proof;
        EditorProof failed;
        // Only the first line is shown; without a line break, find gives npos and substr takes the
        // whole text.
        failed.summary = fillIn(tr("the prover failed: {why}"), "why", got.substr(0, got.find('\n')));
        return failed;
    }

private:
    int id_;
    bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<ProofRun> WebProver::start(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened; an empty one goes on as empty text.
    if (!in) return nullptr;
    const std::string name = std::filesystem::path(path).filename().string();
    // The prover speaks the player's language: it has none of the later packages, so the
    // catalogue in use goes with the level.
    const std::string language = currentLanguage();
    // Stays empty for the source language, and also when the .po file cannot be opened: the proof
    // starts either way.
    std::string catalogue;
    if (language != kSourceLanguage) {
        std::ifstream po(std::filesystem::path(languageDir()) / (language + ".po"), std::ios::binary);
        std::ostringstream read;
        read << po.rdbuf();
        catalogue = read.str();
    }
    const int id = EM_ASM_INT({ return Module.smileProveStart(UTF8ToString($0), UTF8ToString($1), UTF8ToString($2), UTF8ToString($3)); },
                              text.str().c_str(), name.c_str(), language.c_str(), catalogue.c_str());
    if (id <= 0) return nullptr;
    return std::make_unique<PageProofRun>(id);
}

std::string WebProver::proveHere(const std::string& path, const std::string& language) {
    // The language is set before proving, so that the proof's messages come out in it.
    if (!language.empty() && language != kSourceLanguage)
        speak(language, [](std::string_view line) { EM_ASM({ console.warn(UTF8ToString($0)); }, std::string(line).c_str()); });
    // The stop flag stays false for the whole proof: this side is ended from outside, not asked to
    // stop.
    const std::atomic<bool> never{false};
    return EditorProofText::encode(proveForEditor(path, never, [](float share) { EM_ASM({ postMessage({progress: $0}); }, share); },
                                 kProverThreads));
}

}  // namespace smile
