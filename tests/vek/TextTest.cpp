// Shared strings, and values as text and back.
#include <tests/support/Raises.h>
#include <vek/core/Text.h>

#include <climits>

namespace {

using Vek::RangeException;
using Vek::strepToValue;
using Vek::String8;
using Vek::valueToStrep;

TEST(String8, ComparesAndHashesByAllItsBytes) {
   // The length is given outright, since a plain literal would end at the zero byte. Comparing as
   // C strings do would find this equal to "a".
   String8 const withZero(std::string("a\0b", 3));
   EXPECT_EQ(withZero.size(), 3u);
   EXPECT_NE(withZero, "a");
   EXPECT_LT(String8("a"), withZero);
   // Bytes compare as unsigned. Where char is signed, 0xff would be -1 and sort before "z".
   EXPECT_LT(String8("z"), String8("\xff"));
   EXPECT_EQ(String8("md") + "io", "mdio");
   EXPECT_EQ((String8("md") + "io").hash(), String8("mdio").hash());
   EXPECT_EQ(String8(static_cast<char const*>(nullptr)), String8(""));
   EXPECT_STREQ(String8().c_str(), "");
}

TEST(String8, BehavesAlikeWhetherItLiesInTheObjectOrIsShared) {
   // The lengths run across the point where the text no longer fits in the object.
   for (std::size_t length = 14; length <= 17; ++length) {
      std::string const text(length, 'x');
      String8 original = text;
      String8 const copy = original;
      String8 const moved = std::move(original);
      // Writes to a string that was moved from. The new text has the same length, 13 x's and a y
      // for length 14, and must not show through in the copy or in the moved string.
      original = text.substr(1) + "y";
      EXPECT_STREQ(copy.c_str(), text.c_str());
      EXPECT_EQ(moved, String8(text));
      EXPECT_NE(original, copy);
   }
}

TEST(Text, Prints) {
   // A number, not the character with that code.
   EXPECT_EQ(valueToStrep(static_cast<unsigned char>(200)), "200");
   EXPECT_EQ(valueToStrep(ULLONG_MAX), "18446744073709551615");
   EXPECT_EQ(valueToStrep(-1), "-1");
   EXPECT_EQ(valueToStrep(true), "true");
   EXPECT_EQ(valueToStrep(0.1), "0.1");
   EXPECT_EQ(valueToStrep(-2.2250738585072014e-308), "-2.2250738585072014e-308");
   EXPECT_EQ(valueToStrep(String8("a b")), "'a b'");
   EXPECT_EQ(valueToStrep(Vek::make<Vek::Entity>("top")), "top");
   EXPECT_EQ(valueToStrep(Vek::Ptr<Vek::Entity>()), "null");
   // The result has 5,001 characters, so formatting must not cut it off at some modest buffer
   // size.
   EXPECT_EQ(Vek::format("%d%5000s", 7, "x"), "7" + std::string(4999, ' ') + "x");
}

TEST(Text, Reads) {
   // A leading zero does not mean octal, which would give 8.
   EXPECT_EQ(strepToValue<unsigned>(" \t010"), 10u);
   EXPECT_EQ(strepToValue<unsigned>("0x1F"), 31u);
   EXPECT_EQ(strepToValue<unsigned char>("255"), 255);
   EXPECT_EQ(strepToValue<int>("-0x10"), -16);
   // The magnitude is one more than LLONG_MAX, so it can't be read as a positive long long and
   // then negated.
   EXPECT_EQ(strepToValue<long long>("-9223372036854775808"), LLONG_MIN);
   EXPECT_EQ(strepToValue<double>("2.5e1"), 25.0);
   EXPECT_FALSE(strepToValue<bool>("false"));
}

TEST(Text, AReaderStopsBehindWhatItRead) {
   String8 const text = " phy0\n12 true";
   // The iterator points into text, so text must outlive it. Each read skips the white space
   // before its value and leaves the iterator just behind it.
   Vek::TextIterator it = text.begin();
   EXPECT_EQ(Vek::readValue<String8>(it, text.end()), "phy0");
   EXPECT_EQ(Vek::readValue<int>(it, text.end()), 12);
   EXPECT_TRUE(Vek::readValue<bool>(it, text.end()));
   EXPECT_EQ(it, text.end());
}

TEST(Text, RefusesWhatItCannotRead) {
   EXPECT_RAISES(strepToValue<unsigned>(""), RangeException, "not a number: ''");
   EXPECT_RAISES(strepToValue<unsigned>("phy"), RangeException, "not a number: 'phy'");
   EXPECT_RAISES(strepToValue<unsigned>("-1"), RangeException, "not a number: '-1'");
   EXPECT_RAISES(strepToValue<int>("-"), RangeException, "not a number: '-'");
   // The number itself could be read and is too big only for the type, so it is shown bare. Those
   // below fit no 64-bit integer and are quoted as text.
   EXPECT_RAISES(strepToValue<unsigned char>("256"), RangeException, "number out of range: 256");
   EXPECT_RAISES(strepToValue<long long>("9223372036854775808"), RangeException,
                 "number out of range: '9223372036854775808'");
   EXPECT_RAISES(strepToValue<unsigned>("18446744073709551616"), RangeException,
                 "number out of range: '18446744073709551616'");
   EXPECT_RAISES(strepToValue<double>("1e999"), RangeException, "number out of range: '1e999'");
   EXPECT_RAISES(strepToValue<bool>("yes"), RangeException, "neither true nor false: 'yes'");
}

TEST(Text, RefusesLeftoverText) {
   // Columns count from 0. The %s comes out as written, so the text can't be serving as a format.
   EXPECT_RAISES(strepToValue<unsigned>("12%s"), RangeException, "junk at column 2 deserializing 12%s");
   // Only the 0 is read as a number, as no hexadecimal digit follows the x.
   EXPECT_RAISES(strepToValue<unsigned>("0x"), RangeException, "junk at column 1 deserializing 0x");
   EXPECT_RAISES(strepToValue<String8>("two words"), RangeException,
                 "junk at column 3 deserializing two words");
}

} // namespace
