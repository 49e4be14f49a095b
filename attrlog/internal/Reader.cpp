#include <attrlog/internal/Reader.h>

#include <vek/core/Dir.h>
#include <vek/core/ScopeExit.h>

#include <algorithm>

namespace Hardware::Mdio::AttrLog {
namespace {

/// What a directory's entry is told when its entity has been synchronized.
constexpr unsigned synchronizedEntryMode = 3;

/// The adapter of the same entity on a connection, or null. An id names the entity only on the adapter's own
/// connection: each numbers its own, so on another, a relay's for one, the same number may be another entity's.
Ptr<Vek::StreamAdapter> sameEntitysAdapter(Vek::NboAttrLog::Demuxer const& demuxer, Adapter const& adapter) {
   if (&demuxer == adapter.streamDemuxer())
      return demuxer.reactor(adapter.entityId());
   Vek::Entity* const entity = adapter.vekNotifierEntity();
   return entity ? entity->vekNboAttrLogSa(demuxer.out()) : nullptr;
}

/// Changes the mode of every adapter of the process that has this adapter's entity.
void changeSyncModes(Adapter const& adapter, Adapter::SyncMode mode) {
   if (!adapter.entityId().isOdd())
      return;
   for (auto const& demuxer : Vek::globalNboAttrLogDemuxerManager()->nboDemuxerIterator()) {
      Ptr<Vek::StreamAdapter> const peer = sameEntitysAdapter(*demuxer, adapter);
      if (!peer || peer->vekNotifierEntity() != adapter.vekNotifierEntity())
         continue;
      peer->flagIs(Flag::suspended, true);
      Vek::ScopeExit const resume([&] { peer->flagIs(Flag::suspended, false); });
      peer->syncModeIs(mode);
   }
}

} // namespace

// u16 length of the list from the payload's first byte, u16 offset of a member's id or 0, i32 candidates; then,
// unless what follows is a removal, a u32 that means nothing here.
AttributeId Reading::unwrap(AttributeId wrapperId, std::span<AttributeId const> owningCollections) {
   std::size_t const listEnd = in_.nextU16();
   memberIdOffset_ = in_.nextU16();
   if (listEnd < consumed() || listEnd > size_ || listEnd % sizeof(AttributeId) != 0)
      Vek::throwRangeException(Vek::format("bad length %zu of a wrapper record's ids", listEnd));
   if (memberIdOffset_ != 0 && (memberIdOffset_ < listEnd || memberIdOffset_ > size_))
      Vek::throwRangeException(Vek::format("bad offset %zu in a wrapper record", memberIdOffset_));

   AttributeId id = wrapperId;
   while (id == wrapperId && consumed() < listEnd) {
      AttributeId const candidate = in_.nextS32();
      if (std::ranges::any_of(owningCollections,
                              [&](AttributeId own) { return candidate == own || candidate == -own; }))
         id = candidate;
   }
   in_.skip(listEnd - consumed());
   if (id > 0)
      in_.nextU32();
   return id;
}

void Reading::skipToMemberId() {
   if (memberIdOffset_ == 0)
      return;
   if (memberIdOffset_ < consumed())
      Vek::throwRangeException(Vek::format("bad offset %zu in a wrapper record", memberIdOffset_));
   in_.skip(memberIdOffset_ - consumed());
}

void Reading::readSyncMode() {
   Adapter::SyncMode const mode = Adapter::SyncModeInstance(in_.nextU32());
   changeSyncModes(adapter_, mode);
   channelModeIs(ChannelMode::syncModeSeen);

   Ptr<Vek::Entity> const entity = adapter_.vekNotifierEntity();
   if (mode != Adapter::SyncMode::synchronized || !entity)
      return;
   if (auto const directory = Vek::narrow<Vek::Dir>(entity->parent())) {
      adapter_.flagIs(Flag::busy, false);
      if (auto const entry = directory->entry(entity->name()); entry && entry->entity() == entity)
         entry->modeIs(synchronizedEntryMode);
   }
}

} // namespace Hardware::Mdio::AttrLog
