#pragma once

#include "playback/player_component.h"

#include <string>
#include <vector>

namespace test {

// Records what is asked of the player and answers with the times a test sets.
class FakePlayer final : public playback::PlayerComponent {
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

    std::vector<std::string> calls;
    double duration = 0.0;
    double position = 0.0;
};

} // namespace test
