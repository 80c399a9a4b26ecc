#pragma once
// Pictures with words in them have one more copy per language beside them, NAME--CODE.png (the
// art generator draws them): in that language the copy stands in for NAME wherever it exists.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

namespace smile {

/// The language pictures are shown in; English (the pictures as named) until set. Any thread.
void setPictureLanguage(const std::string& code);
/// How many times the picture language has changed: a frame drawn before a change is stale.
std::uint64_t pictureLanguageChanges();

/// One asset folder's language copies.
class SpokenPictures {
public:
    explicit SpokenPictures(std::string folder) : folder_(std::move(folder)) {}

    /// The name of `asset`'s copy in the picture language when the folder has one, else
    /// `asset`. The folder is looked through once per language. Any thread.
    std::string of(const std::string& asset);
    /// More pictures have arrived (the web build's later packages): the folder is looked
    /// through again at the next of().
    void lookAgain();

private:
    std::string folder_;
    std::mutex mutex_;
    std::uint64_t seen_ = 0;  ///< the change of language last looked through
    std::string suffix_;
    std::unordered_set<std::string> names_;  ///< assets with a copy in that language
    bool looked_ = false;                    ///< names_ is what the folder holds
};

}  // namespace smile
