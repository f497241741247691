#pragma once

#include "player/player_component.h"

#include <algorithm>
#include <string>
#include <vector>

namespace test {

// Records what is asked of the player and answers with the times and states a test sets.
class FakePlayer final : public player::PlayerComponent {
public:
    using PlayerComponent::PlayerComponent;
    void SetFileName(const std::filesystem::path& path) override {
        calls.push_back("SetFileName:" + path.string());
    }
    void SetAutoStart(bool autoStart) override {
        calls.push_back(autoStart ? "SetAutoStart:true" : "SetAutoStart:false");
    }
    double DurationSeconds() const override { return duration; }
    double PositionSeconds() const override { return position; }
    void ShowPosition(double seconds) override { shownPositions.push_back(seconds); }

    player::PlayState PlayingState() const override { return state; }
    void Play() override { calls.push_back("Play"); }
    void Pause() override { calls.push_back("Pause"); }
    void PlayPause() override { calls.push_back("PlayPause"); }
    void Stop() override { calls.push_back("Stop"); }
    void SeekTo(double seconds) override {
        calls.push_back("SeekTo:" + std::to_string(static_cast<long long>(seconds * 1000.0)));
        position = seconds;
        emit Seeked(seconds);
    }
    int Volume() const override { return volume; }
    void SetVolume(int percent) override {
        volume = std::clamp(percent, 0, 100);
        emit VolumeChanged(volume);
    }
    std::filesystem::path OpenFileName() const override { return openFile; }
    std::optional<tag::TagRecord> OpenFileTag() const override { return openTag; }

    // As the real component tells of a file it opened (or closed, with an empty path).
    void ShowOpen(const std::filesystem::path& path, double seconds) {
        openFile = path;
        openTag = path.empty() ? std::nullopt : tag::ReadTrailer(path);
        duration = seconds;
        position = 0.0;
        state = path.empty() ? player::PlayState::Stopped : player::PlayState::Paused;
        emit OpenStateChanged(path.empty() ? int(player::OpenState::Open) : int(player::OpenState::Opening),
                              path.empty() ? int(player::OpenState::Closed) : int(player::OpenState::Open));
        emit PlayingStateChanged();
    }
    void ShowState(player::PlayState next) {
        state = next;
        emit PlayingStateChanged();
    }

    std::vector<std::string> calls;
    std::vector<double> shownPositions; // what the seek bar was told
    double duration = 0.0;
    double position = 0.0;
    int volume = 100;
    player::PlayState state = player::PlayState::Stopped;
    std::filesystem::path openFile;
    std::optional<tag::TagRecord> openTag;
};

} // namespace test
