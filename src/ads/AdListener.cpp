#include "ads/AdListener.hpp"

#include <array>

#include "platform/api/SceneContext.hpp"

namespace smile {

namespace {

// What an operation does with its argument.
enum class Arg {
    None,    // takes none, or ignores the one it gets (SessionNotStarted's message)
    AdType,  // its line ends with the ad type as received
    Silent,  // writes nothing at all
};

struct Operation {
    std::string_view name;  // as the ad plug-in calls it
    std::string_view line;  // the log line, or its prefix when the ad type follows
    Arg arg;
};

// The plug-in finds these by name, so the names are a contract; three log words differ from
// their operation's name on purpose (AdClicked, AdClosed, EulaShown).
constexpr std::array<Operation, 22> kOperations = {{
    {"SessionIsStarted", ">>> Session Started", Arg::None},
    {"SessionNotStarted", ">>> Session not started", Arg::None},
    {"AdDidReceive", ">>> AdDidReceive: ", Arg::AdType},
    {"AdDidFail", ">>> AdDidFail: ", Arg::AdType},
    {"AdDisplayed", ">>> AdDisplayed: ", Arg::AdType},
    {"UserClickedInTheAd", ">>> AdClicked: ", Arg::AdType},
    {"UserClosedTheAd", ">>> AdClosed: ", Arg::AdType},
    {"VideoLoaded", ">>> VideoLoaded", Arg::None},
    {"VideoNotCompletelyLoaded", ">>> VideoNotCompletelyLoaded", Arg::None},
    {"VideoStarted", ">>> VideoStarted", Arg::None},
    {"VideoFinished", ">>> VideoFinished", Arg::None},
    {"RewardedVideoLoaded", ">>> RewardedVideoLoaded", Arg::None},
    {"RewardedVideoNotCompletelyLoaded", ">>> RewardedVideoNotCompletelyLoaded", Arg::None},
    {"RewardedVideoStarted", ">>> RewardedVideoStarted", Arg::None},
    {"RewardedVideoFinished", ">>> RewardedVideoFinished", Arg::None},
    {"RewardedVideoCompleted", ">>> RewardedVideoCompleted", Arg::None},
    {"RewardedPreRollDisplayed", ">>> RewardedPreRollDisplayed", Arg::None},
    {"InstallDidReceive", "", Arg::Silent},
    {"InstallDidFail", "", Arg::Silent},
    {"EulaIsShown", ">>> EulaShown", Arg::None},
    {"EulaAccepted", ">>> EulaAccepted", Arg::None},
    {"EulaRejected", ">>> EulaRejected", Arg::None},
}};

}  // namespace

bool AdListener::receive(SceneContext& scene, std::string_view operation, const std::optional<std::string>& arg) {
    for (const Operation& op : kOperations) {
        if (op.name != operation) continue;
        switch (op.arg) {
        case Arg::None:
            scene.log(op.line);
            break;
        case Arg::AdType: {
            std::string line(op.line);
            line += arg.value_or(std::string{});
            scene.log(line);
            break;
        }
        case Arg::Silent:
            break;
        }
        return true;
    }
    return false;
}

}  // namespace smile
