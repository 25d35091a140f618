#pragma once

#include <QCoreApplication>

namespace testsupport {

// The Qt application object of a test program, made on first use and kept for the
// program's life: the data folder is named after the program through it.
inline QCoreApplication* testApplication()
{
    static int argc = 1;
    static char name[] = "shell_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    return app;
}

}  // namespace testsupport
