// The player's display choice written to the settings file as it changes, off the window thread:
// the file is synced to disk, which may take a while.
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/player/background_writes.h"
#include "platform/player/display_settings.h"

namespace platform {

namespace {

// Never freed: a writer may still run while the process exits.
struct SettingsWrites {
    std::mutex mutex;
    std::optional<DisplayChoice> choiceToSave;
    std::filesystem::path settingsPath;
    std::mutex savingMutex;  // one writer of the settings file at a time
};
SettingsWrites& settingsWrites = *new SettingsWrites;

}  // namespace

// Each writer writes the latest choice there is: the file ends as the last press left it.
void SaveDisplayChoiceInBackground(const DisplayChoice& choice) {
    {
        std::lock_guard lock(settingsWrites.mutex);
        settingsWrites.choiceToSave = choice;
        settingsWrites.settingsPath = DisplaySettingsPath();
    }
    RunInBackground([] {
        std::lock_guard saving(settingsWrites.savingMutex);
        std::optional<DisplayChoice> latest;
        std::filesystem::path path;
        {
            std::lock_guard lock(settingsWrites.mutex);
            latest = std::exchange(settingsWrites.choiceToSave, std::nullopt);
            path = settingsWrites.settingsPath;
        }
        if (latest) SaveDisplaySettings(path, *latest);
    });
}

}  // namespace platform
