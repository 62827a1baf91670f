// Clearing the store forgets every value, in memory and in the file.
#include <gtest/gtest.h>

#include "engine/store/store.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

TEST(StoreClear, EveryValueIsGoneNowAndAtTheNextOpen) {
    LogCapture log;
    TempDir dir;
    {
        ProgressStore store(dir.path());
        store.set_int("life", 5);
        store.set_float("musicVolume", 0.5f);
        store.set_string("NameScene", "Game_3");
        store.clear();
        EXPECT_TRUE(store.values().empty());
        EXPECT_FALSE(store.has_key("life"));
        store.set_int("life", 3);  // the store goes on working
    }
    ProgressStore again(dir.path());
    EXPECT_EQ(again.values().size(), 1u);
    EXPECT_EQ(again.get_int("life"), 3);
    EXPECT_EQ(again.saving(), ProgressStore::Saving::saved);
}

TEST(StoreClear, AStoreInMemoryClearsToo) {
    ProgressStore store({});
    store.set_int("life", 5);
    store.clear();
    EXPECT_TRUE(store.values().empty());
}

}  // namespace
}  // namespace tamburo::test
