/*
 * Chooses the game's language and loads its catalogue from the data folder. startLanguage picks a
 * code and passes it to speak, which remembers it and switches the texts and the spoken pictures
 * together. The remembered code is kept apart from the language in use, so speakWantedLanguage can
 * try again after a failed load.
 */
#include "app/LanguageSetup.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/StoreKeys.hpp"
#include "platform/sdl/AssetDir.hpp"
#include "platform/sdl/SpokenPictures.hpp"

namespace smile {

namespace {

constexpr const char* kLanguageFolderName = "lang";
constexpr const char* kCatalogueExtension = ".po";

std::string& wanted() {
    static std::string code{kSourceLanguage};
    return code;
}

}  // namespace

std::string languageDir() { return (std::filesystem::path(dataDir()) / kLanguageFolderName).string(); }

// The source language needs no file and gets an empty catalogue, so it cannot fail.
Result<Catalogue> readCatalogue(const std::string& folder, const std::string& code) {
    if (code == kSourceLanguage) return Catalogue{};
    // Only a spoken code names a file, so no given text reaches the path.
    if (languageSetting(code) == 0) return Error{"'" + code + "' is not a language the game speaks"};
    const std::string path = (std::filesystem::path(folder) / (code + kCatalogueExtension)).string();
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{path + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    return parseCatalogue(text.str(), path, code);
}

void speak(const std::string& code, const std::function<void(std::string_view)>& report) {
    // Set before the load and kept if that fails, so the language asked for is not forgotten while
    // English is spoken.
    wanted() = code;
    auto catalogue = readCatalogue(languageDir(), code);
    if (!catalogue) {
        report("language " + code + ": " + catalogue.error().message + "; speaking English");
        useCatalogue(Catalogue{});
        setPictureLanguage(std::string(kSourceLanguage));
        return;
    }
    useCatalogue(std::move(catalogue.value()));
    setPictureLanguage(code);
}

const std::string& wantedLanguage() { return wanted(); }

void speakWantedLanguage() {
    if (currentLanguage() == wanted()) return;
    // A failure here is silent and leaves the current language as it is.
    if (auto catalogue = readCatalogue(languageDir(), wanted())) {
        useCatalogue(std::move(catalogue.value()));
        setPictureLanguage(wanted());
    }
}

void hookUpLanguageSwitch() {
    setLanguageSwitch([](const std::string& code) {
        speak(code, [](std::string_view line) { std::cerr << line << '\n'; });
    });
}

// The order is the code asked for, the saved setting, the locale, then the source language.
// Returns the code chosen, even if speak had to fall back to English.
std::string startLanguage(const std::optional<std::string>& asked, IntStore& settings,
                          const std::function<void(std::string_view)>& report) {
    std::optional<std::string> code = asked;
    if (!code) code = languageOfSetting(settings.get(kLanguageKey));
    // Until the player picks one the system's locale decides; nothing is written for it, so a
    // start changes no setting.
    if (!code) code = languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    const std::string chosen = code.value_or(std::string(kSourceLanguage));
    speak(chosen, report);
    return chosen;
}

}  // namespace smile
