#include <QCoreApplication>
#include <gtest/gtest.h>

// The main of test programs whose folder uses no widgets: an event loop and
// nothing of the GUI.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
