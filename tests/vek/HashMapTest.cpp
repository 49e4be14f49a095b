// The keyed collection: its order, and its iterators while it changes.
#include <vek/core/MapEntry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

using Vek::make;
using Vek::Ptr;
using Numbers = std::vector<unsigned>;

template <class Key>
struct Entry : Vek::MapEntry<Entry<Key>, Key, unsigned> {
   using Entry::MapEntry::MapEntry;
};
template <class Key>
using Map = Vek::HashMap<Entry<Key>, Key, unsigned>;

// Does not look for an equal key first, so a map may hold several entries with one key.
template <class Key>
void insert(Map<Key>& map, Key key, unsigned value) {
   map.insert(make<Entry<Key>>(key, value));
}

template <class Key>
Numbers valuesOf(Map<Key> const& map) {
   Numbers values;
   for (auto const& entry : map)
      values.push_back(entry.value());
   return values;
}

// Ids follow the order of their reversed bits: in three bits, 4 (100) reverses to 001 and so comes
// right after 0. The ids up to 7 must keep that order while larger ones are added among them.
TEST(HashMap, WalksInBitReversedOrderThroughGrowth) {
   Map<unsigned> map;
   for (unsigned id = 0; id < 200; ++id) {
      insert(map, id, id);
      Numbers walk = valuesOf(map), expected{0, 4, 2, 6, 1, 5, 3, 7};
      ASSERT_EQ(walk.size(), id + 1);
      std::erase_if(walk, [](unsigned each) { return each > 7; });
      std::erase_if(expected, [&](unsigned each) { return each > id; });
      ASSERT_EQ(walk, expected);
   }
}

TEST(HashMap, AWalkThatReplacesEachElementEnds) {
   Map<unsigned> map;
   for (unsigned id = 0; id < 4; ++id)
      insert(map, id, id);
   for (auto at = map.begin(); at; ++at) {
      // A value of 10 or more would mean that the walk had reached one of its own replacements.
      ASSERT_LT(at.value(), 10u);
      map.remove(at.ptr());
      // The key and value are read from an element that has left the map, so the iterator must
      // keep it alive.
      insert(map, at.key(), at.value() + 10);
   }
   EXPECT_EQ(valuesOf(map), (Numbers{10, 12, 11, 13}));
}

TEST(HashMap, RemovesOnlyItsOwnElements) {
   Map<unsigned> map, other;
   insert(map, 1u, 10);
   insert(other, 1u, 20);
   // The key is in both maps, but removal goes by element and not by key.
   EXPECT_EQ(map.remove(other.find(1)), nullptr);
   EXPECT_EQ(map.remove(nullptr), nullptr);
   // One insertion was made, and the two removals that found nothing do not count.
   EXPECT_EQ(map.version(), 1u);
   EXPECT_EQ(valuesOf(map), Numbers{10});
}

/// A key whose hash it shares with many others.
struct Crowded {
   unsigned number;
   std::uint32_t hash() const { return number / 4; }
   auto operator<=>(Crowded const&) const = default;
};

/// Every key has the same hash.
struct Colliding {
   unsigned number;
   std::uint32_t hash() const { return 0; }
   auto operator<=>(Colliding const&) const = default;
};

TEST(HashMap, ReleasesALongChainWithoutRecursion) {
   auto const last = make<Entry<Colliding>>(Colliding{200'000}, 0u);
   {
      Map<Colliding> map;
      map.insert(last);
      // Counts down, so that each new key sorts before those already in the chain.
      for (unsigned number = last->fwkKey().number; number-- > 0;)
         insert(map, Colliding{number}, 0);
   }
   EXPECT_EQ(last->references(), 1u);
}

/// What the map should be: a sorted vector. A row's serial number is also the value of its entry.
struct Row {
   // The fields are compared in this order: equal hashes are ordered by key, and equal keys by
   // age.
   std::uint32_t reversedHash;
   unsigned key;
   unsigned serial;
   auto operator<=>(Row const&) const = default;
};

// Moves the lowest bit of the hash to the top. Key 4 has hash 1 and gives 0x80000000, so it sorts
// after key 8, whose hash 2 gives 0x40000000.
Row rowOf(unsigned key, unsigned serial) {
   std::uint32_t reversed = 0;
   for (int bit = 0; bit < 32; ++bit)
      reversed = reversed << 1 | (Crowded{key}.hash() >> bit & 1);
   return {reversed, key, serial};
}

TEST(HashMap, AgreesWithASortedVectorUnderRandomChanges) {
   std::mt19937 random(1);
   auto const below = [&](std::size_t limit) { return static_cast<unsigned>(random() % limit); };
   Map<Crowded> map;
   std::vector<Row> rows;
   // Counts insertions and successful removals. It supplies the serial numbers and must match the
   // map's version.
   unsigned changes = 0;
   Map<Crowded>::Iterator at; // one walk after another, all through the changes
   // The count when the iterator last moved. A row with a higher serial came later.
   unsigned arrivedAt = 0;

   auto const expectAt = [&](Map<Crowded>::Iterator const& actual, std::vector<Row>::iterator expected) {
      // 0 can stand for the end, as serials start at 1.
      ASSERT_EQ(actual ? actual.value() : 0, expected == rows.end() ? 0 : expected->serial);
   };
   auto const remove = [&](Entry<Crowded>* entry) {
      // The entry may be null or already removed, and then the map must refuse it too.
      bool const present = entry && std::erase(rows, rowOf(entry->fwkKey().number, entry->value()));
      changes += present;
      ASSERT_EQ(bool(map.remove(entry)), present);
   };

   // An ASSERT inside a lambda leaves only that lambda, so the loop has to look for failures
   // itself.
   for (unsigned step = 0; step < 30'000 && !HasFailure(); ++step) {
      SCOPED_TRACE(step);
      // Phases of 1000 steps alternate: four insertions in ten steps, then one in ten, so the map
      // both grows and shrinks.
      bool const growing = step / 1000 % 2 == 0;
      // One time in four the iterator's own key is used, to bring changes close to it.
      unsigned const key = at && below(4) == 0 ? at.key().number : below(100);
      // Serial 0 sorts before every real row of the key, so this finds the oldest of them.
      auto const bound = std::ranges::lower_bound(rows, rowOf(key, 0));
      expectAt(map.lowerBound({key}), bound);
      expectAt(map.iteratorAt({key}), bound != rows.end() && bound->key == key ? bound : rows.end());

      if (unsigned const choice = below(10); choice < (growing ? 4u : 1u)) {
         Row const row = rowOf(key, ++changes);
         rows.insert(std::ranges::upper_bound(rows, row), row);
         insert(map, Crowded{key}, row.serial);
      } else if (choice < 5) {
         remove(map.find({key}));
      } else if (choice < 7) {
         remove(at.ptr());
      } else if (at) {
         Row const place = rowOf(at.key().number, at.value());
         auto next = std::ranges::upper_bound(rows, place);
         // If the element at serial 7 was reached at count 9 and then removed, a row of the same
         // key with serial 11 is its replacement and is skipped. If the element is still there,
         // such a row is visited.
         if (!std::ranges::binary_search(rows, place)) // what has replaced it does not follow it
            while (next != rows.end() && next->key == place.key && next->serial > arrivedAt)
               ++next;
         expectAt(++at, next);
         arrivedAt = changes;
      } else {
         expectAt(at = map.begin(), rows.begin());
         arrivedAt = changes;
      }

      Numbers serials;
      for (Row const& row : rows)
         serials.push_back(row.serial);
      ASSERT_EQ(valuesOf(map), serials);
      ASSERT_EQ(map.size(), rows.size());
      ASSERT_EQ(map.version(), changes);
   }
}

} // namespace
