#pragma once
// Comparing whole pictures in GoogleTest suites:
//
//     EXPECT_SAME_PICTURE(actual, expected);
//
// takes two picture buffers, two window pictures or one of each. On a difference the failure
// names the sizes, or the first differing pixel (x and y from the top, for a buffer also its
// memory row) with both colours and the number of differing pixels, and saves both pictures as
// PNG: in the folder MM_TEST_PICTURES names, else in "test-pictures" below the working folder
// (ctest's is the test's build folder), named after the test. The fill bytes at the row ends of
// a buffer are not compared. Two window pictures must also have the same format.
// For a test that expects a change, samePixels() compares without a message or files.

#include <gtest/gtest.h>

class QImage;
class cDIBSection;

namespace picturetest {

::testing::AssertionResult samePicture(const char *actualExpr, const char *expectedExpr, const cDIBSection &actual,
                                       const cDIBSection &expected);
::testing::AssertionResult samePicture(const char *actualExpr, const char *expectedExpr, const QImage &actual,
                                       const QImage &expected);
::testing::AssertionResult samePicture(const char *actualExpr, const char *expectedExpr, const QImage &actual,
                                       const cDIBSection &expected);
::testing::AssertionResult samePicture(const char *actualExpr, const char *expectedExpr, const cDIBSection &actual,
                                       const QImage &expected);

// True when both have the same size and pixels (no message, nothing saved): for tests that
// expect a change.
bool samePixels(const cDIBSection &a, const cDIBSection &b);
bool samePixels(const QImage &a, const QImage &b);

} // namespace picturetest

#define EXPECT_SAME_PICTURE(actual, expected) EXPECT_PRED_FORMAT2(::picturetest::samePicture, actual, expected)
#define ASSERT_SAME_PICTURE(actual, expected) ASSERT_PRED_FORMAT2(::picturetest::samePicture, actual, expected)
