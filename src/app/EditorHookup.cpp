#include "app/EditorHookup.hpp"

#include <algorithm>
#include <cstdio>

#include "app/EditorImport.hpp"
#include "editor/EditorServices.hpp"

// The browser build carries no solver: its editor edits and plays, and says it cannot prove.
#if !defined(__EMSCRIPTEN__)
#define SMILE_EDITOR_PROVES 1
#include "app/solver/LevelProof.hpp"
#include "app/solver/SolverPool.hpp"
#else
#define SMILE_EDITOR_PROVES 0
#endif

namespace smile {

#if SMILE_EDITOR_PROVES
namespace {

// Search steps and model runs a proof reports, for its progress bar: ten steps at most, five models.
constexpr float kProgressLines = 15;

}  // namespace
#endif

void hookUpEditor(const std::optional<std::string>& saveFolder, bool settleEachFrame) {
    EditorServices::saveFolder = saveFolder;
    EditorServices::settleEachFrame = settleEachFrame;
    EditorServices::importer = [](const std::string& path, std::string& why) -> std::optional<EditorDocument> {
        auto doc = EditorImport::read(path);
        if (doc) return *doc;
        why = doc.error().message;
        return std::nullopt;
    };
#if SMILE_EDITOR_PROVES
    EditorServices::prover = [](const std::string& path, const std::atomic<bool>& cancel,
                                const std::function<void(float)>& progress) {
        ProofOptions options;
        options.cancel = &cancel;
        // A core stays with the game, which keeps drawing meanwhile.
        options.threads = std::max(1, SolverPool::usableCpus() - 1);
        int lines = 0;
        options.progress = [&](const std::string&) { progress(std::min(1.0f, static_cast<float>(++lines) / kProgressLines)); };
        const ProofReport r = LevelProof::run(path, options);
        EditorProof p;
        p.proven = r.verdict == ProofVerdict::Proven;
        p.solution = r.solutionText;
        p.suggestedBudget = r.suggestedBudget;
        for (const Shot& shot : r.solution.shots) p.aims.push_back({static_cast<float>(shot.x), static_cast<float>(shot.y)});
        switch (r.verdict) {
            case ProofVerdict::Proven: {
                p.summary = "proven in " + std::to_string(r.solution.shots.size()) + " of " + std::to_string(r.budget) +
                            " shots, suggested budget " + std::to_string(r.suggestedBudget);
                for (const ModelRate& m : r.rates) {
                    char part[64];
                    std::snprintf(part, sizeof part, "%s%s %d%%", p.rates.empty() ? "" : ", ", m.model.c_str(),
                                  m.tries ? 100 * m.wins / m.tries : 0);
                    p.rates += part;
                }
                break;
            }
            case ProofVerdict::NoSolution: p.summary = "not proven: " + r.message; break;
            case ProofVerdict::Cancelled: p.summary = "proof cancelled"; break;
            case ProofVerdict::NotALevel: p.summary = "not a level: " + r.message; break;
        }
        return p;
    };
#endif
}

}  // namespace smile
