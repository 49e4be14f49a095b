/*
 * Ties an entity's adapter to its connection: failures and deaths go to the Demuxer, incoming
 * changes pass a guard, and roots and markers leave as records. The failure and death hooks look
 * up the connection at each call and do nothing if there is none. beginNewRoot() and endNewRoot()
 * bracket one record, with the arguments streamed between them.
 */
#include <vek/log/EntityAdapter.h>

#include <vek/core/Text.h>
#include <vek/log/Demuxer.h>

#include <optional>

namespace Vek {

using Connection::Out::TransactToken;
using namespace NboAttrLog;

Entity::VekNboAttrLogSa::VekNboAttrLogSa(Vek_BitSet flags, unsigned, Ptr<Out> const& out,
                                         PtrInterface* channelEntry)
      : StreamAdapter(flags, out, channelEntry) {
   isWeakReferenceIs(hasFlag(Flag::weak));
}

void Entity::VekNboAttrLogSa::onNotificationException(AttributeId) {
   // Outside a catch block current_exception() is null, and a null entry could not be rethrown
   // later.
   if (Demuxer* const demuxer = streamDemuxer(); demuxer && std::current_exception())
      demuxer->failures_.push_back(std::current_exception());
}

void Entity::VekNboAttrLogSa::onZeroReferences() {
   if (Demuxer* const demuxer = streamDemuxer())
      demuxer->retire(*this);
}

void Entity::VekNboAttrLogSa::onNotifierDeath() {
   // The qualified name bypasses virtual dispatch, so a derived adapter's own onZeroReferences()
   // does not run here.
   VekNboAttrLogSa::onZeroReferences();
}

void Entity::VekNboAttrLogSa::handleAttrDeserialization(AttributeId aid, DeserializationOptions options,
                                                        unsigned n, Ptr<In> const& in) {
   // The optional keeps the guard, when taken, until the base handling returns or throws. Applying
   // raises on a busy adapter, so a caller that already holds one must pass a non-null `in`.
   std::optional<Applying> applying;
   if (!in && nboAttrLogOut())
      applying.emplace(*this, aid);
   doBaseVekNboAttrLogSaMsg(aid, options, n, in);
}

void Entity::VekNboAttrLogSa::handleAttrTransaction(AttributeId aid, AttrTransactionType type, unsigned) {
   if (type != AttrTransactionType::begin && handlingFlowInFor(aid))
      streamDemuxer()->flowInDel(entityId());
}

void Entity::VekNboAttrLogSa::doRemountSelf(Ptr<Out> const& out) {
   // Taken before retire(), so that the entity is still held for publish() whatever retiring does
   // to the binding.
   Ptr<Entity> const entity = vekNotifierEntity();
   if (Demuxer* const demuxer = streamDemuxer())
      demuxer->retire(*this);
   if (Demuxer* const next = out ? demuxFor(out->reverseLog()) : nullptr; next && entity)
      next->publish(entity);
}

void Entity::VekNboAttrLogSa::sendTransactionMarker(AttributeId collection, AttrTransactionType type,
                                                    unsigned n) const {
   if (streamDemuxer())
      writeRecord(nboAttrLogOut(), MsgHeader::plain(entityId(), RecordId::transactionMarker), collection,
                  static_cast<std::uint8_t>(type), n);
}

void Entity::VekNboAttrLogSa::requireApplicable(AttributeId aid) {
   if (hasFlag(Flag::busy))
      throwInternalException("entity reactor is already active");
   if (!readOnlyRemoteOk(aid) && !convertedToWritable(false))
      throwInternalException("write-update from readonly proxy: " + valueToStrepOfRawPtr(vekNotifierEntity()) +
                             " peerName: " + nboAttrLogOut()->peerName());
}

void Entity::VekNboAttrLogSa::beginNewRoot(std::initializer_list<std::string_view> types) const {
   Ptr<Out> const& out = nboAttrLogOut();
   // Addressed to the connection because the peer does not know the new entity's id yet;
   // endNewRoot() sends that in its own section.
   out->nextHeaderIs(MsgHeader::plain(EntityId::connection(), RecordId::newRoot));
   out << TransactToken::begin;
   out->currentPayloadSectionIs(Section::types);
   for (std::string_view const type : types)
      out << TypeId{type};
   out->currentPayloadSectionIs(Section::arguments);
}

void Entity::VekNboAttrLogSa::endNewRoot() const {
   nboAttrLogOut()->currentPayloadSectionIs(Section::entityId);
   nboAttrLogOut() << entityId() << TransactToken::commit;
}

} // namespace Vek
