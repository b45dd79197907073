#include "tests/engine/widgets/WidgetFixture.h"

#include "engine/base/Ref.h"
#include "engine/services/SqliteKeyValueStore.h"

using namespace engine;

namespace {

// Writes the profile from its destructor, the way a screen released with the frame's pool might.
class WritesWhenReleased : public Ref {
public:
    explicit WritesWhenReleased(KeyValueStore& s) : store(s) {}
    ~WritesWhenReleased() override { store.setIntegerForKey("written_on_release", 1); }

private:
    KeyValueStore& store;
};

class ServicesWiringTest : public WidgetFixture {};

TEST_F(ServicesWiringTest, EveryFrameEndsByCommittingTheProfileAfterThePoolIsDrained) {
    auto store = SqliteKeyValueStore::open((root / "profile.db").string());
    Services services;
    services.fileUtils = &files;
    services.userDefault = store.get();
    director.setServices(services);

    store->setIntegerForKey("total_gold", 500);
    (new WritesWhenReleased(*store))->autorelease();
    EXPECT_GT(store->pendingWriteCount(), 0u);
    step();
    store->waitForWriter(); // what the frame handed over, and nothing after it
    EXPECT_EQ(store->pendingWriteCount(), 0u);

    // What the frame committed is on disk for the next run.
    SqliteKeyValueStore::OpenOptions reading;
    reading.readOnly = true;
    auto reopened = SqliteKeyValueStore::open((root / "profile.db").string(), reading);
    EXPECT_EQ(reopened->getIntegerForKey("total_gold"), 500);
    EXPECT_EQ(reopened->getIntegerForKey("written_on_release"), 1);
    services.userDefault = nullptr;
    director.setServices(services);
}

} // namespace
