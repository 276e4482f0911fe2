#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need a GUI application; without a display they run on the offscreen platform, and
// listing the cases (as ctest's discovery does at build time) never needs one.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const bool listing = GTEST_FLAG_GET(list_tests);
    if (listing || (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
