// The main function of a widget test program: a temporary home for the whole program
// (settings, data folder and caches land there), the application object with the
// client's font, the settings loaded, and every modal window hidden after each test.
#include <memory>

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include "Common/ConfigMgr.h"
#include "TempHome.h"
#include "UiKit.h"

namespace {

class HideModalWindows final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { uikit::hideModalWindows(); }
};

}  // namespace

int main(int argc, char** argv)
{
    auto home = std::make_unique<testsupport::TempHome>();
    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
    uikit::ensureClientResources();
        ConfigMgr::getInstance()->LoadConfig();
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new HideModalWindows);
        status = RUN_ALL_TESTS();
    }
    return status;
}
