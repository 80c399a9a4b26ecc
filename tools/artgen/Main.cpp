// artgen OUTDIR [--doc ART.md] [--lang LANGDIR] [--check] [--list] [--scale S] [--icons ICONDIR]
//
// Draws every picture of the game into OUTDIR/NAME.png, then every picture with words in it
// once more in each language of LANGDIR's catalogues (lang/ of the source tree by default), as
// OUTDIR/NAME--CODE.png. Then it checks its own work: every name in its table must exist as a
// PNG of the right size, every name that docs/ART.md lists must be in the table, and every text
// drawn must have all its letters in its font and fit its room in every language. Any miss
// exits non-zero, so the build stops instead of shipping a game with holes in its art or words
// running off their cards. --check draws and checks without writing (OUTDIR not needed). --scale draws every picture at S times its pixel size (the web build's
// download is smaller; the game stretches pictures to their rectangles anyway).
// With --icons it also draws the application icon at the desktop's icon sizes, as
// ICONDIR/NxN/apps/smileshot.png (the hicolor theme's layout).

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ArtDoc.hpp"
#include "Canvas.hpp"
#include "Catalogue.hpp"
#include "Text.hpp"
#include "Words.hpp"

namespace fs = std::filesystem;
using namespace artgen;

namespace {

// The document beside this tool in the source tree: tools/artgen/ -> docs/ART.md.
const fs::path kSourceRoot = fs::path(__FILE__).parent_path().parent_path().parent_path();
const fs::path kDefaultDoc = kSourceRoot / "docs" / "ART.md";
const fs::path kDefaultLangDir = kSourceRoot / "lang";
// A language's picture beside the English one: NAME--CODE (a plain asset name, as the game
// looks them up; no picture's own name has a double dash).
constexpr const char* kLanguageMark = "--";

/// One picture to draw in one language (nullptr: English).
struct Job {
    const Asset* asset = nullptr;
    const smile::Catalogue* catalogue = nullptr;
    std::string file;  // name without ".png"
    // Results.
    bool worded = false;
    std::vector<std::string> problems;
};

/// Draws the jobs on every core, writing each into outDir unless outDir is empty.
void drawAll(std::vector<Job>& jobs, const fs::path& outDir, double scale) {
    // Fontconfig and cairo's font caches are set up once here, before the threads race for them.
    {
        Canvas warm(8, 8);
        textWidth(warm.cr(), "Smile", 10);
    }
    // Big pictures first, so no thread is left with a full-screen picture at the end.
    std::vector<Job*> order;
    for (Job& j : jobs) order.push_back(&j);
    std::stable_sort(order.begin(), order.end(), [](const Job* a, const Job* b) {
        return a->asset->width * a->asset->height > b->asset->width * b->asset->height;
    });
    std::atomic<std::size_t> nextJob{0};
    auto worker = [&] {
        for (std::size_t i = nextJob++; i < order.size(); i = nextJob++) {
            Job& job = *order[i];
            const Asset& a = *job.asset;
            Canvas canvas(a.width, a.height, a.shownAspect, scale);
            {
                Speaking speaking(job.catalogue);
                a.paint(canvas);
                job.worded = speaking.worded();
                job.problems = speaking.problems();
            }
            if (!outDir.empty() && !canvas.writePng((outDir / (job.file + ".png")).string()))
                job.problems.push_back("could not write " + job.file + ".png");
        }
    };
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < n; ++i) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
}

int reportProblems(const std::vector<Job>& jobs) {
    int problems = 0;
    for (const Job& j : jobs)
        for (const std::string& p : j.problems) {
            std::fprintf(stderr, "artgen: %s: %s\n", j.file.c_str(), p.c_str());
            ++problems;
        }
    return problems;
}

/// Every catalogue but English's from `dir`; a missing or broken one is a problem.
std::vector<smile::Catalogue> readCatalogues(const fs::path& dir, int& problems) {
    std::vector<smile::Catalogue> out;
    for (std::string_view code : smile::kLanguages) {
        if (code == smile::kSourceLanguage) continue;
        const fs::path file = dir / (std::string(code) + ".po");
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "artgen: %s cannot be read\n", file.string().c_str());
            ++problems;
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        auto c = smile::parseCatalogue(text.str(), file.string(), std::string(code));
        if (!c) {
            std::fprintf(stderr, "artgen: %s\n", c.error().message.c_str());
            ++problems;
            continue;
        }
        out.push_back(std::move(c.value()));
    }
    return out;
}

// Reads a PNG's size from its header; false when the file is missing or is not a PNG.
bool pngSize(const fs::path& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(kSignature, kSignature + 8, head)) return false;
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    w = be32(16);
    h = be32(20);
    return true;
}

int checkWritten(const std::vector<Asset>& assets, const fs::path& outDir, double scale) {
    int problems = 0;
    for (const Asset& a : assets) {
        int w = 0, h = 0;
        if (!pngSize(outDir / (a.name + ".png"), w, h)) {
            std::fprintf(stderr, "artgen: %s.png was not written\n", a.name.c_str());
            ++problems;
        } else if (w != scaledPixels(a.width, scale) || h != scaledPixels(a.height, scale)) {
            std::fprintf(stderr, "artgen: %s.png is %dx%d, expected %dx%d\n", a.name.c_str(), w,
                         h, scaledPixels(a.width, scale), scaledPixels(a.height, scale));
            ++problems;
        }
    }
    return problems;
}

int checkDoc(const std::vector<Asset>& assets, const fs::path& doc) {
    std::ifstream in(doc);
    std::stringstream text;
    text << in.rdbuf();
    std::set<std::string> drawn;
    for (const Asset& a : assets) drawn.insert(a.name);
    int problems = 0;
    const std::vector<DocName> names = namesInArtDoc(text.str());
    if (names.empty()) {
        std::fprintf(stderr, "artgen: no asset names found in %s\n", doc.string().c_str());
        return 1;
    }
    for (const DocName& d : names) {
        std::vector<std::string> wanted{d.name};
        if (d.threeLooks) {
            wanted.push_back(d.name + "_hover");
            wanted.push_back(d.name + "_pressed");
        }
        for (const std::string& w : wanted) {
            if (!drawn.count(w)) {
                std::fprintf(stderr, "artgen: %s lists %s, which artgen does not draw\n",
                             doc.filename().string().c_str(), w.c_str());
                ++problems;
            }
        }
    }
    return problems;
}

// The sizes desktops look for in the hicolor theme.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr const char* kIconAsset = "app_icon";
constexpr const char* kIconFile = "smileshot.png";

int drawIcons(const std::vector<Asset>& assets, const fs::path& iconDir) {
    const auto icon = std::find_if(assets.begin(), assets.end(), [](const Asset& a) { return a.name == kIconAsset; });
    if (icon == assets.end()) {
        std::fprintf(stderr, "artgen: no %s in the table to draw icons from\n", kIconAsset);
        return 1;
    }
    int problems = 0;
    for (int size : kIconSizes) {
        const fs::path dir = iconDir / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        Canvas canvas(size, size, icon->shownAspect);
        icon->paint(canvas);
        if (!canvas.writePng((dir / kIconFile).string())) {
            std::fprintf(stderr, "artgen: could not write %s\n", (dir / kIconFile).string().c_str());
            ++problems;
        }
    }
    return problems;
}

int duplicates(const std::vector<Asset>& assets) {
    std::set<std::string> seen;
    int problems = 0;
    for (const Asset& a : assets) {
        if (!seen.insert(a.name).second) {
            std::fprintf(stderr, "artgen: %s is in the table twice\n", a.name.c_str());
            ++problems;
        }
    }
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path outDir, iconDir;
    fs::path doc = kDefaultDoc, langDir = kDefaultLangDir;
    bool docGiven = false, list = false, check = false;
    double scale = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--doc" && i + 1 < argc) {
            doc = argv[++i];
            docGiven = true;
        } else if (arg == "--scale" && i + 1 < argc) {
            scale = std::atof(argv[++i]);
            if (!(scale > 0 && scale <= 1)) {
                std::fprintf(stderr, "artgen: --scale takes a number in (0, 1]\n");
                return 2;
            }
        } else if (arg == "--icons" && i + 1 < argc) {
            iconDir = argv[++i];
        } else if (arg == "--lang" && i + 1 < argc) {
            langDir = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--list") {
            list = true;
        } else if (outDir.empty() && !arg.starts_with("-")) {
            outDir = arg;
        } else {
            std::fprintf(stderr, "usage: artgen OUTDIR [--doc ART.md] [--lang LANGDIR] [--check] [--list] [--scale S] [--icons ICONDIR]\n");
            return 2;
        }
    }
    const std::vector<Asset> assets = catalogue();
    if (list) {
        for (const Asset& a : assets) std::printf("%s %dx%d\n", a.name.c_str(), a.width, a.height);
        if (outDir.empty()) return 0;
    }
    if (outDir.empty() && !check) {
        std::fprintf(stderr, "usage: artgen OUTDIR [--doc ART.md] [--lang LANGDIR] [--check] [--list] [--scale S] [--icons ICONDIR]\n");
        return 2;
    }
    int problems = duplicates(assets);
    if (fs::exists(doc)) {
        problems += checkDoc(assets, doc);
    } else if (docGiven) {
        std::fprintf(stderr, "artgen: %s not found\n", doc.string().c_str());
        ++problems;
    }
    const std::vector<smile::Catalogue> catalogues = readCatalogues(langDir, problems);
    if (check) outDir.clear();
    std::error_code ec;
    if (!outDir.empty()) fs::create_directories(outDir, ec);
    // A picture that lost its words keeps no stale language copies.
    if (!outDir.empty())
        for (const auto& entry : fs::directory_iterator(outDir, ec))
            if (entry.path().extension() == ".png" &&
                entry.path().stem().string().find(kLanguageMark) != std::string::npos)
                fs::remove(entry.path(), ec);
    std::vector<Job> english;
    for (const Asset& a : assets) english.push_back({&a, nullptr, a.name, false, {}});
    drawAll(english, outDir, scale);
    problems += reportProblems(english);
    // Only a picture with words differs by language.
    std::vector<Job> spoken;
    for (const smile::Catalogue& c : catalogues)
        for (const Job& e : english)
            if (e.worded) spoken.push_back({e.asset, &c, e.asset->name + kLanguageMark + c.code, false, {}});
    drawAll(spoken, outDir, scale);
    problems += reportProblems(spoken);
    if (!outDir.empty()) problems += checkWritten(assets, outDir, scale);
    if (!iconDir.empty()) problems += drawIcons(assets, iconDir);
    if (problems > 0) {
        std::fprintf(stderr, "artgen: %d problem(s)\n", problems);
        return 1;
    }
    std::printf("artgen: %zu pictures and %zu in %zu other languages%s%s\n", assets.size(), spoken.size(),
                catalogues.size(), outDir.empty() ? "" : " in ", outDir.string().c_str());
    return 0;
}
