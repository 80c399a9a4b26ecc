/*
 * Adds the prove subcommand to the command line and turns its parsed options into a LevelProof
 * run, whose verdict becomes the exit status. The report goes to stdout, while progress lines and
 * errors go to stderr, so redirected output holds the report alone. The parser writes into the
 * ProveOptions given at registration, so that object has to live until parsing is over.
 */
#include "app/solver/ProveCommand.hpp"

#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/ExitStatus.hpp"

namespace smile {

namespace {

constexpr int kMostThreads = 256;
constexpr int kMostTries = 1000;

}  // namespace

CLI::App* ProveCommand::add(CLI::App& app, ProveOptions& o) {
    CLI::App* cmd = app.add_subcommand("prove", "Prove a level file winnable, rate it with the player models");
    cmd->add_option("FILE", o.file, "The level's scene file")->required();
    cmd->add_option("--out", o.out, "Write the solution's headless script here (only when proven)");
    // The range check sees just values that were typed, so the default of 0 threads passes through
    // although 1 is the lowest a user may ask for.
    cmd->add_option("--threads,--jobs", o.threads, "Worker threads (default: one per core this process may use)")
        ->check(CLI::Range(1, kMostThreads));
    cmd->add_option("--tries", o.tries, "Tries per player model (default 20)")->check(CLI::Range(1, kMostTries));
    return cmd;
}

int ProveCommand::run(const ProveOptions& o) {
    ProofOptions options;
    options.threads = o.threads;
    options.tries = o.tries;
    options.progress = [](const std::string& line) { std::cerr << line << '\n'; };
    const ProofReport report = LevelProof::run(o.file, options);
    std::cout << report.text(o.file);
    switch (report.verdict) {
        case ProofVerdict::NotALevel: return kExitBadInput;
        case ProofVerdict::NoSolution:
        case ProofVerdict::Cancelled: return kExitFailed;
        case ProofVerdict::Proven: break;
    }
    // Unproven levels have returned by now, so a failed proof leaves an existing file at this path
    // untouched.
    if (!o.out.empty()) {
        std::ofstream out(o.out, std::ios::trunc);
        out << report.solutionText;
        // Closing first flushes the buffer, so the test below catches a failed write as well as a
        // failed open.
        out.close();
        if (!out) {
            std::cerr << "--out: cannot write '" << o.out << "'\n";
            return kExitFailed;
        }
    }
    return kExitOk;
}

}  // namespace smile
