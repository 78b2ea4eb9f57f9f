#include <QGuiApplication>

#include <gtest/gtest.h>

// Fonts and images of a QTextDocument want a GUI application.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
