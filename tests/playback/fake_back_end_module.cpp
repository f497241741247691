#include "player/player_back_end.h"
#include "tests/support/fake_back_end.h"

#include <QObject>

#include <memory>

namespace test {

// The fake module's root object: the factory the component loads, and the test's way to the back
// end it made.
class FakeBackEndPlugin final : public QObject,
                                public player::PlayerBackEndFactory,
                                public FakeBackEndModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PlaybackPlayerBackEndFactory_iid)
    Q_INTERFACES(player::PlayerBackEndFactory test::FakeBackEndModule)
public:
    std::unique_ptr<player::PlayerBackEnd> Create(player::PlayerBackEndEvents& events) override {
        ++madeCount;
        return std::make_unique<FakeBackEnd>(events, made);
    }
    FakeBackEnd* Made() const override { return made; }
    int MadeCount() const override { return madeCount; }

private:
    FakeBackEnd* made = nullptr;
    int madeCount = 0;
};

} // namespace test

#include "fake_back_end_module.moc"
