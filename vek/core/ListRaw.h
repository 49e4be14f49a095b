// An entity's list of observers, and the snapshot that a notification pass runs over.
//
// The list is intrusive, through the observers' nextNotifiee, and holds no counts. Linking and unlinking
// allocate nothing. Used from one thread at a time.
#pragma once

#include <vek/core/Ptr.h>

#include <cstdint>
#include <memory>

namespace Vek {

template <class T>
class VEK_EXPORT ListRaw {
 public:
   ListRaw() = default;
   ListRaw(ListRaw const&) = delete;
   ListRaw& operator=(ListRaw const&) = delete;

   /// Rises with every change of the list.
   std::uint32_t version() const { return version_; }
   std::uint32_t count() const { return count_; }
   T* head() const { return head_; }
   T* tail() const { return tail_; }

   void pushFront(T& observer) { linkAt(head_, observer); }
   void pushBack(T& observer) { linkAt(tail_ ? tail_->nextNotifiee_ : head_, observer); }

   /// Does nothing when the observer is not in the list.
   void remove(T const& observer) {
      T* previous = nullptr;
      for (T* each = head_; each != &observer; previous = std::exchange(each, each->nextNotifiee_))
         if (!each)
            return;
      (previous ? previous->nextNotifiee_ : head_) = observer.nextNotifiee_;
      if (tail_ == &observer)
         tail_ = previous;
      ++version_;
      --count_;
   }

   /// Unlinks every observer; they are neither called nor destroyed.
   void deleteAll() {
      while (head_)
         head_ = std::exchange(head_->nextNotifiee_, nullptr);
      tail_ = nullptr;
      count_ = 0;
      ++version_;
   }

 private:
   void linkAt(T*& link, T& observer) {
      observer.nextNotifiee_ = std::exchange(link, &observer);
      if (!observer.nextNotifiee_)
         tail_ = &observer;
      ++version_;
      ++count_;
   }

   std::uint32_t version_ = 0;
   std::uint32_t count_ = 0;
   T* head_ = nullptr;
   T* tail_ = nullptr;
};

/// Walks the observers that a list had when the walk began, holding each until it has been passed. An observer
/// that nobody else holds any more is skipped, and so is one that is being destroyed.
template <class T>
class SnapshotIterator {
 public:
   /// A list of up to this many observers is copied without allocating.
   static constexpr std::uint32_t inlineRoom = 16;

   explicit SnapshotIterator(ListRaw<T> const& list)
         : spilled_(list.count() > inlineRoom ? new T*[list.count()] : nullptr) {
      T** place = current_ = spilled_ ? spilled_.get() : inline_;
      for (T* observer = list.head(); observer; observer = observer->nextNotifiee()) {
         if (observer->isDying()) // it stays linked until its base's destructor, but its members may be gone
            continue;
         observer->newRef();
         *place++ = observer;
      }
      end_ = place;
   }
   SnapshotIterator(SnapshotIterator const&) = delete;
   SnapshotIterator& operator=(SnapshotIterator const&) = delete;
   ~SnapshotIterator() {
      while (current_ != end_)
         (*current_++)->deleteRef();
   }

   explicit operator bool() const { return current_ != end_; }
   T& operator*() const { return **current_; }
   void operator++() {
      do
         (*current_++)->deleteRef();
      while (current_ != end_ && (*current_)->references() == 1);
   }

 private:
   T* inline_[inlineRoom];
   std::unique_ptr<T*[]> spilled_;
   T** current_;
   T** end_;
};

} // namespace Vek
