// The byte format, which other programs are written against, and the two buffers.
#include <tests/attrlog/Source.h>

namespace Test {
namespace {

using Vek::Connection::Out::TransactToken;
using Vek::NboAttrLog::In;
using Vek::NboAttrLog::MsgHeader;

// The expected bytes are written with blanks between the fields, which have to go before they are
// compared.
std::string withoutBlanks(std::string text) {
   std::erase(text, ' ');
   return text;
}

// Takes all that is pending, so that the next check sees only the bytes written after this one.
std::string takenAsHex(Demuxer& source) {
   std::string text;
   for (std::byte const each : source.pending())
      text += Vek::format("%02x", static_cast<unsigned>(each)).view();
   source.consume(source.pending().size());
   return text;
}

// A record starts with the number of bytes that follow it, in big-endian order like the other
// numbers. The boolean's 0x19 is 25: 23 bytes of header, one of value and the closing 03. Entities
// are numbered 3, 5, 7 and 9 here in the order in which the connection meets them, and references
// are written as these numbers.
TEST(Bytes, OfOneRecordOfEachKind) {
   auto const source = Demuxer::source("peer");
   auto const expectBytes = [&](std::string const& hex) { EXPECT_EQ(takenAsHex(*source), withoutBlanks(hex)); };
   auto engine = engineFactory("e");

   source->publish(engine);
   expectBytes("0000004e 0000000000000001 00000088 01 00000000 00000000 00 01"
               "  01 0000001a 00000016 48617264776172653a3a4d64696f3a3a456e67696e65" // Hardware::Mdio::Engine
               "  03 00000005 00000001 65"
               "  04 00000008 0000000000000003 03");
   source->flush();
   expectBytes("00000019 0000000000000003 00000006 00 00000001 00000000 00 01  00 03" // boolean
               "00000021 0000000000000003 00000004 01 00000000 00000000 00 01  00000102 00 00000000 03" // begin
               "00000021 0000000000000003 00000004 01 00000000 00000000 00 01  00000102 02 00000000 03" // end
               "00000019 0000000000000003 00000103 01 00000000 00000000 00 01  00 03" // scalar
               "00000019 0000000000000003 00000104 00 00000001 00000000 00 01  00 03");

   auto accel = engine->accelIs(TirvoAccelId(0x7f), 0x01020304, nullptr);
   expectBytes("0000002d 0000000000000003 00000102 01 00000000 00000097 00 01"
               "  7f 01020304 0000000000000000 0000000000000005 03");
   accel->busSpeedIs(Megahertz(2.5));
   expectBytes("00000020 0000000000000005 00000106 01 00000000 00000000 00 01  4004000000000000 03");
   engine->accelDel(TirvoAccelId(0x7f));
   expectBytes("00000019 0000000000000003 fffffefe 01 00000000 00000000 00 01  7f 03");
   // The test's pointer kept the accelerator alive after its removal from the engine, so its
   // release is a record of its own that follows only now.
   accel = nullptr;
   source->flush();
   expectBytes("00000018 0000000000000005 00000005 01 00000000 00000000 00 01  03");

   auto const bus = make<Bus>("b");
   auto const mux = make<Mux>("m");
   source->publish(bus);
   source->publish(mux);
   drained(*source);
   mux->upstreamBusIs(MuxBusId(4), bus); // an element: its key, and a reference
   expectBytes("00000021 0000000000000009 00000102 01 00000000 00000000 00 01  04 0000000000000007 03");
}

TEST(Out, ShowsWholeRecordsOnly) {
   auto const source = Demuxer::source("peer");
   auto const& out = source->out();
   out->nextHeaderIs(MsgHeader::plain(Vek::EntityId(3), 0x102));
   // This record is begun and not ended, so none of it may show, and the next one must come out
   // without its remains.
   out << TransactToken::begin << 7u;
   EXPECT_TRUE(source->pending().empty());

   writeRecord(out, MsgHeader::plain(Vek::EntityId(5), 0x103), PortAddr(9));
   // A string of 16 MiB is too long for a record. The failed write must leave no bytes behind.
   EXPECT_THROW(writeRecord(out, {}, Vek::Name(std::string(16 << 20, 'x'))), Vek::RangeException);
   EXPECT_EQ(taken(*source), Records{plain(5, 0x103).u8(9)});
   EXPECT_RAISES(source->consume(1), Vek::RangeException, "can't consume 1 bytes: 0 are pending");
}

TEST(Out, KeepsItsBytesInOrderWhileTheHostTakesPartsOfThem) {
   auto const source = Demuxer::source("peer", 1);
   Records expected;
   Bytes sent;
   for (unsigned i = 0; i < 200; ++i) {
      writeRecord(source->out(), MsgHeader::plain(Vek::EntityId(3), 0x102), i);
      expected.push_back(plain(3, 0x102).u32(i));
      // A record has 32 bytes. Taking 20 leaves 12 more each round, so 1200 wait after 100 rounds.
      // Taking up to 50 then shrinks the rest until a single byte stays behind each time. The cuts
      // fall inside records, and the buffer is not emptied within the loop.
      auto const part =
            source->pending().first(i < 100 ? 20 : std::min<std::size_t>(source->pending().size() - 1, 50));
      sent.insert(sent.end(), part.begin(), part.end());
      source->consume(part.size());
   }
   sent.insert(sent.end(), source->pending().begin(), source->pending().end());
   EXPECT_EQ(sent, bytesOf(expected));
}

TEST(In, StopsAtTheEndOfThePayload) {
   auto const in = make<In>(nullptr, fields.u8(9).u16(0x102).u32(0xffffffff).u8(1).bytes);
   EXPECT_EQ(BusId(in.ptr(), Vek::StreamBogon()), BusId(9));
   EXPECT_EQ(in->nextU16(), 0x102);
   // The length is read before it is found to be too large, so one byte is left. The failed
   // nextU32 takes nothing, and that byte can still be read as a boolean.
   EXPECT_RAISES(in->nextString(), Vek::RangeException,
                 "short payload: 4294967295 bytes wanted, 1 left in the record");
   EXPECT_RAISES(in->nextU32(), Vek::RangeException, "short payload: 4 bytes wanted, 1 left in the record");
   EXPECT_TRUE(in->nextbool());
}

} // namespace
} // namespace Test
