#pragma once
// The player's language: which ones the game speaks, how a locale name maps onto one, and the
// catalogue the run-time texts are looked up in. English is the source: a text with no entry in
// the catalogue is drawn as written.
//
// Catalogues are gettext .po files (lang/CODE.po), one msgid/msgstr pair per text; "{name}" in a
// text is a value filled in after the look-up, kept as is by a translation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/api/Result.hpp"

namespace smile {

/// The languages spoken, by code. Their order is kept in the settings (kLanguageKey): add at
/// the end only.
inline constexpr std::string_view kLanguages[] = {"en", "de", "fr", "es", "pt-BR", "ja"};
inline constexpr std::string_view kSourceLanguage = "en";

/// A language's texts by their English.
struct Catalogue {
    std::string code{kSourceLanguage};
    std::unordered_map<std::string, std::string> texts;
};

/// Reads a .po text; `fileName` names it in an error, with the line.
Result<Catalogue> parseCatalogue(std::string_view text, const std::string& fileName, std::string code);

/// The spoken language a code or locale name means ("de", "de_DE.UTF-8", "pt_BR", "ja_JP"),
/// if any; "C" and "POSIX" mean none.
std::optional<std::string> spokenLanguage(std::string_view name);
/// The language the environment asks for, by the usual order of its variables (LC_ALL, then
/// LC_MESSAGES, then LANG; each may be absent); none when it names none spoken.
std::optional<std::string> languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

/// The settings value of a spoken language (1 + its place in kLanguages), and back; 0 or an
/// unknown value: not chosen.
std::int32_t languageSetting(std::string_view code);
std::optional<std::string> languageOfSetting(std::int32_t value);

/// The language's own name for itself, as the settings screen shows it.
std::string_view nativeName(std::string_view code);
/// The spoken language after `code` in kLanguages, round to the first.
std::string_view nextLanguage(std::string_view code);

/// How a screen switches the language at once: the app reads the catalogue (screens see no
/// files). Unset: nothing happens (tests, tools).
void setLanguageSwitch(void (*switchTo)(const std::string& code));
void switchLanguage(const std::string& code);

/// The catalogue in use (English until one is given).
void useCatalogue(Catalogue catalogue);
const std::string& currentLanguage();
/// `english` in the language in use.
std::string tr(std::string_view english);
/// `text` with every "{name}" replaced by `value`.
std::string fillIn(std::string text, std::string_view name, std::string_view value);

}  // namespace smile
