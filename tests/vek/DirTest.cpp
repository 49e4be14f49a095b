// Directories, and the full names that they give their entities.
#include <tests/support/Raises.h>
#include <vek/core/Dir.h>

namespace {

using Vek::Dir;
using Vek::Entity;
using Vek::make;

// The path is worked out from the parents at the time of asking, so b's name changes when its
// directory is entered in the root.
TEST(Dir, GivesAnEntityItsPathUntilItIsRemoved) {
   auto const a = make<Dir>("a");
   auto const b = make<Entity>("b");
   a->entryIs(b);
   EXPECT_EQ(b->fullName(), "a/b");
   Dir::root()->entryIs(a);
   EXPECT_EQ(b->fullName(), "/a/b");

   EXPECT_EQ(Dir::root()->entryDel("a"), a);
   EXPECT_EQ(Dir::root()->entry("a"), nullptr);
   EXPECT_EQ(Dir::root()->entryDel("a"), nullptr);
   EXPECT_EQ(a->parent(), nullptr);
}

// The mode marks the entry: it is still 1 if the entry was kept, and 0 on a fresh one.
TEST(Dir, KeepsTheEntryOfTheSameEntityAndReplacesThatOfAnother) {
   auto const dir = make<Dir>("dir");
   auto const first = make<Entity>("name"), second = make<Entity>("name");
   dir->entryIs(first)->modeIs(1);
   EXPECT_EQ(dir->entryIs(first)->mode(), 1u);

   EXPECT_EQ(dir->entryIs(second)->mode(), 0u);
   EXPECT_EQ(dir->entry("name")->entity(), second);
   EXPECT_EQ(first->parent(), nullptr);
   // Only the test's own pointer is left, so the directory has let go of the replaced entity.
   EXPECT_EQ(first->references(), 1u);
}

TEST(Dir, IsTheParentOnlyOfThoseThatHadNone) {
   auto home = make<Dir>("home"), other = make<Dir>("other");
   auto const entity = make<Entity>("entity");
   home->entryIs(entity);
   other->entryIs(entity);
   // Ends a directory that holds the entity but is not its parent, which must leave the parent
   // alone.
   other = nullptr;
   EXPECT_EQ(entity->parent(), home);
   home = nullptr;
   EXPECT_EQ(entity->parent(), nullptr);
}

TEST(Dir, RefusesNullAndADirectoryThatItLiesIn) {
   auto const outer = make<Dir>("outer"), inner = make<Dir>("inner");
   outer->entryIs(inner);
   EXPECT_RAISES(inner->entryIs(nullptr), Vek::RangeException, "null ValidPtr");
   EXPECT_RAISES(inner->entryIs(inner), Vek::RangeException, "a directory can't hold itself: outer/inner");
   // Refused through the chain of parents, not just for the directory itself.
   EXPECT_RAISES(inner->entryIs(outer), Vek::RangeException, "a directory can't hold itself: outer");
   EXPECT_EQ(inner->entry("outer"), nullptr);
}

} // namespace
