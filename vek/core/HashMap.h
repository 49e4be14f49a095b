// The keyed collection. It is intrusive: an element derives from HashMapLink and names its key with fwkKey().
//
//    for (Device& device : node->deviceMap()) ...
//    for (auto it = bus->mdioIdMap().begin(); it; ++it) use(it.key(), it.value());
//
// Every walk runs in ascending order of the bit-reversed key hash, then of the key, then of insertion. That
// order does not depend on the number of buckets, which is what lets an iterator survive any change: it holds
// its element and goes on from that element's place. It does not hold the map, which must outlive its use.
//
// A map is used from one thread at a time. An empty one allocates nothing.
#pragma once

#include <vek/core/Assert.h>
#include <vek/core/Ptr.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>

namespace Vek {

constexpr std::uint32_t bitReverse(std::uint32_t word) {
   word = ((word >> 1) & 0x55555555) | ((word & 0x55555555) << 1);
   word = ((word >> 2) & 0x33333333) | ((word & 0x33333333) << 2);
   word = ((word >> 4) & 0x0f0f0f0f) | ((word & 0x0f0f0f0f) << 4);
   return __builtin_bswap32(word);
}

/// How a key is hashed and ordered; equality is the key's own. A class supplies hash() or specialises this.
template <class Key>
struct KeyTraits {
   static std::uint32_t hash(Key const& key) {
      if constexpr (std::integral<Key>)
         return static_cast<std::uint32_t>(key);
      else if constexpr (isPtr<Key>)
         return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key.ptr()));
      else
         return key.hash();
   }
   static bool less(Key const& a, Key const& b) { return a < b; }
};

/// How a place in a map keeps a key while the key's element dies: a counted key by its address alone, which is
/// all that orders it. Holding it would put the death of its entity off until after the next place is found.
template <class Key>
struct KeptKey {
   using Type = Key;
   static Key const& of(Key const& key) { return key; }
};
template <class E>
struct KeptKey<Ptr<E>> {
   using Type = E const*;
   static E const* of(Ptr<E> const& key) { return key.ptr(); }
   static E const* of(E const* key) { return key; }
};

/// What an element of type T carries for the one map that it can be in.
template <class T>
class VEK_EXPORT HashMapLink {
 public:
   /// The next element of the same chain; null while the element is in no map.
   Ptr<T> const& fwkHmNext() const { return fwkHmNext_; }

 private:
   template <class, class, class>
   friend class HashMap;

   Ptr<T> fwkHmNext_;
   std::uint32_t hash_ = 0;
   std::uint32_t serial_ = 0; // the map's version at insertion: orders equal keys
};

/// T is the stored element and V what it yields: the element itself, or an entry's value().
template <class T, class K, class V>
class VEK_EXPORT HashMap {
 public:
   using Element = T;
   using Key = K;

   class Iterator {
    public:
      using difference_type = std::ptrdiff_t;
      using value_type = T;

      /// Stands on nothing.
      Iterator() = default;

      explicit operator bool() const { return bool(current_); }
      bool operator==(std::default_sentinel_t) const { return !current_; }
      T* ptr() const { return current_.ptr(); }
      T& operator*() const { return *current_; }
      T* operator->() const { return ptr(); }
      K key() const { return current_->fwkKey(); }
      auto value() const { return valueOf(*current_); }

      /// Moves to the element that follows this one's place, as the map stands now. Does nothing at the end.
      /// An element that has replaced this one under the same key is passed over.
      Iterator& operator++() {
         if (current_)
            *this = Iterator(map_, version_ == map_->version_ ? map_->next(*current_)
                                                              : map_->after(*current_, version_));
         return *this;
      }
      void operator++(int) { ++*this; }

      /// The same, for a walk that removes what it passes: it moves on from the element's place as the map
      /// stands once it has let go of the element and whatever the element's death has set off is over. So it
      /// meets an element that the death inserts at a place still to come; one made again under the element's
      /// key is passed over, as by ++.
      Iterator& advanceLettingGo() {
         if (!current_ || current_->references() != 1) // others hold it too: letting go sets nothing off
            return ++*this;
         // Nothing else holds the element, so it is in no map, and ++ lets it die once it has found what
         // follows. If the death has changed the map, the iterator looks again from the element's place, once
         // it has let go of what it found: an observer may have removed that meanwhile, and then it dies too.
         Place const place = placeOf(*current_);
         std::uint32_t const version = version_;
         ++*this;
         if (version_ != map_->version_) {
            current_ = nullptr;
            *this = Iterator(map_, map_->afterLeft(place, version));
         }
         return *this;
      }

    private:
      friend HashMap;
      Iterator(HashMap const* map, T* element) : map_(map), version_(map->version_), current_(element) {}

      HashMap const* map_ = nullptr;
      std::uint32_t version_ = 0;
      Ptr<T> current_;
   };
   /// No iterator changes the map by itself.
   using IteratorConst = Iterator;

   HashMap() = default;
   HashMap(HashMap const&) = delete;
   HashMap& operator=(HashMap const&) = delete;
   ~HashMap() { clear(); }

   std::uint32_t size() const { return size_; }
   bool empty() const { return size_ == 0; }
   /// Rises with every insertion and every removal.
   std::uint32_t version() const { return version_; }

   static auto valueOf(T& element) {
      if constexpr (std::same_as<T, V>)
         return Ptr<T>(&element);
      else
         return element.value();
   }

   /// The oldest element whose key equals `key`, or null.
   T* find(K const& key) const {
      std::uint32_t const hash = Traits::hash(key);
      for (T* t = empty() ? nullptr : bucket(hash).ptr(); t; t = link(*t).fwkHmNext_.ptr())
         if (link(*t).hash_ == hash && t->fwkKey() == key)
            return t;
      return nullptr;
   }

   Iterator begin() const { return {this, empty() ? nullptr : headOrFollowing(buckets_[0], 0)}; }
   std::default_sentinel_t end() const { return {}; }
   /// Stands on what find() gives.
   Iterator iteratorAt(K const& key) const { return {this, find(key)}; }
   /// Stands on the first element that is not before the place of `key`.
   Iterator lowerBound(K const& key) const {
      return {this, first(Traits::hash(key), [&](T const& t) { return Traits::less(t.fwkKey(), key); })};
   }

   /// Inserts behind any elements with an equal key. The element must be in no map.
   void insert(Ptr<T> t) {
      VEK_ASSERT(t->fwkHmNext() == 0);
      if (size_ == bucketCount_)
         grow();
      std::uint32_t const hash = Traits::hash(t->fwkKey());
      Ptr<T>& place = seek(hash, [&](T const& other) { return !Traits::less(t->fwkKey(), other.fwkKey()); });
      link(*t).hash_ = hash;
      link(*t).serial_ = ++version_;
      link(*t).fwkHmNext_ = std::move(place);
      place = std::move(t);
      ++size_;
   }

   /// Takes this very element out and returns it; null when it is null or not in the map.
   Ptr<T> remove(T const* element) {
      if (!element || empty())
         return nullptr;
      Ptr<T>* place = &bucket(link(*element).hash_);
      while (*place && *place != element)
         place = &link(**place).fwkHmNext_;
      if (!*place)
         return nullptr;
      ++version_;
      Ptr<T> removed = unlink(*place);
      if (--size_ == 0) {
         buckets_.reset();
         bucketCount_ = 0;
      }
      return removed;
   }

   /// Empties the map and then shows each element that it held to `leaving`, in no particular order.
   template <class Visitor>
   void clear(Visitor leaving) {
      while (!empty()) { // a dying element may set off an insertion
         auto const buckets = std::move(buckets_);
         std::uint32_t const count = std::exchange(bucketCount_, 0);
         version_ += std::exchange(size_, 0);
         for (std::uint32_t index = 0; index < count; ++index)
            while (buckets[index])
               leaving(*unlink(buckets[index]));
      }
   }
   void clear() {
      clear([](T&) {});
   }

 private:
   // A key's bucket is the low bits of its hash, which are the high bits of its place in the order. So a walk
   // takes the buckets in bit-reversed order of their indexes, and each chain is sorted.
   using Traits = KeyTraits<K>;
   static constexpr std::uint32_t firstBucketCount = 4;

   static HashMapLink<T>& link(T& element) { return element; }
   static HashMapLink<T> const& link(T const& element) { return element; }
   Ptr<T>& bucket(std::uint32_t hash) const { return buckets_[hash & (bucketCount_ - 1)]; }

   static Ptr<T> unlink(Ptr<T>& place) {
      Ptr<T> element = std::move(place);
      place = std::move(link(*element).fwkHmNext_);
      return element;
   }

   /// The link in the chain of `hash` at which the elements stop being before a place. `isBefore` decides for
   /// those with the same hash.
   template <class IsBefore>
   Ptr<T>& seek(std::uint32_t hash, IsBefore isBefore) const {
      Ptr<T>* place = &bucket(hash);
      for (; *place; place = &link(**place).fwkHmNext_) {
         std::uint32_t const other = link(**place).hash_;
         if (other == hash ? !isBefore(**place) : bitReverse(other) > bitReverse(hash))
            break;
      }
      return *place;
   }

   template <class IsBefore>
   T* first(std::uint32_t hash, IsBefore isBefore) const {
      return empty() ? nullptr : headOrFollowing(seek(hash, isBefore), hash);
   }

   /// The head of `rest`, the rest of the chain of `hash`; when that is empty, the head of the next chain.
   T* headOrFollowing(Ptr<T> const& rest, std::uint32_t hash) const {
      if (rest)
         return rest.ptr();
      std::uint32_t const step = bitReverse(bucketCount_ / 2);
      for (std::uint32_t order = bitReverse(hash & (bucketCount_ - 1)) + step; order != 0; order += step)
         if (T* const head = buckets_[bitReverse(order)].ptr())
            return head;
      return nullptr;
   }

   /// What follows an element that is in the map.
   T* next(T const& element) const { return headOrFollowing(link(element).fwkHmNext_, link(element).hash_); }

   static bool insertedAfter(T const& element, std::uint32_t version) {
      return static_cast<std::int32_t>(link(element).serial_ - version) > 0;
   }

   /// Where an element stood, without the element.
   struct Place {
      std::uint32_t hash;
      std::uint32_t serial;
      typename KeptKey<K>::Type key;
   };
   static Place placeOf(T const& element) {
      return {link(element).hash_, link(element).serial_, KeptKey<K>::of(element.fwkKey())};
   }

   /// Traits::less, for keys of which either may be kept by a place.
   template <class A, class B>
   static bool isLess(A const& a, B const& b) {
      if constexpr (isPtr<K>)
         return std::less<typename KeptKey<K>::Type>()(KeptKey<K>::of(a), KeptKey<K>::of(b));
      else
         return Traits::less(a, b);
   }

   /// What follows the place that an element with this hash, key and serial held at `version`. If the element
   /// has left (`hasLeft` is asked about each element with its key, in order), a newcomer with its key stands
   /// in its place, not behind it; or a walk that replaces elements would never end.
   template <class Key, class HasLeft>
   T* after(std::uint32_t hash, Key const& key, std::uint32_t serial, std::uint32_t version,
            HasLeft hasLeft) const {
      return first(hash, [&](T const& t) {
         if (isLess(t.fwkKey(), key))
            return true;
         if (isLess(key, t.fwkKey()))
            return false;
         bool const left = hasLeft(t);
         return !insertedAfter(t, serial) || (left && insertedAfter(t, version));
      });
   }

   /// The same for an element that was in the map at `version` and may have left it.
   T* after(T const& element, std::uint32_t version) const {
      bool hasLeft = true;
      return after(link(element).hash_, element.fwkKey(), link(element).serial_, version, [&](T const& t) {
         return hasLeft = hasLeft && &t != &element; // a chain shows it before any newcomer
      });
   }

   /// The same for an element that has left the map, and may have died since.
   T* afterLeft(Place const& place, std::uint32_t version) const {
      return after(place.hash, place.key, place.serial, version, [](T const&) { return true; });
   }

   /// Doubles the buckets. A sorted chain has those without the new hash bit in front, so it is cut just once.
   void grow() {
      std::uint32_t const newCount = bucketCount_ ? bucketCount_ * 2 : firstBucketCount;
      auto buckets = std::make_unique<Ptr<T>[]>(newCount);
      for (std::uint32_t index = 0; index < bucketCount_; ++index) {
         buckets[index] = std::move(buckets_[index]);
         Ptr<T>* cut = &buckets[index];
         while (*cut && !(link(**cut).hash_ & bucketCount_))
            cut = &link(**cut).fwkHmNext_;
         buckets[index + bucketCount_] = std::move(*cut);
      }
      buckets_ = std::move(buckets);
      bucketCount_ = newCount;
   }

   std::unique_ptr<Ptr<T>[]> buckets_;
   std::uint32_t bucketCount_ = 0; // a power of two; 0 exactly when the map is empty
   std::uint32_t size_ = 0;
   std::uint32_t version_ = 0;
};

} // namespace Vek
