#pragma once
// Which language the game starts in, and its catalogue read from lang/CODE.po beside the data.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/Language.hpp"
#include "platform/api/Store.hpp"  // IntStore

namespace smile {

/// The catalogue of a spoken language from `folder`; English for "en". A missing or broken file
/// is an error naming it (and the line); the caller stays in English.
Result<Catalogue> readCatalogue(const std::string& folder, const std::string& code);
/// The folder the game's catalogues are in.
std::string languageDir();

/// The language to speak: `asked` (--lang) for this run; else the setting the player chose;
/// else the system's locale. Writes nothing. Puts its catalogue in use; a catalogue
/// that cannot be read is reported through `report` and English is spoken.
std::string startLanguage(const std::optional<std::string>& asked, IntStore& settings,
                          const std::function<void(std::string_view)>& report);
/// Lets the settings screen switch the language at once (game/Language.hpp's switchLanguage).
void hookUpLanguageSwitch();
/// Only `code`'s catalogue put in use, nothing kept (the headless runner).
void speak(const std::string& code, const std::function<void(std::string_view)>& report);
/// The language last asked for, spoken or not (its catalogue may not have arrived yet).
const std::string& wantedLanguage();
/// More files have arrived (the web build's later packages): the language asked for is spoken
/// if its catalogue could not be read before. Quiet when it still cannot.
void speakWantedLanguage();

}  // namespace smile
