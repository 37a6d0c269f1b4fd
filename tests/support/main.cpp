// Test entry: one QApplication for the whole run, then every test.
#include "platform/mci/descriptorzero.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // As the player does: the engine's stray close of descriptor 0 stays harmless.
    mci::holdDescriptorZero();
    ::testing::InitGoogleTest(&argc, argv);
    // Listing needs no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // A disc image named for the player would stand in for a drive in every
    // test that makes the windows (and in every player a test starts): tests
    // that want one set it themselves.
    qunsetenv("ZANTOR_CDROM");
    // What the player keeps for the user (the open dialogs' folder) goes to a
    // folder of the run's own, not to the user's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    // The engine refuses to start under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
