// Checks both the class and the text of an exception:
//
//    EXPECT_RAISES(ClauseInstance(2), Vek::RangeException, "Clause");
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace Test {

/// The text of the Exception that `action` raises. One of another class passes through, and so fails the test.
template <class Exception, class Action>
std::string textRaisedBy(Action action) {
   try {
      action();
   } catch (Exception const& exception) {
      return exception.what();
   }
   return "(nothing was raised)";
}

} // namespace Test

#define EXPECT_RAISES(expression, Exception, text)                                                             \
   EXPECT_EQ(::Test::textRaisedBy<Exception>([&] { static_cast<void>(expression); }), text)
