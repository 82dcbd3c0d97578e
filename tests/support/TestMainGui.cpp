// Main of the GUI test programs: a QApplication first (children that open windows need it
// too), then either the asked-for child or the tests.
#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

namespace qvtest {
void FixTestEnvironment();
int RunChildIfAsked(int argc, char** argv);
}

namespace {

// A child's output is what its test reads; Qt's own notes (missing runtime folder, offscreen
// plugin limits) would only get in the way.
void QuietChild(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    qvtest::FixTestEnvironment();
    if (argc > 1 && std::strcmp(argv[1], "--qv-child") == 0)
        qInstallMessageHandler(QuietChild);
    // Offscreen unless the developer asks for a display (also while CTest lists the tests).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (int rc = qvtest::RunChildIfAsked(argc, argv); rc >= 0)
        return rc;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
